/*
 * Row's per-row caches. Each slot has a Key and one answer per rule, each stamped with the
 * generation it was made in. Next makes them all stale with one increment, and a question asking
 * the same rule with the same arguments reuses the answer.
 */
#include "stages/rows/rows.h"

#include <algorithm>

#include "db/match.h"

namespace stages::rows {

Row::Row(const db::FieldRow& fields, Names& names)
    : fields_(fields),
      names_(names),
      keys_(fields.fields().size()),
      made_(fields.fields().size(), 0),
      answers_(fields.fields().size() * kRules) {}

bool Row::InRange(size_t slot, int64_t from, int64_t to) const {
  Answer& a = answer(slot, kInRange);
  // The answer is worked out again when it is stale or was asked with other bounds, so two
  // questions with different bounds on one slot evict each other's answer.
  if (a.generation != generation_ || a.a != from || a.b != to) {
    a = {generation_, db::match::InRange(Get(slot), from, to), from, to, {}};
  }
  return a.holds;
}

bool Row::AtLeast(size_t slot, int64_t bound) const {
  Answer& a = answer(slot, kAtLeast);
  if (a.generation != generation_ || a.a != bound) a = {generation_, db::match::AtLeast(Get(slot), bound), bound, 0, {}};
  return a.holds;
}

bool Row::Equals(size_t slot, std::string_view text) const {
  Answer& a = answer(slot, kEquals);
  if (a.generation != generation_ || a.text != text) a = {generation_, db::match::Equals(Get(slot), text), 0, 0, text};
  return a.holds;
}

const Key& Row::KeyOf(size_t slot) const {
  Key& key = keys_[slot];
  if (made_[slot] == generation_) return key;
  made_[slot] = generation_;
  key.clear();
  EachText(Get(slot), [&](std::string_view text) { key.push_back(names_.Intern(text)); });
  // A single id needs no sort; ids 5, 2, 5 become 2, 5.
  if (key.size() > 1) {
    std::sort(key.begin(), key.end());
    key.erase(std::unique(key.begin(), key.end()), key.end());
  }
  return key;
}

}  // namespace stages::rows
