// Texts each stored once and known by a dense id: the member names a table
// keys by and the event types a tally counts, interned once per run whatever
// the number of tables and rows. A pass looks up a text or two for every row
// it reads, so the index is a flat table (open addressing, each text's hash
// kept beside its id) rather than a map of nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

  // The id of `name`, stored on its first intern. Inline: a pass interns
  // a text or two for every row it reads, nearly always one it has.
  NameId Intern(std::string_view name) {
    if ((names_.size() + 1) * 2 <= index_.size()) {
      const Words words = wordsOf(name);
      const uint32_t hash = hashOf(words);
      const size_t at = slotOf(name, words, hash);
      if (index_[at] != 0) return uint32_t(index_[at]) - 1;
      return add(name, words, hash, at);
    }
    return internGrowing(name);
  }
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
  static Words wordsOf(std::string_view name) {
    Words w{0, 0, name.size()};
    if (name.size() >= 8) {
      std::memcpy(&w.first, name.data(), 8);
      std::memcpy(&w.last, name.data() + name.size() - 8, 8);
    } else {
      for (size_t i = 0; i < name.size(); ++i) w.first |= uint64_t(uint8_t(name[i])) << (8 * i);
    }
    return w;
  }
  // Of the words alone: each mixed by a multiply.
  static uint32_t hashOf(const Words& w) {
    uint64_t h = (w.first ^ 0x9E3779B97F4A7C15ull) * 0xFF51AFD7ED558CCDull;
    h ^= (w.last + w.size) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32);
  }
  // The entry of `name`, or the empty one where it would go.
  size_t slotOf(std::string_view name, const Words& words, uint32_t hash) const {
    const size_t mask = index_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const Entry e = index_[at];
      if (e == 0) return at;
      if (uint32_t(e >> 32) != hash) continue;
      const NameId id = uint32_t(e) - 1;
      if (words_[id] == words && (name.size() <= 16 || same(id, name))) return at;
    }
  }
  bool same(NameId id, std::string_view name) const;
  NameId add(std::string_view name, const Words& words, uint32_t hash, size_t at);
  NameId internGrowing(std::string_view name);
  void grow();

  std::deque<std::string> names_;  // a deque: the names never move
  std::vector<Words> words_;       // by id
  std::vector<Entry> index_;
};

}  // namespace stages::rows
