/*
 * Checks the HOCON tokenizer from outside, with a fresh HoconTokenizer over a short text in each
 * case. PullNext is drained to see the tokens it gives in key position, and PullValue is called
 * once to see the single token it gives in value position. Whitespace detection is checked over
 * whole UTF-8 characters, and the low-level readers are checked for how they move the index.
 * Failures are compared by their message text, through keyTokens and the failure helper, so a
 * reworded message breaks these tests just as a changed token does.
 */
#include "hocon/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading.h"

namespace hocon {
namespace {

// The value is turned into a std::string on the way in, so tokens read and tokens wanted compare
// the same way with EXPECT_EQ.
struct Tok {
  TokenType type;
  std::string value;
};

// Key-position tokens of a text, as PullNext gives them, up to the end or
// the first failure.
Result<std::vector<Tok>> keyTokens(const std::string& text) {
  // Each call gets its own tokenizer, so every case starts at offset zero.
  HoconTokenizer t(text);
  std::vector<Tok> out;
  for (;;) {
    auto tok = t.PullNext();
    // The first failure ends the reading and becomes the whole result, so tokens read before it
    // are dropped.
    if (!tok) return tok.error();
    // The end token is never stored, so the wanted lists leave it out, and a text of only a
    // comment gives an empty list.
    if (tok->tokenType == TokenTypeEoF) return out;
    out.push_back({tok->tokenType, std::string(tok->value)});
  }
}

// PullNext reads in key position throughout, so text after an assign sign, such as the 1 in "a b =
// 1", still comes back as a key token.
TEST(PullNext, KeyPositionTokens) {
  struct Case {
    std::string text;
    std::vector<Tok> want;
  };
  const std::vector<Case> cases = {
      {"a b = 1", {{TokenTypeKey, "a b"}, {TokenTypeAssign, ""}, {TokenTypeKey, "1"}}},
      {"foo.bar", {{TokenTypeKey, "foo"}, {TokenTypeDot, ""}, {TokenTypeKey, "bar"}}},
      {"a\nb {", {{TokenTypeKey, "a\nb"}, {TokenTypeObjectStart, ""}}},  // a line break stays inside
      {"x += y", {{TokenTypeKey, "x"}, {TokenTypePlusAssign, ""}, {TokenTypeKey, "y"}}},
      {"\"a.b\" : ]", {{TokenTypeKey, "a.b"}, {TokenTypeAssign, ""}, {TokenTypeArrayEnd, ""}}},
      {"# only a comment", {}},
      {"k // comment\n}", {{TokenTypeKey, "k"}, {TokenTypeObjectEnd, ""}}},
      {"a #", {{TokenTypeKey, "a"}}},
      {"a //", {{TokenTypeKey, "a"}}},
      {"include \"f.conf\"", {{TokenTypeInclude, "f.conf"}}},
      {"include\"f.conf\"", {{TokenTypeKey, "include"}, {TokenTypeKey, "f.conf"}}},
      {"includes = 1", {{TokenTypeKey, "includes"}, {TokenTypeAssign, ""}, {TokenTypeKey, "1"}}},
      {"include # c\n \"n\\tm\"", {{TokenTypeInclude, "n\tm"}}},
      // An unreadable name means no directive; the word is then a key.
      {"include \"\\q\"", {{TokenTypeKey, "include"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto tokens = keyTokens(c.text);
    // A case whose reading fails is judged only by its message; its wanted list is not compared.
    if (!tokens) {
      // Only the last case reaches the quoted key with its bad escape.
      EXPECT_EQ(tokens.error().message, "Unknown escape code: 113");
      continue;
    }
    const std::vector<Tok>& got = *tokens;
    // ASSERT_EQ returns from the whole test, so a size mismatch skips every remaining case as well
    // as the element checks that would index past the shorter list.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.want[i].type) << i;
      EXPECT_EQ(got[i].value, c.want[i].value) << i;
    }
  }
}

// The offset is the byte index of the stray character. In "a = 1\n$" the bytes a, space, =, space,
// 1 and the line feed fill 0 to 5, so the dollar sign is at 6.
TEST(PullNext, StrayCharacterNamesItsOffset) {
  for (auto [text, offset] : std::vector<std::pair<std::string, int>>{{"  ,", 2}, {"a = 1\n$", 6}, {"?", 0}}) {
    EXPECT_EQ(failure(keyTokens(text)), "unknown token, offset: " + std::to_string(offset)) << text;
  }
}

TEST(PullValue, ValueTokens) {
  struct Case {
    std::string text;
    TokenType type;
    std::string value;
    // Only the ${?...} form is expected to set isOptional; every other case keeps the default of
    // false.
    bool optional = false;
  };
  const std::vector<Case> cases = {
      {"foo.bar baz", TokenTypeLiteralValue, "foo.bar"},
      {"/opt/x", TokenTypeLiteralValue, "/opt/x"},
      {"b//c", TokenTypeLiteralValue, "b"},
      {"\"\"\"a\"\"\"\"", TokenTypeLiteralValue, "a\""},
      {"\"\"\"no \\n escapes\"\"\"", TokenTypeLiteralValue, "no \\n escapes"},
      {"\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"", TokenTypeLiteralValue, "a\"b\\c/d\b\f\n\r\t"},
      {"\"\\u00e9\\u20AC\"", TokenTypeLiteralValue, "\xC3\xA9\xE2\x82\xAC"},
      {"\"open to the end", TokenTypeLiteralValue, "open to the end"},
      {"\"  kept  \"", TokenTypeLiteralValue, "  kept  "},
      {"\"# not a comment\"", TokenTypeLiteralValue, "# not a comment"},
      {"${?a.b}", TokenTypeSubstitute, "a.b", true},
      {"${a}", TokenTypeSubstitute, "a", false},
      {"${a b}", TokenTypeSubstitute, "a", false},
      {"{", TokenTypeObjectStart, ""},
      {"[", TokenTypeArrayStart, ""},
      {"]", TokenTypeArrayEnd, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HoconTokenizer t(c.text);
    // ok records a failure and gives a default Token, so a failing read shows up as mismatches
    // below and does not end the test.
    Token tok = ok(t.PullValue());
    EXPECT_EQ(tok.tokenType, c.type);
    EXPECT_EQ(tok.value, c.value);
    EXPECT_EQ(tok.isOptional, c.optional);
  }
}

TEST(PullValue, FailuresCarryTheirMessages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\"a\\q\"", "Unknown escape code: 113"},
      {"\"a\\", "Unknown escape code: 0"},
      {"", "Expected value: Null literal, Array, Quoted Text, Unquoted Text, Triple quoted Text, Object or "
           "End of array"},
      {"=", "Expected value: Null literal, Array, Quoted Text, Unquoted Text, Triple quoted Text, Object or "
            "End of array"},
  };
  for (const auto& [text, message] : cases) {
    HoconTokenizer t(text);
    EXPECT_EQ(failure(t.PullValue()), message) << text;
  }
  for (std::string text : {"\"\\u12\"", "\"\\u12G4\"", "\"\\u"}) {
    HoconTokenizer t(text);
    EXPECT_NE(failure(t.PullValue()).find("four hexadecimal digits"), std::string::npos) << text;
  }
}

TEST(Whitespace, DecodesWholeCharacters) {
  struct Case {
    std::string text;
    bool whitespace;
  };
  const std::vector<Case> cases = {
      {"\xC2\xA0", true},       // U+00A0
      {"\xA0", false},          // a lone continuation byte
      {"\xC3\xA0", false},      // U+00E0, whose second byte is 0xA0
      {"\xE2\x81\xA0", true},   // U+2060
      {"\xEF\xBB\xBF", true},   // U+FEFF
      {"\xE2\x80\xA8", false},  // U+2028
      {"\xC2\x85", false},      // U+0085
      {"\x1C", false},
      {"\x0B", true},
      {"\xE3\x80\x80", true},  // U+3000
  };
  for (const auto& c : cases) {
    HoconTokenizer t(c.text);
    // Each text is exactly one character, so PullWhitespace must take all of its bytes when it is
    // whitespace and none of them when it is not. Eof therefore matches the flag; for the two
    // bytes C3 A0, the trailing A0 must not be taken on its own.
    EXPECT_EQ(t.IsWhitespace(), c.whitespace) << testing::PrintToString(c.text);
    t.PullWhitespace();
    EXPECT_EQ(t.Eof(), c.whitespace);
  }
}

// A Take longer than what is left gives an empty string and leaves Index at 0. At the end, TakeOne
// and Peek both give the zero character rather than failing.
TEST(Tokenizer, CharacterReaders) {
  HoconTokenizer t("abc");
  EXPECT_TRUE(t.Matches("ab"));
  EXPECT_FALSE(t.Matches("abcd"));
  EXPECT_EQ(t.Take(4), "");
  EXPECT_EQ(t.Index(), 0u);
  EXPECT_EQ(t.Take(2), "ab");
  EXPECT_EQ(t.TakeOne(), 'c');
  EXPECT_EQ(t.TakeOne(), '\0');
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.Peek(), '\0');
  EXPECT_TRUE(HoconTokenizer("\\n").IsNewline());
  EXPECT_FALSE(HoconTokenizer("\n").IsNewline());
}

}  // namespace
}  // namespace hocon
