// The home of one test: BREVANT_HOME points at it while the test runs.
#pragma once

#include <cstdlib>
#include <string>

#include "settings/temp_dir.h"

struct Home {
  TempDir dir;
  Home() { setenv("BREVANT_HOME", dir.path.c_str(), 1); }
  ~Home() { unsetenv("BREVANT_HOME"); }
  std::string Conf(const std::string& text) const { return dir.Write("config/brevant.conf", text); }
};
