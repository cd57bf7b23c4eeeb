/*
 * Checks RemoveIncludesFromConfig, which reads a file and returns its text with the include lines
 * removed, and which reports a file that cannot be opened by giving the path and the system's
 * reason.
 */
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "settings/temp_dir.h"

namespace settings {
namespace {

TEST(RemoveIncludesFromConfig, Table) {
  // Lines that mention lowercase include go, along with blank lines between kept lines; Include
  // and INCLUDE stay. CRLF endings come back as LF, and a leading include leaves an empty first
  // line.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a = 1\ninclude \"x.conf\"\nb = 2", "a = 1\nb = 2"},
      {"a = 1\n# we include this\nincludes = 1\nb = 2", "a = 1\nb = 2"},
      {"include \"first\"\nb = 1", "\nb = 1"},
      {"a\n\n\ninclude x\nb", "a\nb"},
      {"a = 1\r\ninclude x\r\nb = 2", "a = 1\nb = 2"},
      {"a\ninclude 1\ninclude 2\n", "a\n"},
      {"a = 1\nInclude x\nINCLUDE y", "a = 1\nInclude x\nINCLUDE y"},
      {"no lines to drop", "no lines to drop"},
      {"", ""},
  };
  // One directory for every row; each Write overwrites f.conf and returns its full path.
  TempDir dir;
  for (const auto& c : cases) {
    auto text = RemoveIncludesFromConfig(dir.Write("f.conf", c.in));
    ASSERT_TRUE(text) << text.error().text;
    EXPECT_EQ(*text, c.out) << c.in;
  }
}

TEST(RemoveIncludesFromConfig, UnreadableFile) {
  auto text = RemoveIncludesFromConfig("/nonexistent/rules.conf");
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().text,
            "Error: config.RemoveIncludesFromConfig - Could not open file /nonexistent/rules.conf: "
            "open /nonexistent/rules.conf: No such file or directory");
}

}  // namespace
}  // namespace settings
