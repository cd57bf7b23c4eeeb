// The --version line of the tools beside brevant: the program's name, the
// project version, and the commit when configured from a checkout.
#pragma once

#include <string>

#ifndef BREVANT_VERSION
#define BREVANT_VERSION "unknown"
#endif
#ifndef BREVANT_COMMIT
#define BREVANT_COMMIT ""
#endif

inline std::string VersionLine(const std::string& program) {
  const std::string commit = BREVANT_COMMIT;
  std::string line = program + " " + BREVANT_VERSION;
  if (!commit.empty()) line += " (commit " + commit + ")";
  return line;
}
