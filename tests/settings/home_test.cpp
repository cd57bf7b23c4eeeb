#include <gtest/gtest.h>

#include <cstdlib>

#include "settings/settings.h"

namespace settings {
namespace {

TEST(Home, FromTheEnvironmentTable) {
  struct Case {
    const char* env;  // nullptr: unset
    const char* home;
    const char* log;
  } cases[] = {
      {nullptr, "/brevant", "/brevant/brevant.log"},
      {"", "/brevant", "/brevant/brevant.log"},
      {"/srv/b", "/srv/b", "/srv/b/brevant.log"},
      {"/srv/b/", "/srv/b", "/srv/b/brevant.log"},
      {"/srv/b//", "/srv/b", "/srv/b/brevant.log"},
      {"/", "/", "/brevant.log"},
      {"//", "/", "/brevant.log"},
      // Relative: taken from the working directory as it stands.
      {"run", "run", "run/brevant.log"},
      {"run/", "run", "run/brevant.log"},
  };
  for (const auto& c : cases) {
    if (c.env) setenv("BREVANT_HOME", c.env, 1);
    else unsetenv("BREVANT_HOME");
    EXPECT_EQ(Home(), c.home) << (c.env ? c.env : "(unset)");
    EXPECT_EQ(HomePath("brevant.log"), c.log) << (c.env ? c.env : "(unset)");
  }
  unsetenv("BREVANT_HOME");
}

}  // namespace
}  // namespace settings
