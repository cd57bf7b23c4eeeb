/*
 * Checks the JSON text helpers against exact expected text: the shortest round-trip form
 * FormatFloat gives a double and where it switches to exponent form, how AppendQuoted escapes
 * characters and replaces ill-formed UTF-8, and how Writer lays out nested containers and keeps
 * the first value it could not encode.
 */
#include "document/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace document::json {
namespace {

// Decimal form is expected from 1e-6 up to below 1e21, and exponent form outside that range, as
// with 9.99e-7 and 1e+21. Each text must also strtod back to the exact double, so the digits must
// be the shortest that still round-trip.
TEST(FormatFloat, ShortestRoundTripTable) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {3.0, "3"},
      {100.0, "100"},
      {0.25, "0.25"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {1234.5678, "1234.5678"},
      {1.0 / 3.0, "0.3333333333333333"},
      {12345600.0, "12345600"},
      {1e-6, "0.000001"},
      {0.000001234, "0.000001234"},
      {9.99e-7, "9.99e-7"},
      {1e-7, "1e-7"},
      {-1e-7, "-1e-7"},
      {2.5e-10, "2.5e-10"},
      {5e-324, "5e-324"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {999999999999999900000.0, "999999999999999900000"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
  };
  for (const auto& c : cases) {
    auto text = FormatFloat(c.v);
    ASSERT_TRUE(text) << c.text;
    EXPECT_EQ(*text, c.text);
    // And it reads back as the same value.
    EXPECT_EQ(std::strtod(text->c_str(), nullptr), c.v) << *text;
  }
}

// The double one step below each threshold shows which side it falls on: just under 1e-6 already
// takes the exponent, and just under 1e21 still prints in full. A negative sign does not move the
// upper threshold.
TEST(FormatFloat, ExponentThresholdsAreExact) {
  EXPECT_EQ(*FormatFloat(std::nextafter(1e-6, 0.0)), "9.999999999999997e-7");
  EXPECT_EQ(*FormatFloat(std::nextafter(1e21, 0.0)), "999999999999999900000");
  EXPECT_EQ(*FormatFloat(-1e21), "-1e+21");
}

// NaN and both infinities give a false result instead of text, because JSON has no literal for
// them.
TEST(FormatFloat, NotFiniteCannotBeEncoded) {
  EXPECT_FALSE(FormatFloat(std::nan("")));
  EXPECT_FALSE(FormatFloat(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(FormatFloat(-std::numeric_limits<double>::infinity()));
}

TEST(AppendQuoted, EscapesTable) {
  struct Case {
    std::string in;
    const char* out;
  } cases[] = {
      {"plain text", R"("plain text")"},
      {"", R"("")"},
      {"a\"b\\c/d", R"("a\"b\\c/d")"},
      {"\n\r\t", R"("\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\b\f", R"("\u0008\u000c")"},
      {"<a> & b", R"("\u003ca\u003e \u0026 b")"},
      {"x\u2028y\u2029z", R"("x\u2028y\u2029z")"},
      {"\x7f", "\"\x7f\""},
      {"é € 😀 \xef\xbf\xbd", "\"é € 😀 \xef\xbf\xbd\""},
      // Each byte that does not begin a valid sequence gives one replacement.
      {"\xff", R"("\ufffd")"},
      {"a\xe2\x82", R"("a\ufffd\ufffd")"},
      {"\xe2\x82z", R"("\ufffd\ufffdz")"},
      {"\xc0\xaf", R"("\ufffd\ufffd")"},          // overlong "/"
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},  // a surrogate
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
      {"\x80" "abc", R"("\ufffdabc")"},
  };
  for (const auto& c : cases) {
    std::string out;
    AppendQuoted(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// Each member or element goes on its own line after the bracket, with no indent and ": " after a
// key. A closing bracket also takes its own line, except that an empty container is written as []
// or {}.
TEST(Writer, LayoutOfNestedAndEmptyContainers) {
  Writer w;
  w.OpenObject();
  w.Key("a");
  w.Int(-3);
  w.Key("empty list");
  w.OpenArray();
  w.CloseArray();
  w.Key("empty object");
  w.OpenObject();
  w.CloseObject();
  w.Key("list");
  w.OpenArray();
  w.OpenObject();
  w.Key("b");
  w.Bool(true);
  w.CloseObject();
  w.String("s");
  w.Float(0.5);
  w.CloseArray();
  w.CloseObject();
  EXPECT_FALSE(w.error());
  EXPECT_EQ(w.text(),
            "{\n\"a\": -3,\n\"empty list\": [],\n\"empty object\": {},\n\"list\": [\n{\n\"b\": "
            "true\n},\n\"s\",\n0.5\n]\n}");
}

// The error keeps the first failure: the NaN that follows does not replace the -Inf, and
// CloseArray does not clear it.
TEST(Writer, RemembersTheFirstValueItCannotEncode) {
  Writer w;
  w.OpenArray();
  w.Float(-std::numeric_limits<double>::infinity());
  w.Float(std::nan(""));
  w.CloseArray();
  ASSERT_TRUE(w.error());
  EXPECT_EQ(*w.error(), "unsupported value: -Inf");
}

}  // namespace
}  // namespace document::json
