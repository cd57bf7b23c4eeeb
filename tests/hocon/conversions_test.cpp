/*
 * Checks how one HoconValue converts its text into typed values: booleans, integers of several
 * widths, floats, durations in nanoseconds, byte sizes and typed lists. Each check also pins the
 * exact error text for bad input. valueOf parses every input as the field v of a one-line
 * configuration. findStringSubmatchMap and parsePositiveValue are tested directly.
 */
#include "hocon/tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "reading.h"

namespace hocon {
namespace {

// The value of "v = text"; the configuration keeps its tree alive.
struct Fixture {
  Config config;
  const HoconValue* value;
};
// Prefixing "v = " makes the text the value of field v, so it follows the same quoting and
// concatenation rules as any field.
Fixture valueOf(const std::string& text) {
  Config c = parse("v = " + text);
  return {c, at(c, "v")};
}

TEST(Conversions, Booleans) {
  for (auto [text, want] : std::vector<std::pair<std::string, bool>>{
           {"true", true}, {"on", true}, {"false", false}, {"off", false}, {"\" true \"", true}}) {
    // Quoted text is trimmed before matching, so " true " reads as true.
    EXPECT_EQ(ok(valueOf(text).value->GetBoolean()), want) << text;
  }
  for (std::string text : {"yes", "no", "True", "1", "\"\""}) {
    auto f = valueOf(text);
    // The words are case-sensitive, since True fails. The message quotes the value's own text, so
    // an empty string ends the message right after the colon and space.
    EXPECT_EQ(failure(f.value->GetBoolean()), "Unknown boolean format: " + ok(f.value->GetString()));
  }
}

TEST(Conversions, Integers) {
  EXPECT_EQ(ok(valueOf("-9223372036854775808").value->GetInt64()), INT64_MIN);
  EXPECT_EQ(ok(valueOf("\"+42\"").value->GetInt64()), 42);
  EXPECT_EQ(ok(valueOf("2147483647").value->GetInt32()), 2147483647);
  EXPECT_EQ(ok(valueOf("-2147483648").value->GetInt32()), -2147483648LL);
  EXPECT_EQ(ok(valueOf("255").value->GetByte()), 255);
  struct Bad {
    std::string text;
    std::function<std::string(const HoconValue*)> read;
    std::string message;
  };
  // The messages share the form parsing "<text>": reason. A value past the type's range gives
  // "value out of range". A sign the type cannot hold (-1 for a byte), a decimal point, an inner
  // space or a unit suffix gives "invalid syntax". An object has no text, so its message quotes an
  // empty string.
  const std::vector<Bad> cases = {
      {"2147483648", [](const HoconValue* v) { return failure(v->GetInt32()); }, "parsing \"2147483648\": value out of range"},
      {"9223372036854775808", [](const HoconValue* v) { return failure(v->GetInt64()); },
       "parsing \"9223372036854775808\": value out of range"},
      {"256", [](const HoconValue* v) { return failure(v->GetByte()); }, "parsing \"256\": value out of range"},
      {"-1", [](const HoconValue* v) { return failure(v->GetByte()); }, "parsing \"-1\": invalid syntax"},
      {"12.0", [](const HoconValue* v) { return failure(v->GetInt64()); }, "parsing \"12.0\": invalid syntax"},
      {"1 000", [](const HoconValue* v) { return failure(v->GetInt64()); }, "parsing \"1 000\": invalid syntax"},
      {"10k", [](const HoconValue* v) { return failure(v->GetInt32()); }, "parsing \"10k\": invalid syntax"},
      {"\"\"", [](const HoconValue* v) { return failure(v->GetInt32()); }, "parsing \"\": invalid syntax"},
      {"{ a = 1 }", [](const HoconValue* v) { return failure(v->GetInt64()); }, "parsing \"\": invalid syntax"},
      {"-", [](const HoconValue* v) { return failure(v->GetInt64()); }, "parsing \"-\": invalid syntax"},
  };
  for (const auto& c : cases) {
    auto f = valueOf(c.text);
    EXPECT_EQ(c.read(f.value), c.message) << c.text;
  }
}

TEST(Conversions, Floats) {
  EXPECT_DOUBLE_EQ(ok(valueOf("1.5e3").value->GetFloat64()), 1500.0);
  EXPECT_DOUBLE_EQ(ok(valueOf("-0.25").value->GetFloat64()), -0.25);
  EXPECT_EQ(ok(valueOf("0.1").value->GetFloat32()), 0.1f);
  // Each width has its own range: 1e39 fits a double but overflows a float.
  EXPECT_EQ(failure(valueOf("1e400").value->GetFloat64()), "parsing \"1e400\": value out of range");
  EXPECT_EQ(failure(valueOf("1e39").value->GetFloat32()), "parsing \"1e39\": value out of range");
  EXPECT_EQ(failure(valueOf("1.5x").value->GetFloat64()), "parsing \"1.5x\": invalid syntax");
  EXPECT_EQ(failure(valueOf("--1").value->GetFloat64()), "parsing \"--1\": invalid syntax");
}

TEST(Conversions, Durations) {
  struct Case {
    std::string text;
    int64_t nanos;
  };
  // A bare number is milliseconds, so 500 gives 500'000'000 ns and 0.5 gives 500'000 ns. Fractions
  // scale, so "1.5 h" is 5'400 s, or 5'400'000'000'000 ns. "m" means minutes. INFINITE is accepted
  // in upper case and reads as -1.
  const std::vector<Case> cases = {
      {"10s", 10'000'000'000},      {"1.5 h", 5'400'000'000'000}, {"500", 500'000'000},
      {"10 us", 10'000},            {"\"INFINITE\"", -1},         {"3 ns", 3},
      {"2 minutes", 120'000'000'000}, {"1m", 60'000'000'000},     {"7ms", 7'000'000},
      {"2 micros", 2'000},          {"1 day", 86'400'000'000'000}, {"0.5", 500'000},
  };
  for (const auto& c : cases) EXPECT_EQ(ok(valueOf(c.text).value->GetTimeDuration(true)), c.nanos) << c.text;
  struct Bad {
    std::string text;
    bool allowInfinite;
    std::string message;
  };
  // Unit letters are case-sensitive (10S fails). A result past the nanosecond range, or nan, is
  // reported as out of range with the original text.
  const std::vector<Bad> bad = {
      {"-5", true, "Expected a positive value instead of -5"},
      {"5 weeks", true, "parsing \"5 weeks\": invalid syntax"},
      {"10S", true, "parsing \"10S\": invalid syntax"},
      {"infinite", false, "infinite time duration not allowed"},
      {"200000 days", true, "time duration out of range: 200000 days"},
      {"1e300", true, "time duration out of range: 1e300"},
      {"nan", true, "time duration out of range: nan"},
  };
  for (const auto& c : bad) {
    auto f = valueOf(c.text);
    EXPECT_EQ(failure(f.value->GetTimeDuration(c.allowInfinite)), c.message) << c.text;
  }
}

TEST(Conversions, ByteSizes) {
  struct Case {
    std::string text;
    ByteSize want;
  };
  // Binary units (K, KiB, Mi, exbibyte, YiB) scale by powers of 1024, and decimal ones (kB,
  // megabytes, GB) by powers of 1000. YiB reaches 2 to the 80, so ByteSize holds values past 64
  // bits.
  const std::vector<Case> cases = {
      {"1.5 KiB", 1024},
      {"1 kB", 1000},
      {"1 K", 1024},
      {"1YiB", ByteSize(1) << 80},
      {"10 b", 10},
      {"2 megabytes", 2000000},
      {"3 GB", 3000000000},
      {"1 yottabytes", ByteSize("1000000000000000000000000")},
      {"2 exbibyte", ByteSize(2) << 60},
      {"1 zettabytes", ByteSize("1000000000000000000000")},
      {"1 Mi", 1 << 20},
      {"0 B", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ok(valueOf(c.text).value->GetByteSize()), c.want) << c.text;
  // A unit is required and its case matters, so a bare number, kb, KB and a negative number all
  // give the same message.
  for (std::string text : {"1024", "1 kb", "-1 B", "1 KB"}) {
    EXPECT_EQ(failure(valueOf(text).value->GetByteSize()), "unknown byte size unit") << text;
  }
  EXPECT_EQ(failure(valueOf("99999999999999999999 B").value->GetByteSize()),
            "byte size out of range: 99999999999999999999 B");
}

TEST(Conversions, Lists) {
  EXPECT_EQ(ok(valueOf("[\"a\", b, \"c d\"]").value->GetStringList()), (std::vector<std::string>{"a", "b", "c d"}));
  // A non-list value gives an empty list, not an error.
  for (std::string text : {"abc", "{ a = 1 }", "${?none}"}) {
    EXPECT_TRUE(ok(valueOf(text).value->GetStringList()).empty()) << text;
  }
  // A nested list element reads as empty text.
  EXPECT_EQ(ok(valueOf("[[x], y]").value->GetStringList()), (std::vector<std::string>{"", "y"}));
  EXPECT_EQ(ok(valueOf("[true, off]").value->GetBooleanList()), (std::vector<bool>{true, false}));
  EXPECT_EQ(ok(valueOf("[1, -2]").value->GetInt32List()), (std::vector<int32_t>{1, -2}));
  EXPECT_EQ(ok(valueOf("[1, 9000000000]").value->GetInt64List()), (std::vector<int64_t>{1, 9000000000}));
  EXPECT_EQ(ok(valueOf("[0, 255]").value->GetByteList()), (std::vector<uint8_t>{0, 255}));
  EXPECT_EQ(ok(valueOf("[0.5, 2]").value->GetFloat32List()), (std::vector<float>{0.5f, 2.0f}));
  EXPECT_EQ(ok(valueOf("[0.5, 2]").value->GetFloat64List()), (std::vector<double>{0.5, 2.0}));
  EXPECT_EQ(failure(valueOf("[1, x, 2]").value->GetInt32List()), "parsing \"x\": invalid syntax");
}

TEST(Conversions, SubmatchMap) {
  // A named group that took no part maps to an empty string, and the unnamed group (x) is left
  // out.
  auto [groups, matched] = ok(findStringSubmatchMap("10 ms", "^(?P<value>[0-9]+)(x)?\\s*(?P<unit>ms)(?P<none>z)?$"));
  EXPECT_TRUE(matched);
  EXPECT_EQ(groups, (std::map<std::string, std::string>{{"value", "10"}, {"unit", "ms"}, {"none", ""}}));
  EXPECT_FALSE(ok(findStringSubmatchMap("x", "^y$")).second);
  // Zero passes as positive, while -0.5 is refused.
  EXPECT_EQ(ok(parsePositiveValue("0")), 0.0);
  EXPECT_EQ(failure(parsePositiveValue("-0.5")), "Expected a positive value instead of -0.5");
}

}  // namespace
}  // namespace hocon
