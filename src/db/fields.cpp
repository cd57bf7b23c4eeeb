#include "db/fields.h"

#include <algorithm>
#include <cstring>

namespace db {

size_t FieldSet::Ask(std::string_view name) {
  if (size_t at = Find(name); at != npos) return at;
  names_.emplace_back(name);
  return names_.size() - 1;
}

size_t FieldSet::Find(std::string_view key) const {
  // A handful of names: a scan that mostly stops at the length beats a hash.
  for (size_t i = 0; i < names_.size(); ++i) {
    const std::string& n = names_[i];
    if (n.size() == key.size() && std::memcmp(n.data(), key.data(), key.size()) == 0) return i;
  }
  return npos;
}

FieldRow::FieldRow(const FieldSet& fields)
    : fields_(&fields), at_(new Element[fields.size()]), found_(fields.size(), 0) {}

void FieldRow::Keep(void* self, const bson_iter_t& it) {
  auto* row = static_cast<FieldRow*>(self);
  const size_t slot =
      row->fields_->Find(std::string_view(bson_iter_key_unsafe(&it), bson_iter_key_len(&it)));
  // A key the row holds twice: the first is the field, as View::Find has it.
  if (slot == FieldSet::npos || row->found_[slot]) return;
  row->at_[slot].it_ = it;
  row->found_[slot] = 1;
}

std::optional<errs::Error> FieldRow::Read(const View& row) {
  std::fill(found_.begin(), found_.end(), 0);
  row_ = row;
  return row.Walk(&FieldRow::Keep, this);
}

}  // namespace db
