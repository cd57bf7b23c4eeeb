#include "document/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<fs::path> Files(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  return out;
}

// A new file, and one replaced: the whole text, the mode less the
// file-creation mask, and no temporary file left behind.
TEST(WriteAtomically, ReplacesWholeAndLeavesNothingElse) {
  TempDir dir;
  const fs::path path = dir.path / "out.json";
  const mode_t old = umask(027);
  ASSERT_TRUE(document::WriteAtomically(path, 0644, std::nullopt, "first, longer text"));
  const auto again = document::WriteAtomically(path, 0644, std::nullopt, [](document::FileOut& out) {
    out.Append("sec");
    out.Append("ond");
  });
  umask(old);
  ASSERT_TRUE(again) << again.error().Text();
  EXPECT_EQ(ReadFile(path), "second");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Files(dir.path), std::vector<fs::path>{path});
}

// Each failure names its step and its file, and leaves nothing behind.
TEST(WriteAtomically, FailuresLeaveNoFile) {
  TempDir dir;
  const auto missing = document::WriteAtomically(dir.path / "no-such-dir" / "out.json", 0644, std::nullopt, "x");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Step, "open");
  EXPECT_EQ(missing.error().Reason, "No such file or directory");
  EXPECT_EQ(missing.error().File.rfind((dir.path / "no-such-dir" / ".out.json.").string(), 0), 0u)
      << missing.error().File;

  // The final name is taken by a directory: the rename fails, the temporary goes.
  fs::create_directory(dir.path / "taken.json");
  const auto taken = document::WriteAtomically(dir.path / "taken.json", 0644, std::nullopt, "x");
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().Text().rfind("rename " + (dir.path / ".taken.json.").string(), 0), 0u)
      << taken.error().Text();
  EXPECT_TRUE(taken.error().Text().ends_with(" " + (dir.path / "taken.json").string() + ": Is a directory"))
      << taken.error().Text();
  EXPECT_EQ(Files(dir.path), std::vector<fs::path>{dir.path / "taken.json"});
}

// Run as root, a new file goes to the owner given, as it is created: the
// temporary file is the owner's before it takes the name.
TEST(WriteAtomically, GivesTheFileToItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "a run as root";
  TempDir dir;
  const fs::path path = dir.path / "report.json";
  ASSERT_TRUE(document::WriteAtomically(path, 0600, document::FileOwner{4321, 4322}, "x"));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(std::pair(st.st_uid, st.st_gid), std::pair(uid_t{4321}, gid_t{4322}));
  EXPECT_EQ(Files(dir.path), std::vector<fs::path>{path});
}

}  // namespace
