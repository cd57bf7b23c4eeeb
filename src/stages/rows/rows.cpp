#include "stages/rows/rows.h"

#include <algorithm>

namespace stages::rows {

Row::Row(const db::FieldRow& fields, Names& names)
    : fields_(fields), names_(names), keys_(fields.fields().size()), made_(fields.fields().size(), 0) {}

const Key& Row::KeyOf(size_t slot) const {
  Key& key = keys_[slot];
  if (made_[slot] == generation_) return key;
  made_[slot] = generation_;
  key.clear();
  EachText(Get(slot), [&](std::string_view text) { key.push_back(names_.Intern(text)); });
  if (key.size() > 1) {
    std::sort(key.begin(), key.end());
    key.erase(std::unique(key.begin(), key.end()), key.end());
  }
  return key;
}

}  // namespace stages::rows
