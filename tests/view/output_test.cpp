#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "view/view.h"

namespace {

namespace fs = std::filesystem;

class Output : public ::testing::Test {
 protected:
  void SetUp() override { mask_ = ::umask(027); }
  void TearDown() override { ::umask(mask_); }

  std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  size_t Entries() { return size_t(std::distance(fs::directory_iterator(root_), {})); }

  TempDir dir_;
  const fs::path& root_ = dir_.path;
  mode_t mask_ = 0;
};

// A new file, and one replaced: the whole text, the mode the file-creation
// mask gives (0640 as the service runs), and no temporary file left behind.
TEST_F(Output, WritesAndReplacesWhole) {
  const fs::path page = root_ / "report.html";
  ASSERT_TRUE(view::WriteAtomically(page.string(), "first page"));
  {
    std::ofstream(root_ / "other.html") << "kept";
  }
  fs::permissions(page, fs::perms::owner_read);
  const auto replaced = view::WriteAtomically(page.string(), "second");
  ASSERT_TRUE(replaced) << replaced.error();
  EXPECT_EQ(Read(page), "second");
  struct stat st {};
  ASSERT_EQ(::stat(page.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), 2u);
}

// A failed write names the file and leaves the folder as it was.
TEST_F(Output, FailuresLeaveNothingBehind) {
  fs::create_directory(root_ / "page.html");
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {(root_ / "missing" / "page.html").string(), "cannot write: No such file or directory"},
      {(root_ / "page.html").string(), "cannot write: Is a directory"},
  };
  for (const auto& c : cases) {
    const auto written = view::WriteAtomically(c.path, "page");
    ASSERT_FALSE(written) << c.path;
    EXPECT_EQ(written.error(), c.path + ": " + c.error);
    EXPECT_EQ(Entries(), 1u);
  }
}

}  // namespace
