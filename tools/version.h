// The --version line of the tools beside brevant: the program's name, the
// project version, and the commit when configured from a checkout
// (BREVANT_VERSION and BREVANT_COMMIT come from CMakeLists.txt).
#pragma once

#include <string>

inline std::string VersionLine(const std::string& program) {
  const std::string commit = BREVANT_COMMIT;
  std::string line = program + " " + BREVANT_VERSION;
  if (!commit.empty()) line += " (commit " + commit + ")";
  return line;
}
