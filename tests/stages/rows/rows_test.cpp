// A pass's row as its questions read it: the names interned once, a member
// field's key, and the values kept per key.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "stages/members/members.h"
#include "stages/rows/per_key.h"
#include "stages/rows/rows.h"
#include "support/passes.h"

namespace stages::rows {
namespace {

TEST(Names, EachTextOnceWhateverItsLength) {
  Names names;
  // Short, of eight bytes, of sixteen and past them (told apart by the
  // stored text), and texts that differ only in their middle.
  const std::vector<std::string> texts = {"",
                                          "a",
                                          "abcdefgh",
                                          "abcdefgh-1234567",
                                          "event-type-1-xxxxxxxxxxxxx-2",
                                          "event-type-1-yyyyyyyyyyyyy-2",
                                          std::string("a\0b", 3)};
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(names.Intern(texts[i]), i) << texts[i];
  EXPECT_EQ(names.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(names.Name(NameId(i)), texts[i]);
  EXPECT_FALSE(names.Find("abcdefgh-1234568"));
  EXPECT_FALSE(names.Find(std::string_view("a\0c", 3)));
  // Many names: the index grows and finds them all.
  for (int i = 0; i < 50000; ++i) names.Intern("user-" + std::to_string(i));
  for (int i = 0; i < 50000; i += 997) EXPECT_EQ(names.Name(*names.Find("user-" + std::to_string(i))), "user-" + std::to_string(i));
  EXPECT_EQ(names.size(), texts.size() + 50000);
}

// The member field's texts, by the rule of members::FieldTexts.
TEST(Row, KeyOfAMemberFieldAndItsTexts) {
  struct Case {
    const char* row;
    std::vector<std::string> texts;  // the key's, in id order
  };
  const Case cases[] = {
      {R"({"user": "ann"})", {"ann"}},
      {R"({})", {""}},  // missing reads as the empty text
      {R"({"user": null})", {""}},
      {R"({"user": ["bo", "ann", "bo", null]})", {"ann", "bo", ""}},
      {R"({"user": {"x": "cy"}})", {"cy"}},  // a sub-document's texts, as FieldTexts takes them
      {R"({"user": ["bo", 3]})", {}},        // an element that is no text: none
      {R"({"user": 7})", {}},
  };
  for (const Case& c : cases) {
    struct Keys : Question {
      size_t slot = 0;
      std::vector<std::string> got;
      void Ask(db::FieldSet& fields) override { slot = fields.Ask("user"); }
      void Take(const Row& row) override {
        EXPECT_EQ(&row.KeyOf(slot), &row.KeyOf(slot)) << "made once per row";
        for (NameId id : row.KeyOf(slot)) got.push_back(row.names().Name(id));
      }
    } keys;
    testsupport::Feeder feeder;
    feeder.names.Intern("ann");  // ids are not the texts' order
    feeder.Feed({&keys}, {{"c", {c.row}}});
    std::vector<std::string> want = c.texts;
    EXPECT_EQ(keys.got.size(), want.size()) << c.row;
    std::sort(keys.got.begin(), keys.got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(keys.got, want) << c.row;
    // The same rule as the view's.
    bson_error_t err;
    bson_t* doc = bson_new_from_json(reinterpret_cast<const uint8_t*>(c.row), -1, &err);
    std::vector<std::string> field = members::FieldTexts(db::View(doc), "user");
    bson_destroy(doc);
    std::sort(field.begin(), field.end());
    field.erase(std::unique(field.begin(), field.end()), field.end());
    EXPECT_EQ(field, want) << c.row;
  }
}

TEST(PerKey, OneNameOrSeveralKeptApart) {
  PerKey<int> kept;
  kept.For({3}) += 1;
  kept.For({1, 2}) += 2;
  kept.For({3}) += 4;
  kept.For({0}) += 8;
  kept.For({1, 2}) += 16;
  std::vector<std::pair<std::vector<NameId>, int>> got;
  kept.Each([&](std::span<const NameId> key, int v) { got.emplace_back(std::vector<NameId>(key.begin(), key.end()), v); });
  EXPECT_EQ(got, (std::vector<std::pair<std::vector<NameId>, int>>{{{0}, 8}, {{3}, 5}, {{1, 2}, 18}}));
  EXPECT_EQ(kept.Keys(), 3u);
}

// The names a member field holds in the window's rows: the monitored users
// and assets.
TEST(Seen, TheNamesOfTheRowsOfTheWindow) {
  const scope::Window window{scope::Instant{1000}, scope::Instant{2000}};
  members::Seen seen("user", "login_time", window);
  testsupport::Feeder feeder;
  feeder.Feed({&seen}, {{"c",
                         {R"({"user": "ann", "login_time": 1000})", R"({"user": "bo", "login_time": 2000})",
                          R"({"user": ["cy", "di"], "login_time": 1500})", R"({"login_time": 1999})",
                          R"({"user": "ed", "login_time": "1500"})", R"({"user": "fay", "login_time": [10, 1500]})"}}});
  EXPECT_EQ(seen.Among({"zed", "di", "ann", "bo", "ed", "", "ann", "fay"}),
            (std::vector<std::string>{"", "ann", "di", "fay"}));
  const members::Seen none("user", "login_time", window);
  EXPECT_TRUE(none.Among({"ann"}).empty());
}

}  // namespace
}  // namespace stages::rows
