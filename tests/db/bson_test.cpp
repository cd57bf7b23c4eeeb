// The decoding rules of View and the texts of values.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "db/bson.h"
#include "support/json_doc.h"

namespace {

using testsupport::FromJson;

const db::Doc kRow = FromJson(R"({
  "s": "text", "n32": {"$numberInt": "7"}, "n64": {"$numberLong": "9000000000"},
  "whole": 3.0, "frac": 2.5, "big": 1e19, "nul": null, "flag": true,
  "list": ["a", null, "b"], "mixed": ["a", 1], "sub": {"inner": "x", "k": 2},
  "empty": []})");

TEST(View, StringsByKey) {
  db::View v(kRow.get());
  EXPECT_EQ(*v.String("s"), "text");
  EXPECT_EQ(*v.String("missing"), "");
  EXPECT_EQ(*v.String("nul"), "");
  for (const char* key : {"n32", "flag", "sub", "list"}) {
    auto r = v.String(key);
    ASSERT_FALSE(r) << key;
    EXPECT_NE(r.error().text.find(std::string("\"") + key + "\""), std::string::npos) << r.error().text;
  }
}

TEST(View, NumbersAcceptWholeValuesOfTheThreeTypes) {
  db::View v(kRow.get());
  struct Case {
    const char* key;
    std::optional<int64_t> want;  // nullopt: a decoding error
  };
  const Case cases[] = {{"n32", 7},      {"n64", 9000000000}, {"whole", 3},        {"missing", 0},
                        {"nul", 0},      {"frac", std::nullopt}, {"big", std::nullopt},
                        {"s", std::nullopt}, {"flag", std::nullopt}};
  for (const auto& c : cases) {
    auto r = v.Int64(c.key);
    if (c.want) {
      ASSERT_TRUE(r) << c.key << ": " << r.error().text;
      EXPECT_EQ(*r, *c.want) << c.key;
    } else {
      EXPECT_FALSE(r) << c.key;
    }
  }
}

TEST(View, ArraysOfTexts) {
  db::View v(kRow.get());
  EXPECT_EQ(*v.Strings("list"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(v.Strings("missing")->empty());
  EXPECT_TRUE(v.Strings("empty")->empty());
  EXPECT_FALSE(v.Strings("mixed"));
  EXPECT_FALSE(v.Strings("s"));
}

TEST(View, SubDocumentOutlivesTheViewItCameFrom) {
  std::optional<db::View> kept;
  {
    db::View v(kRow.get());
    auto sub = v.Sub("sub");
    ASSERT_TRUE(sub && *sub);
    kept = **sub;  // a copy of a copy: each must point at the bytes itself
  }
  db::View copy = *kept;
  EXPECT_EQ(*copy.String("inner"), "x");
  EXPECT_EQ(*copy.Int64("k"), 2);
  EXPECT_FALSE(*db::View(kRow.get()).Sub("missing"));
  EXPECT_FALSE(db::View(kRow.get()).Sub("s"));
}

TEST(Element, AsValueGivesTheTextsMessagesShow) {
  db::Doc d = FromJson(R"({"s": "x", "i": 5, "l": {"$numberLong": "-6"}, "d": 2.5, "w": 4.0,
    "b": false, "n": null, "doc": {"a": 1}, "arr": [1, "x"]})");
  struct Case {
    const char* key;
    db::Value::Kind kind;
    const char* text;
  };
  const Case cases[] = {{"s", db::Value::Kind::String, "x"},   {"i", db::Value::Kind::Other, "5"},
                        {"l", db::Value::Kind::Other, "-6"},   {"d", db::Value::Kind::Other, "2.5"},
                        {"w", db::Value::Kind::Other, "4"},    {"b", db::Value::Kind::Other, "false"},
                        {"n", db::Value::Kind::Null, ""},
                        {"doc", db::Value::Kind::Other, R"({ "a" : 1 })"},
                        {"arr", db::Value::Kind::Other, R"([ 1, "x" ])"}};
  for (const auto& c : cases) {
    auto e = db::View(d.get()).Find(c.key);
    ASSERT_TRUE(e) << c.key;
    db::Value v = e->AsValue();
    EXPECT_EQ(v.kind, c.kind) << c.key;
    EXPECT_EQ(v.text, c.text) << c.key;
  }
}

// One line per element: "key type text|- number|- sub|-".
std::vector<std::string> Walk(const db::View& v) {
  std::vector<std::string> out;
  for (const db::Element& e : v) {
    auto text = e.Text();
    auto number = e.WholeNumber();
    auto sub = e.Sub();
    out.push_back(fmt::format("{} {} {} {} {}", e.Key(), e.IsNull() ? "null" : e.TypeName(),
                              text ? std::string(*text) : "-",
                              number ? std::to_string(*number) : "-",
                              sub ? (e.IsArray() ? "array" : "document") : "-"));
  }
  return out;
}

TEST(Element, WalksEveryElementInOrderWithItsTypeAndValue) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(Walk(db::View(kRow.get())), (Lines{
                                            "s string text - -",
                                            "n32 int32 - 7 -",
                                            "n64 int64 - 9000000000 -",
                                            "whole double - 3 -",
                                            "frac double - - -",
                                            "big double - - -",
                                            "nul null - - -",
                                            "flag bool - - -",
                                            "list array - - array",
                                            "mixed array - - array",
                                            "sub document - - document",
                                            "empty array - - array",
                                        }));
  // Arrays have the keys "0", "1", ...; nested documents and arrays walk the same way.
  db::View list = **db::View(kRow.get()).Sub("list");
  EXPECT_EQ(Walk(list), (Lines{"0 string a - -", "1 null - - -", "2 string b - -"}));
  db::View sub = **db::View(kRow.get()).Sub("sub");
  EXPECT_EQ(Walk(sub), (Lines{"inner string x - -", "k int32 - 2 -"}));
  EXPECT_TRUE(Walk(**db::View(kRow.get()).Sub("empty")).empty());
  EXPECT_TRUE(Walk(db::View(nullptr)).empty());
  EXPECT_TRUE(Walk(db::View(db::Doc().get())).empty());
}

TEST(Element, FindTellsMissingFromNull) {
  db::View v(kRow.get());
  EXPECT_FALSE(v.Find("missing"));
  EXPECT_FALSE(v.Find("inner")) << "only top-level fields are found";
  EXPECT_FALSE(v.Find("S")) << "keys are matched exactly";
  ASSERT_TRUE(v.Find("nul"));
  EXPECT_TRUE(v.Find("nul")->IsNull());
  EXPECT_FALSE(v.Find("nul")->WholeNumber());
  EXPECT_FALSE(v.Find("nul")->Text());
  EXPECT_EQ(v.Find("sub")->Sub()->Find("inner")->Text(), "x");
  EXPECT_FALSE(db::View(nullptr).Find("s"));
}

TEST(Element, TextsMayHoldZeroBytes) {
  db::Doc d;
  d.Append("k", std::string_view("x\0y", 3));
  std::vector<std::string> texts;
  for (const db::Element& e : db::View(d.get())) texts.emplace_back(*e.Text());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], std::string("x\0y", 3));
}

// The bytes of {"_id": "s-1", "rules": ["R1", "R2"]} with `damage` applied to
// the bytes of "R2"'s element (its length field starts 4 bytes before "R2").
std::vector<uint8_t> TriggeredRow(void (*damage)(std::vector<uint8_t>& bytes, size_t r2)) {
  db::Doc d;
  d.Append("_id", "s-1").Append("rules", db::Arr().Append("R1").Append("R2"));
  const uint8_t* data = bson_get_data(d.get());
  std::vector<uint8_t> bytes(data, data + d.get()->len);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  damage(bytes, text.find("R2"));
  return bytes;
}

TEST(View, CorruptionIsFoundAtAnyDepthWhileTheReadsWouldStopShort) {
  struct Case {
    const char* name;
    void (*damage)(std::vector<uint8_t>&, size_t);
    bool corrupt;
  };
  const Case cases[] = {
      {"sound", [](std::vector<uint8_t>&, size_t) {}, false},
      {"ill-formed UTF-8 is no damage", [](std::vector<uint8_t>& b, size_t r2) { b[r2] = 0xff; }, false},
      {"a text longer than its array", [](std::vector<uint8_t>& b, size_t r2) { b[r2 - 4] = 0x7f; }, true},
      {"a text without its closing zero", [](std::vector<uint8_t>& b, size_t r2) { b[r2 + 2] = 'x'; }, true},
      {"an unknown type", [](std::vector<uint8_t>& b, size_t r2) { b[r2 - 7] = 0x42; }, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = TriggeredRow(c.damage);
    bson_t doc;
    ASSERT_TRUE(bson_init_static(&doc, bytes.data(), bytes.size())) << c.name;
    const db::View row(&doc);
    auto corruption = row.Corruption();
    EXPECT_EQ(corruption.has_value(), c.corrupt) << c.name;
    if (corruption) {
      EXPECT_TRUE(corruption->text.starts_with("corrupt document: ")) << corruption->text;
      // What a decoder would have taken for the whole list.
      EXPECT_EQ(*row.Strings("rules"), std::vector<std::string>{"R1"}) << c.name;
    }
  }
  EXPECT_FALSE(db::View(nullptr).Corruption());
  // Depth alone is no damage.
  db::Doc deep;
  for (int i = 0; i < 500; ++i) deep = db::Doc().Append("a", deep);
  EXPECT_FALSE(db::View(deep.get()).Corruption());
}

TEST(Doc, KeepsOrderThroughCopiesAndMoves) {
  db::Doc d;
  d.Append("z", 1).Append("a", "x").Append("m", db::Arr().Append(int64_t{2}));
  for (int i = 0; i < 50; ++i) d.Append("k" + std::to_string(i), i);  // past the inline buffer
  db::Doc copy = d;
  db::Doc moved = std::move(d);
  EXPECT_EQ(copy.ToJson(), moved.ToJson());
  EXPECT_TRUE(moved.ToJson().starts_with(R"({ "z" : 1, "a" : "x", "m" : [ 2 ], "k0" : 0)"));
  EXPECT_TRUE(d.empty());
}

}  // namespace
