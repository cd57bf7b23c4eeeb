// The root directory and the table of the run's files.
#include <cstdlib>

#include "document/files.h"
#include "settings/settings.h"

namespace settings {

std::string Home() {
  const char* env = std::getenv("BREVANT_HOME");
  std::string home = (env && *env) ? env : "/brevant";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

std::string HomePath(const std::string& relative) {
  std::string home = Home();
  if (home == "/") return "/" + relative;
  return home + "/" + relative;
}

Files Files::At() {
  return {Home(),
          HomePath(kConfFile.relative),
          HomePath(kRulesFile.relative),
          HomePath(kEventBuilderDefaultFile.relative),
          HomePath(kEventBuilderFile.relative),
          HomePath(kParserSizesFile.relative),
          HomePath("brevant.log")};
}

std::string Files::Report(const std::string& from, const std::string& to,
                          const std::string& suffix) const {
  const std::string name = document::ReportFileName(from, to, suffix);
  return home == "/" ? "/" + name : home + "/" + name;
}

Settings Defaults() {
  Settings s;
  s.Files = Files::At();
  s.Environment.Log.LogFile = s.Files.log;
  return s;
}

}  // namespace settings
