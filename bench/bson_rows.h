// Rows as a cursor hands them over, for the client-cost benchmarks: all rows
// back to back as BSON bytes, with their offsets, made once per process.
#pragma once

#include <bson/bson.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

struct Rows {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> offsets;

  // Appends a copy of row; the caller still destroys it.
  void Add(const bson_t* row) {
    offsets.push_back(uint32_t(bytes.size()));
    bytes.insert(bytes.end(), bson_get_data(row), bson_get_data(row) + row->len);
  }
};

// The heading the ratio reporter prints for rows.
inline std::string Describe(const Rows& r) {
  return "rows: " + std::to_string(r.offsets.size()) + " (" + std::to_string(r.bytes.size() / 1048576) +
         " MiB of BSON, resident throughout)";
}

// Hands each row over as a cursor does: a bson_t over bytes it does not own.
template <class F>
void EachRow(const Rows& r, F&& f) {
  for (uint32_t off : r.offsets) {
    const uint8_t* data = r.bytes.data() + off;
    uint32_t len;
    std::memcpy(&len, data, 4);
    bson_t row;
    bson_init_static(&row, data, len);
    f(&row);
  }
}

}  // namespace bench
