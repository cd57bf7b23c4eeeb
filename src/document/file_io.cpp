#include "document/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace document {

errs::Expected<std::string, std::string> ReadWholeFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return errs::Fail(std::strerror(errno));
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
  if (std::ferror(f.get())) return errs::Fail(std::strerror(errno));
  return text;
}

}  // namespace document
