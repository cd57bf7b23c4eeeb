// A file format's tables of fields: for each record, row or line the format
// writes, its keys in the order they are written, the member each key holds
// and the kind of its value (each format has its own kinds). The format's
// writer and its reader both walk the same table, so a key is spelled once
// and the two cannot drift apart.
#pragma once

#include <tuple>

namespace document::fields {

template <class Row, class T, class Kind>
struct Field {
  const char* Key;
  T Row::*Member;
  Kind What;
};

template <class Row, class T, class Kind>
constexpr Field<Row, T, Kind> F(const char* key, T Row::*member, Kind what) {
  return {key, member, what};
}

// Table<Row>::kFields: the row's fields, in the order they are written;
// each format specializes it for its own rows.
template <class Row>
struct Table;

// Calls `visit(field)` for each field of Row's table, in order.
template <class Row, class Visit>
constexpr void ForEachField(Visit&& visit) {
  std::apply([&](const auto&... f) { (visit(f), ...); }, Table<Row>::kFields);
}

}  // namespace document::fields
