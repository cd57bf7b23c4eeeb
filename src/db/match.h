// How the server's query operators match a field, for a pass that reads rows
// once for several questions and leaves each question's own conditions to
// our side: each function gives what the server's filter on that field would
// have given, the field's element as a pass hands it (nullptr: the row has no
// such field). An array matches when one of its elements does (one level
// down, as on the server); numbers compare across int32, int64, double and
// decimal, and nothing else compares with a number.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "db/bson.h"

namespace db::match {

// A text for which has(text) holds, or an array holding one: the rule of a
// filter on a text field, with the test of the texts it names.
template <class Has>
bool AnyText(const Element* e, const Has& has) {
  if (!e) return false;
  if (auto text = e->Text()) return has(*text);
  if (!e->IsArray()) return false;
  auto items = e->Sub();
  if (!items) return false;
  for (const Element& item : *items)
    if (auto text = item.Text(); text && has(*text)) return true;
  return false;
}

// {field: text}
bool Equals(const Element* e, std::string_view text);
// {field: {"$in": texts}}
bool In(const Element* e, std::span<const std::string_view> texts);
// {field: {"$gte": bound}}
bool AtLeast(const Element* e, int64_t bound);
// {field: {"$gte": from, "$lt": to}}: a number in [from, to); an array
// matches when one element is at least `from` and one (maybe another) below
// `to`, as the server takes two conditions on one field.
bool InRange(const Element* e, int64_t from, int64_t to);

}  // namespace db::match
