// Size-bounded chunks of names for "$in" lists.
#include "db/chunks.h"

namespace db {

namespace {

// Counts the decimal digits of `n`, at least one: 0 and 9 give 1, 10 gives 2, 100 gives 3.
size_t Digits(size_t n) {
  size_t d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

// Size and count of a run of names that would start at `index`.
size_t GroupSize(const std::vector<std::string>& group, size_t index) {
  // Each name's array key is its position, so the names are sized at consecutive positions from
  // `index` on, and the same group costs more further into a chunk.
  size_t bytes = 0;
  for (const auto& name : group) bytes += EncodedNameSize(name, index++);
  return bytes;
}

}  // namespace

// Example: "ab" at index 12 takes 1 + 2 + 1 + 4 + 2 + 1 = 11 bytes.
size_t EncodedNameSize(const std::string& name, size_t index) {
  return 1 + Digits(index) + 1 + 4 + name.size() + 1;
}

std::vector<std::vector<std::string>> ChunkGroups(
    const std::vector<std::vector<std::string>>& groups, size_t maxNames) {
  std::vector<std::vector<std::string>> chunks;
  std::vector<std::string> current;
  size_t bytes = 0;
  for (const auto& group : groups) {
    if (group.empty()) continue;
    // Sized as if appended after the names already in `current`; if a cut follows, it is sized
    // again from position 0.
    size_t add = GroupSize(group, current.size());
    bool tooMany = maxNames != 0 && current.size() + group.size() > maxNames;
    // The cut needs a non-empty chunk, so a group over either limit still lands whole in an empty
    // chunk rather than leaving an empty chunk behind.
    if (!current.empty() && (bytes + add > kMaxChunkBytes || tooMany)) {
      chunks.push_back(std::move(current));
      current.clear();
      bytes = 0;
      add = GroupSize(group, 0);
    }
    current.insert(current.end(), group.begin(), group.end());
    bytes += add;
  }
  if (!current.empty()) chunks.push_back(std::move(current));
  return chunks;
}

std::vector<std::vector<std::string>> ChunkNames(const std::vector<std::string>& names,
                                                 size_t maxNames) {
  std::vector<std::vector<std::string>> chunks;
  std::vector<std::string> current;
  size_t bytes = 0;
  for (const auto& name : names) {
    size_t add = EncodedNameSize(name, current.size());
    // The count is checked before the name is added: with `maxNames` 2, the third name starts a
    // new chunk.
    bool full = (maxNames != 0 && current.size() >= maxNames) || bytes + add > kMaxChunkBytes;
    if (!current.empty() && full) {
      chunks.push_back(std::move(current));
      current.clear();
      bytes = 0;
      // Keys restart at "0" in the new chunk, so the name is sized again at position 0.
      add = EncodedNameSize(name, 0);
    }
    current.push_back(name);
    bytes += add;
  }
  if (!current.empty()) chunks.push_back(std::move(current));
  return chunks;
}

}  // namespace db
