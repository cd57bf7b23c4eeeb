/*
 * Reads files whole through stdio and writes them atomically through POSIX calls. WriteAtomically
 * creates a uniquely named temporary file beside the target and lets the caller fill it through a
 * FileOut. It then flushes, syncs, closes and renames the file. FileOut buffers appends and keeps
 * the first write error, which comes out only at Flush. Each step's errno becomes a WriteFailure
 * that names the step and the file.
 */
#include "document/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#include <fmt/core.h>

namespace document {

namespace {

// The failure of the system call just made, by its errno.
WriteFailure Failed(const char* step, const std::string& file) {
  // errno is saved at once, before strerror or any other call can change it.
  const int error = errno;
  return WriteFailure{step, file, std::strerror(error)};
}

// Creates a new file beside `path`, hidden and in the same folder so that
// the rename stays on one file system, given to `owner`; the kernel applies
// the umask to `mode`.
errs::Expected<std::pair<int, std::string>, WriteFailure> CreateTemporary(const std::string& path, mode_t mode,
                                                                          const std::optional<FileOwner>& owner) {
  const std::filesystem::path target(path);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tmp =
        (target.parent_path() / fmt::format(".{}.{:08x}", target.filename().string(), random())).string();
    // O_EXCL makes the open fail with EEXIST instead of reusing or following an existing name, so
    // the file is always new.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      // Ownership is set through the descriptor right after creation; if that fails, the new file
      // is closed and removed so nothing is left behind.
      auto given = GiveTo(fd, tmp, owner);
      if (given) return std::pair{fd, tmp};
      ::close(fd);
      ::unlink(tmp.c_str());
      return errs::Fail(given.error());
    }
    // Only a name clash tries again; any other open error ends the search at once.
    if (errno != EEXIST) return errs::Fail(Failed("open", tmp));
  }
  return errs::Fail(WriteFailure{"open", path, "no free temporary name"});
}

}  // namespace

errs::Expected<std::string, std::string> ReadWholeFile(const std::string& path) {
  // The unique_ptr with fclose closes the file on every return path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) return errs::Fail(std::strerror(errno));
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) text.append(buf, n);
  // fread gives 0 both at end of file and on error, and ferror tells the two apart.
  if (std::ferror(f.get())) return errs::Fail(std::strerror(errno));
  return text;
}

std::string WriteFailure::Text() const { return Step + " " + File + ": " + Reason; }

errs::Expected<void, WriteFailure> GiveTo(int fd, const std::string& path, const std::optional<FileOwner>& owner) {
  if (!owner || ::fchown(fd, owner->uid, owner->gid) == 0) return {};
  const WriteFailure failed = Failed("chown", path);
  // Keeps the reason from Failed but rewrites the file to carry the uid and gid asked for.
  return errs::Fail(WriteFailure{failed.Step, fmt::format("{} to {}:{}", path, owner->uid, owner->gid), failed.Reason});
}

FileOut::FileOut(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

void FileOut::Append(std::string_view text) {
  // After the first failure every later append is dropped.
  if (failed_) return;
  // The buffer is drained before it would overflow, so text reaches the file in the order it was
  // appended.
  if (buffer_.size() + text.size() > kBufferBytes) Drain();
  // Text of 64 KiB or more goes straight to the descriptor rather than through the buffer.
  if (text.size() >= kBufferBytes) {
    Put(text);
  } else {
    buffer_.append(text);
  }
}

void FileOut::Drain() {
  Put(buffer_);
  buffer_.clear();
}

void FileOut::Put(std::string_view text) {
  // Loops because write may take only part of the text, and each pass drops what was written.
  while (!text.empty() && !failed_) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    // A write interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes gives no errno, so EIO is set for Failed to record instead of looping.
    if (n == 0) errno = EIO;
    if (n <= 0) failed_ = Failed("write", name_);
    else text.remove_prefix(static_cast<size_t>(n));
  }
}

errs::Expected<void, WriteFailure> FileOut::Flush() {
  // Once a write has failed, draining is skipped and the stored failure is returned.
  if (!failed_) Drain();
  if (failed_) return errs::Fail(*failed_);
  return {};
}

errs::Expected<void, WriteFailure> WriteAtomically(const std::string& path, mode_t mode,
                                                   const std::optional<FileOwner>& owner,
                                                   const std::function<void(FileOut&)>& fill) {
  auto created = CreateTemporary(path, mode, owner);
  if (!created) return errs::Fail(created.error());
  const auto [fd, tmp] = *created;
  FileOut out(fd, tmp);
  // `fill` has no result of its own; its write errors are kept in `out` and surface at Flush.
  fill(out);
  auto written = out.Flush();
  // On disk before it takes its name, so a crash leaves no torn file.
  if (written && ::fsync(fd) != 0) written = errs::Fail(Failed("sync", tmp));
  // The descriptor is closed even after an earlier failure, but a close error is recorded only
  // when nothing failed before, so the first cause is kept.
  if (::close(fd) != 0 && written) written = errs::Fail(Failed("close", tmp));
  if (written && ::rename(tmp.c_str(), path.c_str()) != 0) {
    const WriteFailure failed = Failed("rename", tmp);
    // The rename failure names both files, the temporary first and then the target.
    written = errs::Fail(WriteFailure{failed.Step, tmp + " " + path, failed.Reason});
  }
  if (!written) ::unlink(tmp.c_str());
  return written;
}

errs::Expected<void, WriteFailure> WriteAtomically(const std::string& path, mode_t mode,
                                                   const std::optional<FileOwner>& owner, std::string_view text) {
  // Text of 64 KiB or more is written directly by Append, so it is never copied into the buffer.
  return WriteAtomically(path, mode, owner, [text](FileOut& out) { out.Append(text); });
}

}  // namespace document
