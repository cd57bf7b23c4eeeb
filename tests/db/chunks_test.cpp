// Cutting name lists for "$in" queries.
#include <gtest/gtest.h>

#include "db/bson.h"
#include "db/chunks.h"

namespace {

std::vector<std::string> Flatten(const std::vector<std::vector<std::string>>& chunks) {
  std::vector<std::string> all;
  for (const auto& c : chunks) all.insert(all.end(), c.begin(), c.end());
  return all;
}

size_t EncodedArraySize(const std::vector<std::string>& names) {
  // The array document less its own length prefix and terminator.
  return db::Arr::Strings(names).get()->len - 5;
}

TEST(ChunkNames, SmallListIsOneChunk) {
  std::vector<std::string> names{"alice", "bob"};
  auto chunks = db::ChunkNames(names, 1000);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0], names);
  EXPECT_TRUE(db::ChunkNames({}, 1000).empty());
}

TEST(ChunkNames, CountLimitCutsInOrder) {
  std::vector<std::string> names{"a", "b", "c", "d", "e"};
  auto chunks = db::ChunkNames(names, 2);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[2], std::vector<std::string>{"e"});
  EXPECT_EQ(Flatten(chunks), names);
}

TEST(ChunkNames, EncodedSizeStaysWithinFourMiB) {
  // 900 names of 10,000 bytes: about 8.6 MiB, so three chunks, each as large
  // as fits; a count limit far above does not matter.
  std::vector<std::string> names;
  for (int i = 0; i < 900; ++i) names.push_back(std::string(10000, char('a' + i % 26)) + std::to_string(i));
  auto chunks = db::ChunkNames(names, 1000000);
  ASSERT_EQ(chunks.size(), 3u);
  for (const auto& c : chunks) EXPECT_LE(EncodedArraySize(c), db::kMaxChunkBytes);
  // Full: one more name would have passed the limit.
  EXPECT_GT(EncodedArraySize(chunks[0]) + 10000, db::kMaxChunkBytes);
  EXPECT_EQ(Flatten(chunks), names);
}

TEST(ChunkNames, NameOverTheLimitStandsAlone) {
  std::vector<std::string> names{"a", std::string(db::kMaxChunkBytes + 1, 'x'), "b"};
  auto chunks = db::ChunkNames(names);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(Flatten(chunks), names);
}

TEST(ChunkGroups, KeepsGroupsWhole) {
  std::vector<std::vector<std::string>> groups{{"Ann", "ann", "ANN"}, {"bob"}, {"Cy", "cy"}};
  auto chunks = db::ChunkGroups(groups, 4);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0], (std::vector<std::string>{"Ann", "ann", "ANN", "bob"}));
  EXPECT_EQ(chunks[1], (std::vector<std::string>{"Cy", "cy"}));
  // A group larger than the count limit still stays together.
  auto big = db::ChunkGroups({{"a"}, {"b1", "b2", "b3"}, {"c"}}, 2);
  EXPECT_EQ(big, (std::vector<std::vector<std::string>>{{"a"}, {"b1", "b2", "b3"}, {"c"}}));
}

}  // namespace
