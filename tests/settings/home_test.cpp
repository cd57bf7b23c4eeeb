#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

// Run as root (the suite's machines run it so), the files a run creates go
// to whoever owns the home folder: the service's account.
TEST(Home, FilesGoToTheHomeFoldersOwnerWhenRunAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "a run as root";
  char tmpl[] = "/tmp/home_test.XXXXXX";
  const std::string home = ::mkdtemp(tmpl);
  EXPECT_EQ(OwnerOfCreatedFiles(home), std::nullopt);  // root's own
  ASSERT_EQ(::chown(home.c_str(), 4321, 4322), 0);
  const std::optional<Owner> owner = OwnerOfCreatedFiles(home);
  EXPECT_EQ(owner, (Owner{4321, 4322}));
  EXPECT_EQ(OwnerOfCreatedFiles(home + "/missing"), std::nullopt);

  const std::string file = home + "/report.json";
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(GiveTo(fd, file, owner));
  EXPECT_TRUE(GiveTo(fd, file, std::nullopt));
  ::close(fd);
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(std::pair(st.st_uid, st.st_gid), std::pair(uid_t{4321}, gid_t{4322}));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A descriptor that is no file: the system's reason, naming the file.
  auto failed = GiveTo(-1, file, owner);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "chown " + file + " to 4321:4322: Bad file descriptor");
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace settings
