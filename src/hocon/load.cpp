// Loading configuration files and texts.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "hocon/config.h"
#include "hocon/error.h"

namespace hocon {

std::string ReadFile(const std::string& filename) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(filename.c_str(), "rb"), &std::fclose);
  if (!f) throw hocon::Error("open " + filename + ": " + std::strerror(errno));
  std::string text;
  // Sized up front, so that a large file is not copied as the text grows.
  struct stat st;
  if (::fstat(::fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    text.reserve(static_cast<size_t>(st.st_size));
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
  if (std::ferror(f.get())) throw hocon::Error("read " + filename + ": " + std::strerror(errno));
  return text;
}

hocon::HoconRoot defaultIncludeCallback(const std::string& filename) {
  const std::string text = ReadFile(filename);
  return hocon::Parse(text, defaultIncludeCallback);
}

Config ParseString(const std::string& text, hocon::IncludeCallback callback) {
  if (!callback) callback = defaultIncludeCallback;
  hocon::HoconRoot root = hocon::Parse(text, std::move(callback));
  if (!root.value) throw hocon::Error("The root value cannot be null.");
  return NewConfigFromRoot(root);
}

Config LoadConfig(const std::string& filename) { return ParseString(ReadFile(filename), defaultIncludeCallback); }

Config NewConfigFromRoot(const hocon::HoconRoot& root) {
  return Config(root.value, root.substitutions, root.arena);
}

}  // namespace hocon
