// The report's JSON text: one member or element per line, no indentation,
// and the escapes its texts take. The members file writes its texts
// well-formed by the same rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace document::json {

// The shortest decimal text that reads back as the same double: plain digits
// from 1e-6 up to 1e21, a compact exponent outside ("1e-7", "1e+21"); none
// for NaN and the infinities.
std::optional<std::string> FormatFloat(double v);

// `s` in double quotes with the report's escapes; each byte that does not
// begin a valid UTF-8 sequence becomes \ufffd.
void AppendQuoted(std::string& out, std::string_view s);

// `s` as the report writes it, unescaped: each byte that does not begin a
// valid UTF-8 sequence becomes U+FFFD. Gives `s` itself when it is valid.
std::string WellFormed(std::string_view s);
bool IsWellFormed(std::string_view s);

// Writes values in order, putting the separators and line breaks itself:
// a break after each opening bracket of a non-empty container, after each
// comma and before each closing bracket of a non-empty container.
class Writer {
 public:
  void OpenObject() { Open('{', false); }
  void CloseObject() { Close('}'); }
  void OpenArray() { Open('[', true); }
  void CloseArray() { Close(']'); }
  void Key(std::string_view key);
  void String(std::string_view s);
  void Int(int64_t v);
  void Float(double v);
  void Bool(bool v);

  // The first value that could not be encoded, if any.
  const std::optional<std::string>& error() const { return error_; }
  std::string& text() { return out_; }

 private:
  struct Level {
    bool array;
    bool empty = true;
  };
  void Open(char bracket, bool array);
  void Close(char bracket);
  void BeforeMember();
  void BeforeValue();

  std::string out_;
  std::vector<Level> levels_;
  std::optional<std::string> error_;
};

}  // namespace document::json
