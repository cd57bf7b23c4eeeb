/*
 * Out-of-line parts of Names. Find and the inline Intern probe the open-addressed index. Add
 * stores a new text in the empty entry a probe found. Grow doubles the index, placing each entry
 * again by the hash it carries, so no text is hashed twice.
 */
#include "stages/rows/names.h"

#include <cstring>

namespace stages::rows {

bool Names::same(NameId id, std::string_view name) const {
  // Only the bytes of name are compared: slotOf calls this after the Words, and with them the
  // lengths, have matched.
  return std::memcmp(names_[id].data(), name.data(), name.size()) == 0;
}

// Kept at most half full, so that a probe stays short.
void Names::grow() {
  std::vector<Entry> old = std::move(index_);
  index_.assign(old.empty() ? 64 : old.size() * 2, 0);
  const size_t mask = index_.size() - 1;
  for (Entry e : old) {
    if (e == 0) continue;
    size_t at = uint32_t(e >> 32) & mask;
    while (index_[at] != 0) at = (at + 1) & mask;
    index_[at] = e;
  }
}

NameId Names::add(std::string_view name, const Words& words, uint32_t hash, size_t at) {
  names_.emplace_back(name);
  words_.push_back(words);
  const NameId id = NameId(names_.size() - 1);
  index_[at] = (Entry(hash) << 32) | (Entry(id) + 1);
  return id;
}

NameId Names::internGrowing(std::string_view name) {
  grow();
  return Intern(name);
}

std::optional<NameId> Names::Find(std::string_view name) const {
  // An index that was never grown has no entries, and slotOf's mask needs a non-empty index.
  if (index_.empty()) return std::nullopt;
  const Words words = wordsOf(name);
  const Entry e = index_[slotOf(name, words, hashOf(words))];
  if (e == 0) return std::nullopt;
  return uint32_t(e) - 1;
}

NameIds Names::InternAll(const std::vector<std::string>& names) {
  NameIds ids;
  ids.reserve(names.size());
  for (const std::string& name : names) ids.push_back(Intern(name));
  return ids;
}

}  // namespace stages::rows
