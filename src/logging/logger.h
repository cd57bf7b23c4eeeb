// The run's levelled logger. Lines look like
//   2024-03-05 14:07:09 [INFO] text
// and go to standard error until the run's set-up sends them elsewhere. Each
// message is exactly one line, whatever it holds (see OneLine).
#pragma once

#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace logging {

// Most to least severe; a line is written when its level is at or above the
// threshold.
enum class Level { Panic, Fatal, Error, Warning, Info, Debug, Trace };

// "PANI", "FATA", "ERRO", "WARN", "INFO", "DEBU", "TRAC".
std::string_view LevelName(Level level);

// `text` made safe to write as one log line. Titles, names and rule texts from
// the database and the configuration files reach log messages, and a line
// break among them would let them forge whole lines of their own, a
// bidirectional control make a line read as another. What is unsafe is the
// one rule of untrusted/untrusted.h; the log writes it as
//   line feed, carriage return, tab        \n  \r  \t
//   other C0 controls and DEL              \x00 .. \x1f, \x7f
//   each byte of ill-formed UTF-8          \xHH
//   any other unsafe code point            \u0080 .. \u009f, \u2028, \u202e, ...
//                                          (\U000e0001 above U+FFFF)
// Everything else is kept as it is, valid UTF-8 and backslashes included, so
// the escapes are for reading, not for decoding back.
std::string OneLine(std::string_view text);

// The line for `text` at `level`, stamped with the local time `epochSeconds`,
// ending in a line feed: `text` is written as OneLine gives it.
std::string FormatLine(Level level, long long epochSeconds, std::string_view text);

class Logger {
 public:
  Logger();  // standard error, threshold info
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void SetLevel(Level level) { threshold_ = level; }
  Level level() const { return threshold_; }
  bool Enabled(Level level) const { return level <= threshold_; }

  // Every later line goes to standard output and then to the file, which is
  // opened for appending (created 0666 less the umask). On failure returns the
  // system's error text and keeps the outputs as they were. With `created`,
  // a file this open creates is handed to it before any line is written (the
  // run gives it to the home folder's owner), and only such a file: its error
  // text fails the open.
  std::string OpenStdoutAndFile(const std::string& path,
                                const std::function<std::string(int fd)>& created = {});
  // Lines go to these streams only, in order (tests capture with memstreams).
  void SetOutputs(std::vector<std::FILE*> outputs);
  // Lines also go into `sink` (tests).
  void CaptureTo(std::string* sink) { capture_ = sink; }
  // Every line written also goes to `listener` as its level and text, without
  // the layout (the configuration check turns warnings into findings).
  void Listen(std::function<void(Level, std::string_view)> listener) {
    listener_ = std::move(listener);
  }

  void Log(Level level, std::string_view text);
  void Fatal(std::string_view text) { Log(Level::Fatal, text); }
  void Warn(std::string_view text) { Log(Level::Warning, text); }
  void Info(std::string_view text) { Log(Level::Info, text); }
  void Debug(std::string_view text) { Log(Level::Debug, text); }

  template <class... Args>
  void Debugf(fmt::format_string<Args...> f, Args&&... args) {
    if (Enabled(Level::Debug)) Log(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
  }
  template <class... Args>
  void Infof(fmt::format_string<Args...> f, Args&&... args) {
    if (Enabled(Level::Info)) Log(Level::Info, fmt::format(f, std::forward<Args>(args)...));
  }

 private:
  Level threshold_ = Level::Info;
  std::vector<std::FILE*> outputs_;
  std::FILE* file_ = nullptr;  // owned, when logging to a file
  std::string* capture_ = nullptr;
  std::function<void(Level, std::string_view)> listener_;
};

}  // namespace logging
