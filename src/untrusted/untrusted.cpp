/*
 * Copies UTF-8 text while handing each unsafe code point (C0 and C1 controls, DEL, line and
 * paragraph separators, format characters) and each malformed byte sequence to a caller-given
 * Form. Append decodes with ICU's U8_NEXT and appends each run of kept text in one piece before
 * calling the form; Escape runs it into a new string. Backslash is a Form that writes hex escapes.
 */
#include "untrusted/untrusted.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace untrusted {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& out, uint32_t value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

bool Unsafe(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint < 0x7F) return false;  // most of every text
  if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F)) return true;
  if (codePoint == 0x2028 || codePoint == 0x2029) return true;
  // Zero-width non-joiner and joiner are kept although they are format characters.
  if (codePoint == 0x200C || codePoint == 0x200D) return false;
  return u_charType(static_cast<UChar32>(codePoint)) == U_FORMAT_CHAR;
}

void Append(std::string& out, std::string_view text, Form form) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  // The macro takes any integer type: a 64-bit offset reads texts of any size.
  const int64_t length = static_cast<int64_t>(text.size());
  int64_t kept = 0;  // where the text not yet appended starts: runs go whole
  for (int64_t i = 0; i < length;) {
    const int64_t start = i;
    UChar32 cp;
    U8_NEXT(s, i, length, cp);
    // A malformed sequence gives cp < 0 and is always handed to the form, with its raw bytes and
    // CodePoint -1.
    if (cp >= 0 && !Unsafe(static_cast<char32_t>(cp))) continue;
    out.append(text.substr(kept, start - kept));
    kept = i;
    form(out, Piece{text.substr(start, i - start), cp < 0 ? -1 : cp});
  }
  out.append(text.substr(kept));
}

std::string Escape(std::string_view text, Form form) {
  std::string out;
  out.reserve(text.size());
  Append(out, text, form);
  return out;
}

void Backslash(std::string& out, const Piece& piece) {
  // Malformed pieces (-1) land here too, each byte written as \xHH.
  if (piece.CodePoint < 0x80) {
    for (char b : piece.Bytes) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(b), 2);
    }
  } else if (piece.CodePoint <= 0xFFFF) {
    out += "\\u";
    AppendHex(out, static_cast<uint32_t>(piece.CodePoint), 4);
  } else {
    out += "\\U";
    AppendHex(out, static_cast<uint32_t>(piece.CodePoint), 8);
  }
}

}  // namespace untrusted
