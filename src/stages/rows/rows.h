// How a question meets a pass. A pass reads each of the window's per-day
// collections once for every question the run asks of their rows: a question
// asks for the fields it reads (Ask), is told of each collection before its
// rows (Begin) and takes every row the pass reads (Take). The pass's filter
// is the union of its questions' filters, so each question states its own
// conditions on the rows it is handed and keeps only what it needs. A row is
// walked once for all of them (db::FieldRow), and a member field's texts are
// interned once for every question that keys a table by them (KeyOf).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/bson.h"
#include "db/fields.h"
#include "stages/rows/names.h"

namespace stages::rows {

// A member field's texts as ids: the text (missing or null reading as the
// empty text), or the texts of an array or sub-document whose elements are
// all texts or nulls; sorted, each once. Empty for any other value.
using Key = NameIds;

// Hands each text of a member field, by that rule, to `f`.
template <class F>
void EachText(const db::Element* e, F&& f) {
  if (!e || e->IsNull()) return f(std::string_view());
  if (auto text = e->Text()) return f(*text);
  auto items = e->Sub();
  if (!items) return;
  for (const db::Element& item : *items)
    if (!item.IsNull() && !item.Text()) return;
  for (const db::Element& item : *items) f(item.IsNull() ? std::string_view() : *item.Text());
}

// One row of a pass, as every question of the pass reads it; valid during
// the questions' Take only.
class Row {
 public:
  Row(const db::FieldRow& fields, Names& names);
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  // The element of an asked field; nullptr when the row has none.
  const db::Element* Get(size_t slot) const { return fields_.Get(slot); }
  // The elements of a field asked with its elements (db::FieldSet::
  // AskWithElements), as the row's walk passed them.
  const std::vector<db::Element>& Elements(size_t slot) const { return fields_.Elements(slot); }
  // The Key of the member field at `slot`, its texts interned on the first
  // question's asking.
  const Key& KeyOf(size_t slot) const;
  const Names& names() const { return names_; }
  // The server's matching rules (db::match) on a field of the row, each
  // worked out once per row for all the questions that ask the same.
  bool InRange(size_t slot, int64_t from, int64_t to) const;
  bool AtLeast(size_t slot, int64_t bound) const;
  bool Equals(size_t slot, std::string_view text) const;
  // The pass, before handing the next row over.
  void Next() { ++generation_; }

 private:
  const db::FieldRow& fields_;
  Names& names_;
  uint32_t generation_ = 1;
  mutable std::vector<Key> keys_;
  mutable std::vector<uint32_t> made_;  // the generation each key was made in
  // One answer per slot and rule, with what it was asked.
  struct Answer {
    uint32_t generation = 0;
    bool holds = false;
    int64_t a = 0, b = 0;
    std::string_view text;
  };
  enum Rule { kInRange, kAtLeast, kEquals, kRules };
  Answer& answer(size_t slot, Rule rule) const { return answers_[slot * kRules + rule]; }
  mutable std::vector<Answer> answers_;
};

class Question {
 public:
  virtual ~Question() = default;
  // Asks for every field it reads; slots stay as given.
  virtual void Ask(db::FieldSet& fields) = 0;
  // The rows of `collection` come next.
  virtual void Begin(const std::string& collection) { (void)collection; }
  virtual void Take(const Row& row) = 0;
};

}  // namespace stages::rows
