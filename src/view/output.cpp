// The atomic write of brevant-view -o.
#include "view/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fmt/core.h>

namespace view {

namespace {

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    text.remove_prefix(size_t(n));
  }
  return true;
}

}  // namespace

errs::Expected<void, std::string> WriteAtomically(const std::string& path, std::string_view text) {
  const std::filesystem::path target(path);
  // Hidden and in the same folder, so that the rename stays on one file system.
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  auto failure = [&](int error) {
    return errs::Fail(fmt::format("{}: cannot write: {}", path, std::strerror(error)));
  };
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return failure(errno);
  int error = 0;
  if (!WriteAll(fd, text) || ::fchmod(fd, CreationMode()) != 0 || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(name.data(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(name.data());
    return failure(error);
  }
  return {};
}

}  // namespace view
