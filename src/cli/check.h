// The pieces of the configuration check, declared for the check and its tests.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/findings.h"
#include "cli/mistakes.h"
#include "logging/logger.h"
#include "settings/settings.h"

namespace cli {

// Gathers findings from the lines the loaders log. A line is put down to the
// file it names, else to the file the stage is reading: the one given to
// Stage, or the last one a progress line named.
class Collector {
 public:
  explicit Collector(settings::Files files);
  Collector(const Collector&) = delete;
  Collector& operator=(const Collector&) = delete;

  // The logger to hand the loaders; it writes nowhere.
  logging::Logger& log() { return log_; }
  const settings::Files& files() const { return files_; }
  const std::vector<Finding>& findings() const { return findings_; }
  // The findings from the `from`th on, to name what they are about.
  std::span<Finding> Since(size_t from) { return std::span(findings_).subspan(from); }

  void Stage(const std::string& file);
  // Lines logged from now on are about this configured population; nullopt:
  // about none.
  void AboutPopulation(std::optional<PopulationName> p) { population_ = std::move(p); }
  void Add(Finding f);
  // A stage's fatal message.
  void Stop(const std::string& text);
  // The reader's exception, which would abort the run ("panic: " and the
  // message, as the run prints it).
  void Aborted(const std::string& readerMessage);
  void NotChecked(const std::string& file, const std::string& why);

 private:
  void OnLine(logging::Level level, std::string_view text);
  // The first of the files whose path `text` holds, or "".
  std::string Named(std::string_view text) const;

  settings::Files files_;
  std::string current_;
  std::optional<PopulationName> population_;
  std::vector<Finding> findings_;
  logging::Logger log_;
};

// The run configuration as the run reads it (the file opened once), its
// messages put down as findings, with the file's text for the password check;
// nullopt after a stop (the check goes on with the defaults). Where the file
// cannot be parsed, the stop's path is the reader's own message. A file that
// parses is also searched for the mistakes the run passes over (mistakes.h).
struct Checked {
  settings::Settings conf;
  std::string text;
};
std::optional<Checked> CheckConfig(Collector& c);

// The run's failure to open its log file, when it would have one.
std::optional<Finding> LogFileFinding(const settings::Settings& conf);

// The warning that the run configuration `file` (its text and permission
// bits given) holds the password of `url`, the URL the loader read, where
// its group or others can read it.
std::optional<Finding> PasswordFinding(const std::string& file, const std::string& fileText,
                                       unsigned mode, const std::string& url);

// A printed line without the URL's user information.
std::string Scrubbed(const std::string& line, const std::string& url);

}  // namespace cli
