// Cutting long lists of names into pieces that fit one query: a server refuses
// any command larger than 16 MiB, so a "$in" list is kept to 4 MiB of encoded
// names, leaving room for the rest of the command.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace db {

// Encoded names per chunk, at most.
inline constexpr size_t kMaxChunkBytes = 4 * 1024 * 1024;

// What `name` adds to a BSON array at position `index`: type byte, key, its
// terminator, length prefix, the text and its terminator.
size_t EncodedNameSize(const std::string& name, size_t index);

// `names` in order, cut into chunks of at most kMaxChunkBytes of encoded names
// and, when `maxNames` is not 0, at most `maxNames` names. A single name over
// the limit makes a chunk of its own. No names: no chunks.
std::vector<std::vector<std::string>> ChunkNames(const std::vector<std::string>& names,
                                                 size_t maxNames = 0);

// The same, keeping every group whole in one chunk (for names that must be
// seen together, such as the letter-case variants of one name). A group over
// the limits makes a chunk of its own.
std::vector<std::vector<std::string>> ChunkGroups(
    const std::vector<std::vector<std::string>>& groups, size_t maxNames = 0);

}  // namespace db
