// Keeping the URL's credentials out of every text the driver hands us.
#include <algorithm>
#include <string>
#include <vector>

#include "db/client.h"

namespace db {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    int hi = -1, lo = -1;
    if (s[i] == '%' && i + 2 < s.size() && (hi = HexDigit(s[i + 1])) >= 0 &&
        (lo = HexDigit(s[i + 2])) >= 0) {
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

void RemoveAll(std::string& text, const std::string& piece, const std::string& keep = "") {
  if (piece.empty()) return;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
    text.replace(at, piece.size(), keep);
    at += keep.size();
  }
}

}  // namespace

std::string UserInfo(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return "";
  size_t start = scheme + 3;
  // The last "@" ends the user information: an unescaped "@" in a password
  // puts earlier ones inside it.
  size_t at = url.rfind('@');
  if (at == std::string::npos || at < start) return "";
  return url.substr(start, at - start);
}

std::string ScrubUserInfo(std::string text, const std::string& userInfo) {
  if (userInfo.empty()) return text;
  // Whole forms first, so that the pieces below never leave a remainder.
  std::vector<std::string> whole{userInfo, PercentDecode(userInfo)};
  size_t colon = userInfo.find(':');
  if (colon != std::string::npos && colon + 1 < userInfo.size()) {
    std::string password = userInfo.substr(colon + 1);
    whole.push_back(password);
    whole.push_back(PercentDecode(password));
  }
  std::sort(whole.begin(), whole.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const auto& piece : whole) RemoveAll(text, piece);
  // A driver that splits at an earlier "@" quotes the rest of the user
  // information as part of the host list, right before the real "@".
  for (size_t at = userInfo.find('@'); at != std::string::npos; at = userInfo.find('@', at + 1)) {
    RemoveAll(text, userInfo.substr(at + 1) + "@", "@");
    RemoveAll(text, userInfo.substr(0, at) + "@", "@");
  }
  return text;
}

}  // namespace db
