// The one rule for which characters of untrusted text are unsafe to show as
// they are. Names, titles and rule texts come from the database, from the
// configuration files and from reports and members files that anyone with
// write access to their folder can shape; the run's log, brevant --check and
// every output of brevant-view show them. A character is unsafe when it could
// break a line, drive a terminal, or make a text display as another while it
// stays unseen:
//   controls: C0, DEL and C1                 U+0000..U+001F, U+007F..U+009F
//   the line and paragraph separators        U+2028, U+2029
//   invisible format characters (Unicode's general category Cf), among them
//     the bidirectional controls             U+202A..U+202E, U+2066..U+2069
//     the direction marks                    U+200E, U+200F, U+061C
//     the zero-width space, word joiner,     U+200B, U+2060, U+FEFF, U+00AD
//     byte order mark, soft hyphen
//     the tags                               U+E0001, U+E0020..U+E007F
//   each ill-formed sequence of UTF-8 bytes
// but not the zero-width non-joiner and joiner (U+200C, U+200D): they shape
// Persian, Arabic and Indic words and join emoji, and move no text.
//
// What is unsafe is decided here alone; each output writes an unsafe piece in
// its own escape form (the log's "\n", the terminal's "\x0a", JSON's
// "\u000a") and everything else as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace untrusted {

// One unsafe piece of a text: a code point, or the bytes of one ill-formed
// sequence (CodePoint -1).
struct Piece {
  std::string_view Bytes;
  int32_t CodePoint = -1;
};

// Whether a code point is unsafe by the rule above.
bool Unsafe(char32_t codePoint);

// How one output writes an unsafe piece.
using Form = void (*)(std::string& out, const Piece& piece);

// `text` appended to `out`, each unsafe piece as `form` writes it and the
// runs between them whole.
void Append(std::string& out, std::string_view text, Form form);
std::string Escape(std::string_view text, Form form);

// The backslash form the log and the terminal share: each byte of an ASCII
// control or of ill-formed UTF-8 as \xHH, any other code point as \uHHHH
// (\UHHHHHHHH above U+FFFF). For reading, not for decoding back: backslashes
// of the text are kept as they are.
void Backslash(std::string& out, const Piece& piece);

}  // namespace untrusted
