// The one rule for unsafe characters, and the backslash form the log and the
// terminal share.
#include "untrusted/untrusted.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace untrusted {
namespace {

// Each case pairs a code point with the expected verdict; what names it in a failure message.
TEST(Unsafe, ControlsSeparatorsAndInvisibleFormatCharacters) {
  struct Case {
    char32_t codePoint;
    bool unsafe;
    const char* what;
  } cases[] = {
      {U'a', false, "a letter"},
      {U' ', false, "a blank"},
      {U'~', false, "the last printable ASCII"},
      {0x00, true, "NUL"},
      {U'\n', true, "line feed"},
      {0x1B, true, "escape"},
      {0x7F, true, "DEL"},
      {0x85, true, "next line (C1)"},
      {0x9B, true, "CSI (C1)"},
      {0x9F, true, "the last C1 control"},
      {0xA0, false, "no-break space"},
      {0xE9, false, "e acute"},
      {0x2028, true, "line separator"},
      {0x2029, true, "paragraph separator"},
      {0x202A, true, "left-to-right embedding"},
      {0x202E, true, "right-to-left override"},
      {0x2066, true, "left-to-right isolate"},
      {0x2069, true, "pop directional isolate"},
      {0x200E, true, "left-to-right mark"},
      {0x200F, true, "right-to-left mark"},
      {0x061C, true, "Arabic letter mark"},
      {0x200B, true, "zero-width space"},
      {0x2060, true, "word joiner"},
      {0xFEFF, true, "byte order mark"},
      {0x00AD, true, "soft hyphen"},
      {0xE0001, true, "language tag"},
      {0xE0041, true, "tag latin capital A"},
      // They shape words and join emoji, and move no text.
      {0x200C, false, "zero-width non-joiner"},
      {0x200D, false, "zero-width joiner"},
      {0x05D0, false, "Hebrew alef: right to left, but a letter"},
      {0x2013, false, "en dash"},
      {0x1F600, false, "an emoji"},
  };
  // All cases run even after one fails, and each failure names its case.
  for (const Case& c : cases) EXPECT_EQ(Unsafe(c.codePoint), c.unsafe) << c.what;
}

// A form that names what it was given, to see the pieces the scan cuts.
void Mark(std::string& out, const Piece& piece) {
  // The code point in decimal, then the piece's byte count: a line feed becomes "<10:1>", and an
  // ill-formed byte "<-1:1>".
  out += "<" + std::to_string(piece.CodePoint) + ":" + std::to_string(piece.Bytes.size()) + ">";
}

TEST(Append, HandsEachUnsafePieceToTheFormAndKeepsTheRest) {
  struct Case {
    std::string text;
    std::string written;
  } cases[] = {
      {"", ""},
      {"plain DOMAIN\\user", "plain DOMAIN\\user"},
      {"a\nb", "a<10:1>b"},
      {"\xe2\x80\xae" "evil", "<8238:3>evil"},
      {"gpj.\xe2\x81\xa6" "exe", "gpj.<8294:3>exe"},
      {"tag\xf3\xa0\x81\x81", "tag<917569:4>"},
      {"caf\xc3\xa9 \xe2\x80\x8d", "caf\xc3\xa9 \xe2\x80\x8d"},
      // Ill-formed UTF-8: one piece per ill-formed sequence, CodePoint -1.
      {"\xff", "<-1:1>"},
      {"cut \xe2\x82", "cut <-1:2>"},
      {"\xc0\x8a", "<-1:1><-1:1>"},
      {"\xed\xa0\x80", "<-1:1><-1:1><-1:1>"},
  };
  for (const Case& c : cases) {
    // out starts non-empty to check that Append adds after existing text instead of replacing it.
    std::string out = "kept:";
    Append(out, c.text, Mark);
    EXPECT_EQ(out, "kept:" + c.written) << c.written;
    // Escape must give the same text that Append writes onto an empty string.
    EXPECT_EQ(Escape(c.text, Mark), c.written);
  }
}

TEST(Backslash, BytesOfAsciiControlsAndIllFormedUtf8AsHexOthersAsCodePoints) {
  struct Case {
    std::string text;
    std::string written;
  } cases[] = {
      {"\x1b[2J", "\\x1b[2J"},
      {"a\r\nb", "a\\x0d\\x0ab"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b" "2J", "\\u009b2J"},
      {"\xe2\x80\xae" "txt.exe", "\\u202etxt.exe"},
      {"\xe2\x80\xa8", "\\u2028"},
      {"\xef\xbb\xbf" "bom", "\\ufeffbom"},
      {"\xf3\xa0\x80\x81", "\\U000e0001"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xe2\x82" "x", "\\xe2\\x82x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Escape(c.text, Backslash), c.written) << c.written;
}

}  // namespace
}  // namespace untrusted
