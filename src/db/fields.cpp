/*
 * Lets one walk of a row answer lookups for a fixed set of top-level field names. FieldSet gives
 * each name a slot and indexes the names by length and first eight bytes. FieldRow::Read clears
 * the last row's results and hands Keep and KeepElement to View::Walk: Keep records each asked
 * key's first element, and for a slot asked with elements it points into_ at that slot's list for
 * KeepElement to fill. A FieldRow sizes its arrays from the set when built, so every Ask comes
 * before.
 */
#include "db/fields.h"

#include <algorithm>
#include <cstring>

namespace db {

uint64_t FieldSet::headOf(std::string_view key) {
  uint64_t head = 0;
  // Keys of one length always take the same branch, so heads are compared only between keys of
  // equal length; "ab" gives 0x6261 with the other six bytes zero.
  if (key.size() >= 8) {
    std::memcpy(&head, key.data(), 8);
  } else {
    for (size_t i = 0; i < key.size(); ++i) head |= uint64_t(uint8_t(key[i])) << (8 * i);
  }
  return head;
}

size_t FieldSet::Ask(std::string_view name) {
  if (size_t at = Find(name); at != npos) return at;
  names_.emplace_back(name);
  if (byLength_.size() <= name.size()) byLength_.resize(name.size() + 1);
  byLength_[name.size()].push_back({uint8_t(names_.size() - 1), headOf(name)});
  return names_.size() - 1;
}

size_t FieldSet::AskWithElements(std::string_view name) {
  const size_t slot = Ask(name);
  if (elements_.size() <= slot) elements_.resize(slot + 1);
  elements_[slot] = true;
  return slot;
}

size_t FieldSet::Find(std::string_view key) const {
  // Every key of every row comes here: a handful of names, found by their
  // length, then their first eight bytes, beat a hash.
  if (key.size() >= byLength_.size()) return npos;
  const std::vector<Candidate>& candidates = byLength_[key.size()];
  if (candidates.empty()) return npos;
  const uint64_t head = headOf(key);
  for (const Candidate& c : candidates) {
    if (c.head != head) continue;
    // A key of eight bytes or fewer lies wholly in its head; longer ones also compare the bytes
    // after the eighth.
    if (key.size() <= 8 || std::memcmp(names_[c.slot].data() + 8, key.data() + 8, key.size() - 8) == 0)
      return c.slot;
  }
  return npos;
}

FieldRow::FieldRow(const FieldSet& fields)
    : fields_(&fields), at_(new Element[fields.size()]), found_(fields.size(), 0), elements_(fields.size()) {}

bool FieldRow::Keep(void* self, const bson_iter_t& it) {
  auto* row = static_cast<FieldRow*>(self);
  const size_t slot =
      row->fields_->Find(std::string_view(bson_iter_key_unsafe(&it), bson_iter_key_len(&it)));
  // A key the row holds twice: the first is the field, as View::Find has it.
  if (slot == FieldSet::npos || row->found_[slot]) return false;
  row->at_[slot].it_ = it;
  row->found_[slot] = 1;
  if (!row->fields_->WithElements(slot)) return false;
  row->into_ = &row->elements_[slot];
  return true;
}

void FieldRow::KeepElement(void* self, const bson_iter_t& it) {
  auto* row = static_cast<FieldRow*>(self);
  Element e;
  e.it_ = it;
  row->into_->push_back(e);
}

std::optional<errs::Error> FieldRow::Read(const View& row) {
  // Reset first, so a field absent from this row reads as nullptr instead of the last row's
  // element.
  std::fill(found_.begin(), found_.end(), 0);
  for (size_t slot = 0; slot < elements_.size(); ++slot)
    if (fields_->WithElements(slot)) elements_[slot].clear();
  row_ = row;
  return row.Walk(&FieldRow::Keep, &FieldRow::KeepElement, this);
}

}  // namespace db
