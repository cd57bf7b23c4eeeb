#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/service.h"
#include "support/temp_dir.h"

namespace cli {
namespace {

// The configuration folder and another folder brevant may be started in.
struct Folders {
  TempDir dir;
  std::string conf = (dir.path / "config").string();
  std::string elsewhere = (dir.path / "elsewhere").string();
  Folders() {
    std::filesystem::create_directories(conf);
    std::filesystem::create_directories(elsewhere);
  }
};

TEST(IncludeFindings, ARelativeIncludeFoundOnlyFromOneOfTheTwoPlaces) {
  Folders f;
  const std::string main = f.conf + "/brevant.conf";
  const std::string beside = f.conf + "/pops.conf", here = f.elsewhere + "/pops.conf";
  struct Case {
    const char* name;
    bool besideIt, inStarted;  // where the file is
    bool fromConf;              // started in the configuration folder
    std::string what;           // a piece of the one finding; "" for none
  } cases[] = {
      {"beside only, started elsewhere", true, false, false,
       "include \"pops.conf\" (line 2) is read from the working directory, " + f.elsewhere +
           ", where brevant was started, and there is no such file there: the run stops on it. "
           "The file beside " + main + " is " + beside + ": write include \"" + beside + "\""},
      {"beside only, started in its folder", true, false, true, ""},
      {"where started only", false, true, false,
       "include \"pops.conf\" (line 2) is read from the working directory, " + f.elsewhere +
           ", where brevant was started: " + here + ". Started elsewhere brevant finds no such "
           "file (the service starts it in " + f.conf + "), as there is none beside " + main +
           ": write include \"" + here + "\""},
      {"two files", true, true, false,
       "include \"pops.conf\" (line 2) reads " + here + " from the working directory, " +
           f.elsewhere + ", where brevant was started, not " + beside + " beside " + main},
      // The reader's own stop says it; nothing to tell apart.
      {"nowhere", false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(beside);
    std::filesystem::remove(here);
    if (c.besideIt) f.dir.Write("config/pops.conf", "a = 1\n");
    if (c.inStarted) f.dir.Write("elsewhere/pops.conf", "a = 2\n");
    // A comment that names it is no directive.
    const std::string text = "# include \"pops.conf\" holds the populations\ninclude \"pops.conf\"\n";
    auto got = IncludeFindings(main, text, c.fromConf ? f.conf : f.elsewhere, f.conf);
    if (c.what.empty()) {
      EXPECT_TRUE(got.empty()) << got[0].what;
      continue;
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].file, main);
    EXPECT_EQ(got[0].verdict, Verdict::Warn);
    EXPECT_TRUE(got[0].what.starts_with("Warning: cli.checkIncludes - ")) << got[0].what;
    EXPECT_NE(got[0].what.find(c.what), std::string::npos) << got[0].what;
  }
}

TEST(IncludeFindings, IncludedFilesAreFollowedFromWhereTheReaderReadsThem) {
  Folders f;
  // An absolute include, itself including a file beside it.
  const std::string shared = f.dir.Write("shared/site.conf", "x = 1\ninclude \"more.conf\"\n");
  f.dir.Write("shared/more.conf", "y = 2\ninclude \"site.conf\"\n");
  const std::string main = f.conf + "/brevant.conf";
  auto got = IncludeFindings(main, "include \"" + shared + "\"\n", f.elsewhere, f.conf);
  // more.conf is not read at all from here, so its own include is not met.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].file, shared);
  EXPECT_NE(got[0].what.find("include \"more.conf\" (line 2) is read from the working directory"),
            std::string::npos)
      << got[0].what;
  // Started beside them, both are read, the loop included, and agree.
  EXPECT_TRUE(IncludeFindings(main, "include \"" + shared + "\"\n", (f.dir.path / "shared").string(),
                              f.conf)
                  .empty());
}

TEST(FindUrlOrigin, TheLineTheReaderTakesAndTheEnvironmentItReads) {
  setenv("BREVANT_ORIGIN_TEST_SET", "mongodb://envhost:27018/", 1);
  unsetenv("BREVANT_ORIGIN_TEST_UNSET");
  const std::string file = "/b/config/brevant.conf";
  struct Case {
    const char* name;
    std::string text;
    std::string origin;
  } cases[] = {
      {"a literal", "Environment {\n  MongoUrl = \"mongodb://a:1\"\n}\n", "line 2 of " + file},
      {"a later one wins", "Environment {\n  MongoUrl = \"mongodb://a:1\"\n}\nEnvironment.MongoUrl = \"mongodb://b:2\"\n",
       "line 4 of " + file},
      {"the variable, set",
       "Environment {\n  # MongoUrl = ${BREVANT_MONGO_URL}\n  MongoUrl = \"mongodb://a:1\"\n"
       "  MongoUrl = ${?BREVANT_ORIGIN_TEST_SET}\n}\n",
       "the environment variable BREVANT_ORIGIN_TEST_SET, read on line 4 of " + file},
      {"the variable, not set: the line before stands",
       "Environment {\n  MongoUrl = \"mongodb://a:1\"\n  MongoUrl = ${?BREVANT_ORIGIN_TEST_UNSET}\n}\n",
       "line 2 of " + file + "; line 3 reads the environment variable BREVANT_ORIGIN_TEST_UNSET, which "
       "is not set here"},
      {"the variable alone, not set",
       "Environment {\n  MongoUrl = ${?BREVANT_ORIGIN_TEST_UNSET}\n}\n",
       "line 2 of " + file + ", which reads the environment variable BREVANT_ORIGIN_TEST_UNSET, not set here"},
      {"a path of the file, not the environment",
       "BREVANT_ORIGIN_TEST_SET = \"mongodb://c:3\"\nEnvironment {\n  MongoUrl = ${BREVANT_ORIGIN_TEST_SET}\n}\n",
       "line 3 of " + file},
      {"none", "Environment {\n  InLimit = 5\n}\n", "the default: " + file + " sets no MongoUrl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tree = hocon::ParseString(c.text);
    ASSERT_TRUE(tree);
    EXPECT_EQ(OriginText(FindUrlOrigin(c.text, *tree), file), c.origin);
  }
  unsetenv("BREVANT_ORIGIN_TEST_SET");
}

TEST(ServersText, HostsAndPortsNeverCredentials) {
  struct Case {
    const char* url;
    const char* servers;
  } cases[] = {
      {"mongodb://svc:s3cret@db.example.com/?authSource=admin", "db.example.com:27017"},
      {"mongodb://a:1,b:2/", "a:1, b:2"},
      {"mongodb://[::1]:27019", "[::1]:27019"},
      {"mongodb+srv://svc:s3cret@cluster.example.com/", "mongodb+srv://cluster.example.com"},
      {"", ""},
      {"http://db", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ServersText(c.url), c.servers) << c.url;
}

TEST(UserFinding, ACheckAsAnotherAccountNamesTheServicesCommand) {
  settings::Files files;
  files.home = "/brevant";
  files.conf = "/brevant/config/brevant.conf";
  EXPECT_FALSE(UserFinding(files, 0, 0, "/usr/bin/brevant"));
  // An account without a name is named by its number.
  auto f = UserFinding(files, 0, 4321, "/usr/bin/brevant");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->file, "/brevant");
  EXPECT_EQ(f->verdict, Verdict::Warn);
  EXPECT_TRUE(f->what.starts_with("Warning: cli.checkUser - the check runs as root, but /brevant "
                                  "belongs to 4321, the account the service runs as"))
      << f->what;
  EXPECT_TRUE(f->what.ends_with(
      "Check as the service runs: sudo systemd-run --quiet --pipe --wait --uid=4321 "
      "--working-directory=/brevant/config -p EnvironmentFile=/etc/default/brevant "
      "-E BREVANT_HOME=/brevant /usr/bin/brevant --check"))
      << f->what;
}

}  // namespace
}  // namespace cli
