// A row walked once for several questions, and the server's matching rules
// that a pass applies on our side.
#include "db/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/match.h"
#include "support/json_doc.h"

namespace {

using testsupport::FromJson;

TEST(FieldRow, EachAskedFieldFoundInOneWalk) {
  db::FieldSet fields;
  const size_t user = fields.Ask("user"), n = fields.Ask("n"), none = fields.Ask("none");
  EXPECT_EQ(fields.Ask("user"), user);
  db::FieldRow row(fields);
  const db::Doc doc = FromJson(R"({"n": 4, "user": "ann", "sub": {"user": "not this"}, "user": "nor this"})");
  ASSERT_FALSE(row.Read(db::View(doc.get())));
  EXPECT_EQ(row.Get(user)->Text(), "ann");  // the first, as View::Find has it
  EXPECT_EQ(row.Get(n)->WholeNumber(), 4);
  EXPECT_EQ(row.Get(none), nullptr);
  // The next row leaves nothing of the one before.
  const db::Doc next = FromJson(R"({"none": null})");
  ASSERT_FALSE(row.Read(db::View(next.get())));
  EXPECT_EQ(row.Get(user), nullptr);
  EXPECT_TRUE(row.Get(none)->IsNull());
}

TEST(FieldRow, ACorruptRowIsFoundAtAnyDepth) {
  db::FieldSet fields;
  fields.Ask("rules");
  db::FieldRow row(fields);
  db::Doc d;
  d.Append("_id", "s-1").Append("rules", db::Arr().Append("R1").Append("R2"));
  std::vector<uint8_t> bytes(bson_get_data(d.get()), bson_get_data(d.get()) + d.get()->len);
  const size_t r2 = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()).find("R2");
  bytes[r2 - 4] = 0x7f;  // "R2" claims more bytes than its array holds
  bson_t doc;
  ASSERT_TRUE(bson_init_static(&doc, bytes.data(), bytes.size()));
  auto corrupt = row.Read(db::View(&doc));
  ASSERT_TRUE(corrupt);
  EXPECT_EQ(corrupt->text, db::View(&doc).Corruption()->text);
}

TEST(ElementReads, TheViewsRulesOnAFoundElement) {
  const db::Doc doc = FromJson(R"({"s": "x", "n": 3, "l": ["a", null], "o": {"k": 1}, "z": null})");
  const db::View v(doc.get());
  for (const char* key : {"s", "n", "l", "o", "z", "missing"}) {
    auto e = v.Find(key);
    const db::Element* at = e ? &*e : nullptr;
    auto s = db::ReadString(at, key);
    auto viewS = v.String(key);
    ASSERT_EQ(bool(s), bool(viewS)) << key;
    EXPECT_EQ(s ? *s : s.error().text, viewS ? *viewS : viewS.error().text) << key;
    auto n = db::ReadInt64(at, key);
    auto viewN = v.Int64(key);
    ASSERT_EQ(bool(n), bool(viewN)) << key;
    EXPECT_EQ(n ? std::to_string(*n) : n.error().text, viewN ? std::to_string(*viewN) : viewN.error().text);
    auto l = db::ReadStrings(at, key);
    auto viewL = v.Strings(key);
    ASSERT_EQ(bool(l), bool(viewL)) << key;
    if (l) {
      EXPECT_EQ(*l, *viewL) << key;
    }
  }
}

// Each case: a field's value in extended JSON ("" for a row without it)
// and whether the server's operator matches it.
struct MatchCase {
  const char* value;
  bool want;
};

bool Matches(const char* value, bool (*test)(const db::Element*)) {
  const std::string json = *value ? std::string(R"({"f": )") + value + "}" : "{}";
  const db::Doc doc = FromJson(json);
  auto e = db::View(doc.get()).Find("f");
  return test(e ? &*e : nullptr);
}

TEST(Match, EqualsAndInOfTexts) {
  const MatchCase equals[] = {
      {R"("session")", true}, {R"("Session")", false}, {R"(["web", "session"])", true},
      {R"([["session"]])", false}, {"null", false}, {"", false}, {"1", false},
  };
  for (const auto& c : equals)
    EXPECT_EQ(Matches(c.value, [](const db::Element* e) { return db::match::Equals(e, "session"); }), c.want)
        << c.value;
  const MatchCase in[] = {
      {R"("web")", true}, {R"("hr")", false}, {R"(["hr", "file"])", true}, {"[]", false}, {"", false},
  };
  for (const auto& c : in)
    EXPECT_EQ(Matches(c.value,
                      [](const db::Element* e) {
                        static constexpr std::string_view kTypes[] = {"web", "file"};
                        return db::match::In(e, kTypes);
                      }),
              c.want)
        << c.value;
}

TEST(Match, NumbersAtLeastAndInARange) {
  const MatchCase atLeast[] = {
      {"90", true}, {"89", false}, {R"({"$numberLong": "90"})", true}, {"89.99", false}, {"90.0", true},
      {R"({"$numberDecimal": "90.5"})", true}, {R"({"$numberDecimal": "NaN"})", false},
      {R"({"$numberDouble": "NaN"})", false}, {R"({"$numberDouble": "Infinity"})", true},
      {R"("95")", false}, {"true", false}, {"[1, 95]", true}, {"[1, 2]", false}, {"null", false},
      {"", false},
  };
  for (const auto& c : atLeast)
    EXPECT_EQ(Matches(c.value, [](const db::Element* e) { return db::match::AtLeast(e, 90); }), c.want)
        << c.value;
  // [10, 20): the start in, the end out; an array takes each bound from any
  // of its elements, and NaN is below every number.
  const MatchCase range[] = {
      {"10", true}, {"19", true}, {"20", false}, {"9", false}, {"15.5", true}, {"19.9999", true},
      {R"({"$date": "1970-01-01T00:00:00.015Z"})", false}, {R"("15")", false},
      {"[5, 25]", true}, {"[5, 8]", false}, {"[25, 30]", false}, {R"([{"$numberDouble": "NaN"}, 12])", true},
      {R"({"$numberDouble": "NaN"})", false}, {"", false},
  };
  for (const auto& c : range)
    EXPECT_EQ(Matches(c.value, [](const db::Element* e) { return db::match::InRange(e, 10, 20); }), c.want)
        << c.value;
}

}  // namespace
