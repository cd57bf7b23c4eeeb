/*
 * Tests a row's element the way a query filter tests a field: the element itself is tried first,
 * then, for an array, each of its items, and a missing field (nullptr) matches nothing.
 */
#include "db/match.h"

namespace db::match {

namespace {

// The element, or any element of the array it is.
template <class Test>
bool AnyOf(const Element* e, const Test& test) {
  if (!e) return false;
  if (test(*e)) return true;
  if (!e->IsArray()) return false;
  auto items = e->Sub();
  if (!items) return false;
  // Items are tested as they are, one level deep; an item that is itself an array is not opened.
  for (const Element& item : *items)
    if (test(item)) return true;
  return false;
}

}  // namespace

bool Equals(const Element* e, std::string_view text) {
  return AnyText(e, [text](std::string_view t) { return t == text; });
}

bool In(const Element* e, std::span<const std::string_view> texts) {
  return AnyText(e, [texts](std::string_view t) {
    for (std::string_view text : texts)
      if (t == text) return true;
    return false;
  });
}

bool AtLeast(const Element* e, int64_t bound) {
  return AnyOf(e, [bound](const Element& x) {
    auto n = x.AsNumber();
    return n && n->AtLeast(bound);
  });
}

bool InRange(const Element* e, int64_t from, int64_t to) {
  if (!e) return false;
  if (auto n = e->AsNumber()) return n->AtLeast(from) && n->Below(to);
  if (!e->IsArray()) return false;
  // An array needs one item at least `from` and one item, perhaps a different one, below `to`: [5,
  // 50] is in the range 10 to 20.
  return AtLeast(e, from) && AnyOf(e, [to](const Element& x) {
           auto n = x.AsNumber();
           return n && n->Below(to);
         });
}

}  // namespace db::match
