/*
 * Checks that DecodeWatchlist turns a BSON document into a Watchlist, reading title, category,
 * criteria and each item's item_id. A field of the wrong BSON type must make it return an error
 * instead of a value.
 */
#include <gtest/gtest.h>

#include "stages/watchlists/watchlists.h"

namespace stages::watchlists {
namespace {

// The item's extra field and access_control are present but not checked, so fields outside those
// asserted do not stop decoding.
TEST(DecodeWatchlist, ReadsEveryField) {
  db::Doc doc;
  doc.Append("title", "Finance people")
      .Append("category", "UserLabels")
      .Append("access_control", "public")
      .Append("criteria", db::Arr().Append("Finance").Append("Legal"))
      .Append("items", db::Arr().Append(db::Doc().Append("item_id", "jdoe").Append("extra", 3)));
  auto w = DecodeWatchlist(db::View(doc.get()));
  ASSERT_TRUE(w.has_value()) << w.error().text;
  EXPECT_EQ(w->Title, "Finance people");
  EXPECT_EQ(w->Category, "UserLabels");
  EXPECT_EQ(w->Criteria, (std::vector<std::string>{"Finance", "Legal"}));
  ASSERT_EQ(w->Items.size(), 1u);
  EXPECT_EQ(w->Items[0].ID, "jdoe");
}

TEST(DecodeWatchlist, WrongTypesAreErrors) {
  // Each document has one mistyped field: a numeric title, criteria as a string, an item that is
  // not a document, and an int64 item_id.
  const db::Doc bad[] = {
      db::Doc().Append("title", 5),
      db::Doc().Append("criteria", "Finance"),
      db::Doc().Append("items", db::Arr().Append("jdoe")),
      db::Doc().Append("items", db::Arr().Append(db::Doc().Append("item_id", int64_t{7}))),
  };
  for (const db::Doc& d : bad) EXPECT_FALSE(DecodeWatchlist(db::View(d.get())).has_value()) << d.ToJson();
}

}  // namespace
}  // namespace stages::watchlists
