// The run's settings: brevant.conf read once into the Settings record, the
// root directory, and the one table of every file the run reads or writes.
// Every later stage takes what it needs of brevant.conf from here; the
// catalogue reads its own sections from the document kept in the record.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errs/errs.h"
#include "hocon/config.h"
#include "logging/logger.h"
#include "scope/scope.h"

namespace settings {

// The fixed root directory: BREVANT_HOME when set and not empty, else
// "/brevant". Every fixed path of the program is under it.
std::string Home();
// Home() joined with a relative path ("config/brevant.conf").
std::string HomePath(const std::string& relative);

// A file the run reads, under the root directory, and what it is.
struct Input {
  const char* relative;
  const char* what;
};
inline constexpr Input kConfFile{"config/brevant.conf", "the run configuration"};
inline constexpr Input kRulesFile{"config/.parsed-conf/rules.conf", "the product's rules"};
inline constexpr Input kEventBuilderDefaultFile{"config/.parsed-conf/event_builder_default.conf",
                                                "the product's event builder"};
inline constexpr Input kEventBuilderFile{"config/.parsed-conf/event_builder.conf",
                                         "the customer's event builder"};
inline constexpr Input kParserSizesFile{"config/brevant-parser-sizes.conf",
                                        "average parser message sizes"};
inline constexpr Input kInputs[] = {kConfFile, kRulesFile, kEventBuilderDefaultFile,
                                    kEventBuilderFile, kParserSizesFile};

// An account and group that files are given.
struct Owner {
  uid_t uid = 0;
  gid_t gid = 0;
  friend bool operator==(const Owner&, const Owner&) = default;
};

// Whom the files a run creates under `home` are given. Run as root, the
// owner and group of `home` (when they are not root's own): the service
// runs as that account, and a run by hand must leave it nothing it cannot
// read, append to or replace. Otherwise none: a file is its creator's.
std::optional<Owner> OwnerOfCreatedFiles(const std::string& home);

// Gives the file just created at `fd` (named `path` in the error) to
// `owner`; none: nothing to do. Only ever a file this process created, never
// one that was there: a name under `home` may be a link its owner made.
errs::Result<void> GiveTo(int fd, const std::string& path, const std::optional<Owner>& owner);

// Every file the run reads or writes, by full path.
struct Files {
  std::string home;
  std::string conf;
  std::string rules;
  std::string eventBuilderDefault;
  std::string eventBuilder;
  std::string parserSizes;
  std::string log;
  // Whom the files the run creates are given (OwnerOfCreatedFiles(home)).
  std::optional<Owner> owner;

  // "<home>/brevant-<from>-<to>-<suffix>.json", the dates as eight digits.
  std::string Report(const std::string& from, const std::string& to,
                     const std::string& suffix) const;

  // Under the root directory as it is now.
  static Files At();
};

// A configured population of interest.
struct PopulationOfInterest {
  std::string Type;
  std::string DisplayName;
  std::vector<std::string> SearchTerms;
  std::vector<std::string> Items;
};

struct CustomerSection {
  std::string Name;
  std::vector<PopulationOfInterest> PopulationsOfInterest;
};

struct LogSection {
  bool SaveLogToFile = true;
  std::string LogFile;  // Files::log, set by the loader
  bool Debug = true;
};

struct EnvironmentSection {
  LogSection Log;
  int32_t CompressionRatio = 10;
  bool AllowDiskUse = false;
  int64_t InLimit = 1000;
  std::string MongoUrl = "mongodb://127.0.0.1:27017";
  bool SearchEvents = false;
  // Writes the members file beside the report (the members each figure
  // counts, named).
  bool MembersFile = true;
};

struct Settings {
  CustomerSection Customer;
  scope::Bounds Scope;
  EnvironmentSection Environment;
  // Where the run's files are.
  settings::Files Files;
  // brevant.conf as read; the catalogue reads its UseCases and Activities
  // from it. Empty when the settings are the defaults.
  hocon::Config Document;
};

// The defaults, with the files under the root directory as it is now.
Settings Defaults();

// brevant.conf as the reader reads it: its text and its tree.
struct ConfDocument {
  std::string text;
  hocon::Config tree;
};
// Reads and parses the file at `path`; the error is the reader's reason.
errs::Result<ConfDocument> ReadDocument(const std::string& path);

// The settings of a read document; the messages name `files.conf`, warnings go
// to `log` (standard error before the logging set-up).
errs::Result<Settings> FromDocument(ConfDocument document, const Files& files,
                                    logging::Logger& log);

// The fatal end of a run whose brevant.conf cannot be read.
errs::Error LoadFailure();
// The warning before it when the file at `path` is there but cannot be read:
// the reader's `reason` and what to do. None when there is no file.
std::optional<errs::Error> ReadFailure(const std::string& path, const errs::Error& reason);

// Reads Files::At().conf once: ReadDocument, then FromDocument.
errs::Result<Settings> loadConfig(logging::Logger& log);
// The same for the file at `path`.
errs::Result<Settings> loadConfigFile(const std::string& path, logging::Logger& log);

// Line layout, threshold and outputs from the settings; then the
// "Starting Brevant..." lines.
errs::Result<void> initLogging(const Settings& conf, logging::Logger& log);

// The text of the file at `path` without its include lines.
errs::Result<std::string> RemoveIncludesFromConfig(const std::string& path);

// A product file (the rule file, the event-builder files) as the stages read
// it: its include lines removed, then parsed. A file that cannot be opened is
// the composed error; one the reader refuses ends the run (errs::Abort with
// the reader's reason).
errs::Result<hocon::Config> ReadProductFile(const std::string& path);

}  // namespace settings
