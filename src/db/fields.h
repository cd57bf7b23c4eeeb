// A row read once for several questions: the top-level fields they ask for,
// each found in the one walk that also checks the row whole, so that every
// question reads its fields without searching the row again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/bson.h"
#include "errs/errs.h"

namespace db {

// The fields a pass reads, each with a slot; a field asked twice keeps its
// one slot.
class FieldSet {
 public:
  size_t Ask(std::string_view name);
  // The same, and the row's walk keeps the field's own elements too (of a
  // document or an array), for a question that reads them all.
  size_t AskWithElements(std::string_view name);
  bool WithElements(size_t slot) const { return slot < elements_.size() && elements_[slot]; }
  size_t size() const { return names_.size(); }
  const std::string& Name(size_t slot) const { return names_[slot]; }
  // The slot of `key`, or npos when nobody asked for it.
  static constexpr size_t npos = size_t(-1);
  size_t Find(std::string_view key) const;

 private:
  std::vector<std::string> names_;
  // Per key length, the slots of the names of that length, each with its
  // first eight bytes (zero-filled when shorter) to compare before the rest.
  struct Candidate {
    uint8_t slot;
    uint64_t head;
  };
  static uint64_t headOf(std::string_view key);
  std::vector<std::vector<Candidate>> byLength_;
  std::vector<bool> elements_;  // by slot
};

// One row's asked fields, as elements of the row: valid while the row is,
// that is until the row loop hands over the next one.
class FieldRow {
 public:
  explicit FieldRow(const FieldSet& fields);
  FieldRow(const FieldRow&) = delete;
  FieldRow& operator=(const FieldRow&) = delete;

  // Walks `row` once (View::Walk): every element at every depth is checked
  // and each asked field's slot points at its element. Gives the error of a
  // corrupt row, whose slots are then not to be read.
  std::optional<errs::Error> Read(const View& row);

  // The slot's element; nullptr when the row has no such field.
  const Element* Get(size_t slot) const { return found_[slot] ? &at_[slot] : nullptr; }
  // The elements of the slot's document or array, in order, as the walk
  // passed them (AskWithElements); none when the row has no such field.
  const std::vector<Element>& Elements(size_t slot) const { return elements_[slot]; }
  const View& row() const { return row_; }
  const FieldSet& fields() const { return *fields_; }

 private:
  static bool Keep(void* self, const bson_iter_t& it);
  static void KeepElement(void* self, const bson_iter_t& it);

  const FieldSet* fields_;
  std::unique_ptr<Element[]> at_;  // an array: Element is made by its friends only
  std::vector<uint8_t> found_;
  std::vector<std::vector<Element>> elements_;  // by slot, of AskWithElements
  std::vector<Element>* into_ = nullptr;        // where the walk puts them now
  View row_{nullptr};
};

}  // namespace db
