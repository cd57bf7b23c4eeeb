// The logging set-up, once the run configuration is read.
#include "settings/settings.h"

namespace settings {

errs::Result<void> initLogging(const Settings& conf, logging::Logger& log) {
  // The line layout is the logger's own; only the threshold and outputs change.
  const LogSection& settings = conf.Environment.Log;
  if (settings.Debug) log.SetLevel(logging::Level::Debug);
  std::string file;
  if (settings.SaveLogToFile) {
    file = settings.LogFile.empty() ? HomePath("brevant.log") : settings.LogFile;
    // A log a run as root creates is the service's to append to.
    std::function<std::string(int)> give;
    if (conf.Files.owner) {
      give = [&](int fd) {
        auto given = GiveTo(fd, file, conf.Files.owner);
        return given ? std::string() : given.error().text;
      };
    }
    if (std::string err = log.OpenStdoutAndFile(file, give); !err.empty()) {
      return errs::Fail(errs::Fatal(errs::Plain("error opening log file: " + err)));
    }
  }
  log.Info("Starting Brevant...");
  if (settings.SaveLogToFile) log.Info("Logging to file: " + file);
  log.Debugf("Using In limit of {}", conf.Environment.InLimit);
  return {};
}

}  // namespace settings
