// Reading a file whole, and writing one atomically: the one way the run
// writes its report, members file and run record and brevant-view writes a
// page or a summary with -o, so that a reader (brevant-view, a web server, a
// mail job) sees the old file or the new one, never a part.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "errs/expected.h"

namespace document {

// The whole file, or the system's reason (a directory opens but does not
// read): "No such file or directory".
errs::Expected<std::string, std::string> ReadWholeFile(const std::string& path);

// Why a write did not go through: the step that failed, on which file, and
// the system's reason. Each program words it its own way.
struct WriteFailure {
  std::string Step;    // "open", "write", "sync", "close" or "rename"
  std::string File;    // the temporary file; for "rename", it and the path
  std::string Reason;  // "No space left on device"

  // "write /x/.brevant-a-b-c.json.1f2e3d4c: No space left on device".
  std::string Text() const;
};

// An account and group a file is given.
struct FileOwner {
  uid_t uid = 0;
  gid_t gid = 0;

  friend bool operator==(const FileOwner&, const FileOwner&) = default;
};

// Gives the file just created at `fd` (named `path` in the failure) to
// `owner`; none: nothing to do. Only ever a file this process created, never
// one that was there: a name may be a link its folder's owner made.
// "chown /x/f to 1000:1000: Operation not permitted".
errs::Expected<void, WriteFailure> GiveTo(int fd, const std::string& path, const std::optional<FileOwner>& owner);

// Text written to a file descriptor in large pieces. The first failure is
// kept and later text dropped.
class FileOut {
 public:
  FileOut(int fd, std::string name);
  void Append(std::string_view text);
  // Writes what is buffered; the first failure, if any.
  errs::Expected<void, WriteFailure> Flush();

 private:
  static constexpr size_t kBufferBytes = 1 << 16;
  void Drain();
  void Put(std::string_view text);
  int fd_;
  std::string name_;
  std::string buffer_;
  std::optional<WriteFailure> failed_;
};

// Writes what `fill` appends to `path`: into a new hidden file beside it
// (".NAME.xxxxxxxx", created with `mode` less the process's file-creation
// mask and given to `owner` when there is one), flushed to disk, then
// renamed onto it, so `path` never holds a partial file. On failure `path`
// is left as it was and the temporary file is removed.
errs::Expected<void, WriteFailure> WriteAtomically(const std::string& path, mode_t mode,
                                                   const std::optional<FileOwner>& owner,
                                                   const std::function<void(FileOut&)>& fill);
// `text` whole.
errs::Expected<void, WriteFailure> WriteAtomically(const std::string& path, mode_t mode,
                                                   const std::optional<FileOwner>& owner, std::string_view text);

}  // namespace document
