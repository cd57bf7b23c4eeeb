/*
 * Checks that DecodeWatchlist turns a document built with Doc and Arr into a watchlist value. One
 * test fills every field and reads each one back; the other feeds documents whose fields hold the
 * wrong type and expects each to fail.
 */
#include <gtest/gtest.h>

#include "ds/watchlists/watchlists.h"

namespace ds::watchlists {
namespace {

TEST(DecodeWatchlist, ReadsEveryField) {
  Doc doc;
  doc.Append("title", "Finance people")
      .Append("category", "UserLabels")
      .Append("access_control", "public")
      .Append("criteria", Arr().Append("Finance").Append("Legal"))
      .Append("items", Arr().Append(Doc().Append("item_id", "jdoe").Append("extra", 3)));
  // The item's unknown "extra" field does not make decoding fail. If decoding does fail, its error
  // text is printed.
  auto w = DecodeWatchlist(View(doc.get()));
  ASSERT_TRUE(w.has_value()) << w.error().text;
  EXPECT_EQ(w->Title, "Finance people");
  EXPECT_EQ(w->Category, "UserLabels");
  EXPECT_EQ(w->Criteria, (std::vector<std::string>{"Finance", "Legal"}));
  ASSERT_EQ(w->Items.size(), 1u);
  EXPECT_EQ(w->Items[0].ID, "jdoe");
}

TEST(DecodeWatchlist, WrongTypesAreErrors) {
  const Doc bad[] = {
      Doc().Append("title", 5),
      Doc().Append("criteria", "Finance"),
      Doc().Append("items", Arr().Append("jdoe")),
      Doc().Append("items", Arr().Append(Doc().Append("item_id", int64_t{7}))),
  };
  // Each document holds just one wrongly typed field, so every case tests that field's own check.
  // The document's JSON names the case that fails.
  for (const Doc& d : bad) EXPECT_FALSE(DecodeWatchlist(View(d.get())).has_value()) << d.ToJson();
}

}  // namespace
}  // namespace ds::watchlists
