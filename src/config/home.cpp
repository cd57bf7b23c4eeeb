/*
 * Resolves the program's root directory from BREVANT_HOME, else /brevant, trims trailing slashes
 * so that HomePath adds exactly one separator after it.
 */
#include <cstdlib>

#include "config/config.h"

namespace config {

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

}  // namespace config
