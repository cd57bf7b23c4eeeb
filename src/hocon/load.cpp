// Loading configuration files and texts.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "hocon/config.h"
#include "hocon/parser.h"

namespace hocon {

Result<std::string> TryReadFile(const std::string& filename) {
  // The file closes through fclose on every return path, including the error returns.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(filename.c_str(), "rb"), &std::fclose);
  if (!f) return Error{"open " + filename + ": " + std::strerror(errno)};
  std::string text;
  // Sized up front, so that a large file is not copied as the text grows.
  struct stat st;
  // Space is reserved only for a regular file that reports a positive size. If fstat fails,
  // reading goes ahead anyway.
  if (::fstat(::fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    text.reserve(static_cast<size_t>(st.st_size));
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
  if (std::ferror(f.get())) return Error{"read " + filename + ": " + std::strerror(errno)};
  return text;
}

Result<std::string> defaultIncludeCallback(const std::string& filename) { return TryReadFile(filename); }

Result<Config> TryParseString(const std::string& text, IncludeHandler handler) {
  // Without a handler, an include is read as a file path.
  if (!handler) handler = defaultIncludeCallback;
  auto doc = std::make_shared<Document>();
  auto root = Parse(*doc, text, handler);
  if (!root) return root.error();
  // The Config takes shared ownership of the document, which keeps the tree's memory alive after
  // this call.
  return Config(*root, std::move(doc));
}

Result<Config> TryLoadConfig(const std::string& filename) {
  auto text = TryReadFile(filename);
  if (!text) return text.error();
  return TryParseString(*text, defaultIncludeCallback);
}

std::string ReadFile(const std::string& filename) {
  auto r = TryReadFile(filename);
  // The throwing variants report the same error as the Try versions through ThrowFailure.
  if (!r) ThrowFailure(r.error());
  return std::move(*r);
}

Config LoadConfig(const std::string& filename) {
  auto r = TryLoadConfig(filename);
  if (!r) ThrowFailure(r.error());
  return std::move(*r);
}

Config ParseString(const std::string& text, IncludeHandler handler) {
  auto r = TryParseString(text, std::move(handler));
  if (!r) ThrowFailure(r.error());
  return std::move(*r);
}

}  // namespace hocon
