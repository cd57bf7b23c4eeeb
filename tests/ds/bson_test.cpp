// The decoding rules of View and the texts of values.
#include <gtest/gtest.h>

#include "ds/bson.h"

namespace {

// libbson parses the extended JSON into a bson_t. The Doc copies it so the bson_t can be destroyed
// before returning.
ds::Doc FromJson(const std::string& json) {
  bson_error_t err;
  bson_t* b = bson_new_from_json(reinterpret_cast<const uint8_t*>(json.data()), ssize_t(json.size()), &err);
  EXPECT_NE(b, nullptr) << err.message;
  ds::Doc d = ds::Doc::Copy(b);
  bson_destroy(b);
  return d;
}

// One field for each decoding case: int32, int64, a whole double, a fractional double, a double
// past the int64 range, null, bool, arrays and a sub-document.
const ds::Doc kRow = FromJson(R"({
  "s": "text", "n32": {"$numberInt": "7"}, "n64": {"$numberLong": "9000000000"},
  "whole": 3.0, "frac": 2.5, "big": 1e19, "nul": null, "flag": true,
  "list": ["a", null, "b"], "mixed": ["a", 1], "sub": {"inner": "x", "k": 2},
  "empty": []})");

TEST(View, StringsByKey) {
  ds::View v(kRow.get());
  EXPECT_EQ(*v.String("s"), "text");
  // An absent key and a null both read as an empty text. Other value types fail, with the key in
  // quotes in the message.
  EXPECT_EQ(*v.String("missing"), "");
  EXPECT_EQ(*v.String("nul"), "");
  for (const char* key : {"n32", "flag", "sub", "list"}) {
    auto r = v.String(key);
    ASSERT_FALSE(r) << key;
    EXPECT_NE(r.error().text.find(std::string("\"") + key + "\""), std::string::npos) << r.error().text;
  }
}

TEST(View, NumbersAcceptWholeValuesOfTheThreeTypes) {
  ds::View v(kRow.get());
  struct Case {
    const char* key;
    std::optional<int64_t> want;  // nullopt: a decoding error
  };
  // 1e19 is above the int64 maximum of about 9.22e18, so it fails even though it is whole. 2.5
  // fails because it has a fraction.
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
  ds::View v(kRow.get());
  // A null element becomes "". An array with a number in it fails as a whole, and so does a field
  // that is not an array.
  EXPECT_EQ(*v.Strings("list"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(v.Strings("missing")->empty());
  EXPECT_TRUE(v.Strings("empty")->empty());
  EXPECT_FALSE(v.Strings("mixed"));
  EXPECT_FALSE(v.Strings("s"));
}

TEST(View, SubDocumentOutlivesTheViewItCameFrom) {
  std::optional<ds::View> kept;
  {
    ds::View v(kRow.get());
    auto sub = v.Sub("sub");
    // Sub gives an error for a wrong type; on success it gives an optional View, which is empty
    // when the key is absent.
    ASSERT_TRUE(sub && *sub);
    kept = **sub;  // a copy of a copy: each must point at the bytes itself
  }
  ds::View copy = *kept;
  EXPECT_EQ(*copy.String("inner"), "x");
  EXPECT_EQ(*copy.Int64("k"), 2);
  // An absent key gives an empty optional, while a key holding text gives an error.
  EXPECT_FALSE(*ds::View(kRow.get()).Sub("missing"));
  EXPECT_FALSE(ds::View(kRow.get()).Sub("s"));
}

TEST(ValueAt, TextsAsMessagesShowThem) {
  ds::Doc d = FromJson(R"({"s": "x", "i": 5, "l": {"$numberLong": "-6"}, "d": 2.5, "w": 4.0,
    "b": false, "n": null, "doc": {"a": 1}, "arr": [1, "x"]})");
  struct Case {
    const char* key;
    ds::Value::Kind kind;
    const char* text;
  };
  // Only texts have Kind String, and null has Kind Null with empty text. Everything else is shown
  // as text: 4.0 as "4", and documents and arrays in libbson's spaced JSON.
  const Case cases[] = {{"s", ds::Value::Kind::String, "x"},   {"i", ds::Value::Kind::Other, "5"},
                        {"l", ds::Value::Kind::Other, "-6"},   {"d", ds::Value::Kind::Other, "2.5"},
                        {"w", ds::Value::Kind::Other, "4"},    {"b", ds::Value::Kind::Other, "false"},
                        {"n", ds::Value::Kind::Null, ""},
                        {"doc", ds::Value::Kind::Other, R"({ "a" : 1 })"},
                        {"arr", ds::Value::Kind::Other, R"([ 1, "x" ])"}};
  for (const auto& c : cases) {
    bson_iter_t it;
    ASSERT_TRUE(bson_iter_init_find(&it, d.get(), c.key));
    ds::Value v = ds::ValueAt(&it);
    EXPECT_EQ(v.kind, c.kind) << c.key;
    EXPECT_EQ(v.text, c.text) << c.key;
  }
}

TEST(Doc, KeepsOrderThroughCopiesAndMoves) {
  ds::Doc d;
  // Append returns the Doc, so calls chain, and an Arr can be appended as a value.
  d.Append("z", 1).Append("a", "x").Append("m", ds::Arr().Append(int64_t{2}));
  for (int i = 0; i < 50; ++i) d.Append("k" + std::to_string(i), i);  // past the inline buffer
  ds::Doc copy = d;
  ds::Doc moved = std::move(d);
  EXPECT_EQ(copy.ToJson(), moved.ToJson());
  EXPECT_TRUE(moved.ToJson().starts_with(R"({ "z" : 1, "a" : "x", "m" : [ 2 ], "k0" : 0)"));
  // The moved-from Doc must be left empty.
  EXPECT_TRUE(d.empty());
}

}  // namespace
