// Texts each stored once and known by a dense id: the member names a table
// keys by and the event types a tally counts, interned once per run whatever
// the number of tables and rows. A pass looks up a text or two for every row
// it reads, so the index is a flat table (open addressing, each text's hash
// kept beside its id) rather than a map of nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stages::rows {

using NameId = uint32_t;
using NameIds = std::vector<NameId>;

// Moved, never copied: the index refers to the stored names by id.
class Names {
 public:
  Names() = default;
  Names(Names&&) = default;
  Names& operator=(Names&&) = default;
  Names(const Names&) = delete;
  Names& operator=(const Names&) = delete;

  NameId Intern(std::string_view name);
  std::optional<NameId> Find(std::string_view name) const;
  const std::string& Name(NameId id) const { return names_[id]; }
  size_t size() const { return names_.size(); }
  // The names as given, in order, repeats kept.
  NameIds InternAll(const std::vector<std::string>& names);

 private:
  // An entry: the text's hash in the high half, its id + 1 in the low half;
  // 0 is an empty entry.
  using Entry = uint64_t;
  // A text's first and last eight bytes (overlapping, or zero-filled when
  // shorter) and its length: a text of up to 16 bytes is told apart by
  // these alone, without reading the stored name.
  struct Words {
    uint64_t first, last;
    size_t size;
    bool operator==(const Words&) const = default;
  };
  static Words wordsOf(std::string_view name);
  static uint32_t hashOf(const Words& words);
  size_t slotOf(std::string_view name, const Words& words, uint32_t hash) const;
  void grow();

  std::deque<std::string> names_;  // a deque: the names never move
  std::vector<Words> words_;       // by id
  std::vector<Entry> index_;
};

}  // namespace stages::rows
