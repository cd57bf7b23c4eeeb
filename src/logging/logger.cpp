#include "logging/logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <utility>

#include "untrusted/untrusted.h"

namespace logging {

std::string_view LevelName(Level level) {
  switch (level) {
    case Level::Panic: return "PANI";
    case Level::Fatal: return "FATA";
    case Level::Error: return "ERRO";
    case Level::Warning: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBU";
    case Level::Trace: return "TRAC";
  }
  return "UNKN";
}

namespace {

// The log's escape form: the three controls a line most often carries by
// their short names, every other unsafe piece in the shared backslash form.
void LogForm(std::string& out, const untrusted::Piece& piece) {
  switch (piece.CodePoint) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: untrusted::Backslash(out, piece);
  }
}

void AppendOneLine(std::string& out, std::string_view text) { untrusted::Append(out, text, LogForm); }

}  // namespace

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendOneLine(out, text);
  return out;
}

std::string FormatLine(Level level, long long epochSeconds, std::string_view text) {
  std::time_t t = static_cast<std::time_t>(epochSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::string line;
  line.reserve(text.size() + 32);
  line += stamp;
  line += " [";
  line += LevelName(level);
  line += "] ";
  AppendOneLine(line, text);
  line += '\n';
  return line;
}

Logger::Logger() : outputs_{stderr} {
  // A reader that went away (brevant | head) must not end the run: the write
  // fails, the line is reported on standard error and the work goes on.
  std::signal(SIGPIPE, SIG_IGN);
}

Logger::~Logger() {
  if (file_) std::fclose(file_);
}

namespace {

// The file at `path` opened for appending, created when it is not there;
// whether this open created it. Told apart by O_EXCL, which also never
// follows a link: what is handed on as created is a new file.
std::pair<int, bool> OpenForAppending(const std::string& path, bool tell) {
  constexpr int kFlags = O_RDWR | O_APPEND | O_CLOEXEC;
  if (!tell) return {::open(path.c_str(), kFlags | O_CREAT, 0666), false};
  for (int attempt = 0; attempt < 10; ++attempt) {
    int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0 || errno != EEXIST) return {fd, fd >= 0};
    fd = ::open(path.c_str(), kFlags);
    // Removed between the two opens: try again.
    if (fd >= 0 || errno != ENOENT) return {fd, false};
  }
  return {-1, false};
}

}  // namespace

std::string Logger::OpenStdoutAndFile(const std::string& path,
                                      const std::function<std::string(int fd)>& created) {
  auto [fd, made] = OpenForAppending(path, static_cast<bool>(created));
  if (fd < 0) return "open " + path + ": " + std::strerror(errno);
  if (made) {
    if (std::string err = created(fd); !err.empty()) {
      ::close(fd);
      return err;
    }
  }
  std::FILE* f = ::fdopen(fd, "a");
  if (!f) {
    std::string why = std::strerror(errno);
    ::close(fd);
    return "open " + path + ": " + why;
  }
  if (file_) std::fclose(file_);
  file_ = f;
  outputs_ = {stdout, file_};
  return "";
}

void Logger::SetOutputs(std::vector<std::FILE*> outputs) { outputs_ = std::move(outputs); }

void Logger::Log(Level level, std::string_view text) {
  if (!Enabled(level)) return;
  if (listener_) listener_(level, text);
  std::string line = FormatLine(level, static_cast<long long>(std::time(nullptr)), text);
  if (capture_) *capture_ += line;
  for (std::FILE* out : outputs_) {
    // Flushed line by line so that a fatal line is on disk before the exit.
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0) {
      std::fprintf(stderr, "Failed to write to log, %s\n", std::strerror(errno));
    }
  }
}

}  // namespace logging
