// The report file: its name and its writing.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "report/labels.h"
#include "report/report.h"
#include "settings/settings.h"

namespace report {

namespace {

// Reads errno when called, so it must run right after the failing system call.
std::string SysError(const std::string& op, const std::string& path) {
  return op + " " + path + ": " + std::strerror(errno);
}

void RandomBytes(unsigned char* buf, size_t n) {
  // A short or failed read falls back to std::random_device for the whole buffer, overwriting any
  // bytes getrandom did place.
  if (getrandom(buf, n, 0) == static_cast<ssize_t>(n)) return;
  std::random_device rd;
  for (size_t i = 0; i < n; ++i) buf[i] = static_cast<unsigned char>(rd());
}

// Creates a new file beside `path`, given to `owner`; the kernel applies the
// umask to `mode`.
errs::Result<std::pair<int, std::string>> CreateTemporary(const std::string& path, mode_t mode,
                                                          const std::optional<settings::Owner>& owner) {
  // O_EXCL makes open fail with EEXIST rather than reuse an existing name. Each retry draws a
  // fresh eight-hex-digit suffix, and after 100 clashes the call gives up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tmp = path + ".tmp-" + NewUUID().substr(0, 8);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      // If the ownership change fails, the new file is closed and removed so no stray temporary
      // stays behind.
      auto given = settings::GiveTo(fd, tmp, owner);
      if (given) return std::pair{fd, tmp};
      ::close(fd);
      ::unlink(tmp.c_str());
      return errs::Fail(given.error());
    }
    if (errno != EEXIST) return errs::Fail(errs::Plain(SysError("open", tmp)));
  }
  return errs::Fail(errs::Plain("open " + path + ": no free temporary name"));
}

}  // namespace

// Sixteen random bytes printed as 36 characters in 8-4-4-4-12 groups, with the dashes placed
// before bytes 4, 6, 8 and 10.
std::string NewUUID() {
  unsigned char b[16];
  RandomBytes(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0x0F];
  }
  return out;
}

std::string FileName(const settings::Files& files, const scope::Window& window) {
  // The first five characters are hex digits, since the first dash sits at index 8. They vary the
  // name between runs over the same window.
  return files.Report(scope::ToDate(window.From), scope::ToDate(window.To), NewUUID().substr(0, 5));
}

FileOut::FileOut(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

// After a write error every later Append is dropped, and Flush reports that error. Text that would
// overflow the buffer drains it first. Text as long as the buffer or longer skips it and goes
// straight to the file.
void FileOut::Append(std::string_view text) {
  if (failed_) return;
  if (buffer_.size() + text.size() > kBufferBytes) Drain();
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
  // Loops because write may take fewer bytes than asked. EINTR retries; any other error is kept as
  // the failure and ends the loop.
  while (!text.empty() && !failed_) {
    ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = errs::Plain(SysError("write", name_));
    else text.remove_prefix(static_cast<size_t>(n));
  }
}

errs::Result<void> FileOut::Flush() {
  if (!failed_) Drain();
  if (failed_) return errs::Fail(*failed_);
  return {};
}

errs::Result<void> WriteFileWith(const std::string& path, mode_t mode,
                                 const std::optional<settings::Owner>& owner,
                                 const std::function<void(FileOut&)>& fill) {
  auto created = CreateTemporary(path, mode, owner);
  if (!created) return errs::Fail(created.error());
  auto [fd, tmp] = *created;
  FileOut out(fd, tmp);
  fill(out);
  auto written = out.Flush();
  // On disk before it takes its name, so a crash leaves no torn file.
  if (written && ::fsync(fd) != 0) written = errs::Fail(errs::Plain(SysError("sync", tmp)));
  // The descriptor is always closed. A close error is reported only when no earlier step failed,
  // so the first error wins.
  if (::close(fd) != 0 && written) written = errs::Fail(errs::Plain(SysError("close", tmp)));
  // rename replaces any file at path in one step, so readers see either the old file or the
  // complete new one.
  if (written && ::rename(tmp.c_str(), path.c_str()) != 0) {
    written = errs::Fail(errs::Plain("rename " + tmp + " " + path + ": " + std::strerror(errno)));
  }
  // Any failure removes the temporary file, and the file at path is left as it was.
  if (!written) ::unlink(tmp.c_str());
  return written;
}

errs::Result<void> WriteFile(const std::string& path, std::string_view text,
                             const std::optional<settings::Owner>& owner) {
  // Written as 0644 before the umask.
  return WriteFileWith(path, 0644, owner, [text](FileOut& out) { out.Append(text); });
}

errs::Result<std::string> Write(const Inputs& in, logging::Logger& log) {
  return WriteAt(in, log, FileName(in.conf.Files, in.window));
}

errs::Result<std::string> WriteAt(const Inputs& in, logging::Logger& log, const std::string& path) {
  log.Info("Generating report");
  // Encoding happens before any file is created, so a report that cannot be encoded leaves nothing
  // on disk.
  document::Report report = Generate(in, log);
  auto text = Encode(report);
  if (!text) {
    return errs::Fail(
        errs::Fatal(errs::GetError(labels::kMain, "Could not marshal the report to JSON", text.error())));
  }
  // The run record and the members file go first: a report on disk always
  // has its run record beside it, and its members file (unless the setting
  // turns it off).
  const std::string record = document::RunRecordFileName(path);
  const document::RunRecord made = MakeRunRecord(in);
  WarnSilentSources(made, log);
  const std::optional<settings::Owner>& owner = in.conf.Files.owner;
  auto recorded = WriteFileWith(record, 0644, owner, [&made](FileOut& out) {
    document::WriteRunRecord(made, [&out](std::string_view text) { out.Append(text); });
  });
  if (!recorded) {
    return errs::Fail(errs::Fatal(errs::GetError(labels::kMain, "Could not write the run record", recorded.error())));
  }
  std::optional<std::string> members;
  if (in.conf.Environment.MembersFile) {
    members = MembersFileName(path);
    // Written as 0600 before the umask, unlike the 0644 of the run record and the report.
    auto ok = WriteFileWith(*members, 0600, owner, [&in](FileOut& out) {
      WriteMembers(in.users, in.assets, in.poi, [&out](std::string_view text) { out.Append(text); });
    });
    if (!ok) {
      ::unlink(record.c_str());
      return errs::Fail(errs::Fatal(errs::GetError(labels::kMain, "Could not write the members file", ok.error())));
    }
  }
  // On failure the members file and the run record are removed too.
  if (auto ok = WriteFile(path, *text, owner); !ok) {
    if (members) ::unlink(members->c_str());
    ::unlink(record.c_str());
    return errs::Fail(errs::Fatal(
        errs::GetError(labels::kMain, "Could not write the report JSON to the output file", ok.error())));
  }
  log.Info("Run record written to " + record);
  if (members) log.Info("Members file written to " + *members);
  // The one line a person running the program looks for.
  log.Info("Report written to " + path);
  return path;
}

}  // namespace report
