#include "stages/rows/names.h"

#include <cstring>

namespace stages::rows {

namespace {

uint64_t load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

}  // namespace

Names::Words Names::wordsOf(std::string_view name) {
  Words w{0, 0, name.size()};
  if (name.size() >= 8) {
    w.first = load8(name.data());
    w.last = load8(name.data() + name.size() - 8);
  } else {
    for (size_t i = 0; i < name.size(); ++i) w.first |= uint64_t(uint8_t(name[i])) << (8 * i);
  }
  return w;
}

// Of the words alone: each mixed by a multiply.
uint32_t Names::hashOf(const Words& w) {
  uint64_t h = (w.first ^ 0x9E3779B97F4A7C15ull) * 0xFF51AFD7ED558CCDull;
  h ^= (w.last + w.size) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 31;
  h *= 0x9E3779B97F4A7C15ull;
  return uint32_t(h >> 32);
}

// The entry of `name`, or the empty one where it would go.
size_t Names::slotOf(std::string_view name, const Words& words, uint32_t hash) const {
  const size_t mask = index_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Entry e = index_[at];
    if (e == 0) return at;
    if (uint32_t(e >> 32) != hash) continue;
    const NameId id = uint32_t(e) - 1;
    if (words_[id] == words &&
        (name.size() <= 16 || std::memcmp(names_[id].data(), name.data(), name.size()) == 0))
      return at;
  }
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

NameId Names::Intern(std::string_view name) {
  if ((names_.size() + 1) * 2 > index_.size()) grow();
  const Words words = wordsOf(name);
  const uint32_t hash = hashOf(words);
  const size_t at = slotOf(name, words, hash);
  if (index_[at] != 0) return uint32_t(index_[at]) - 1;
  names_.emplace_back(name);
  words_.push_back(words);
  const NameId id = NameId(names_.size() - 1);
  index_[at] = (Entry(hash) << 32) | (Entry(id) + 1);
  return id;
}

std::optional<NameId> Names::Find(std::string_view name) const {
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
