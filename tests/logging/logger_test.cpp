#include "logging/logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace logging {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/logger_test.XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

TEST(FormatLine, LayoutAndLevelNames) {
  setenv("TZ", "UTC0", 1);
  tzset();
  // 2024-03-05 14:07:09 UTC
  const long long t = 1709647629;
  struct Case {
    Level level;
    const char* line;
  } cases[] = {
      {Level::Panic, "2024-03-05 14:07:09 [PANI] a b\n"},
      {Level::Fatal, "2024-03-05 14:07:09 [FATA] a b\n"},
      {Level::Error, "2024-03-05 14:07:09 [ERRO] a b\n"},
      {Level::Warning, "2024-03-05 14:07:09 [WARN] a b\n"},
      {Level::Info, "2024-03-05 14:07:09 [INFO] a b\n"},
      {Level::Debug, "2024-03-05 14:07:09 [DEBU] a b\n"},
      {Level::Trace, "2024-03-05 14:07:09 [TRAC] a b\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLine(c.level, t, "a b"), c.line);

  // Local time, not UTC; the text is kept as it is, "%" included.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  EXPECT_EQ(FormatLine(Level::Info, t, "100% {}"), "2024-03-05 09:07:09 [INFO] 100% {}\n");
  unsetenv("TZ");
  tzset();
}

TEST(Logger, ThresholdStartsAtInfo) {
  Logger log;
  std::string lines;
  log.SetOutputs({});
  log.CaptureTo(&lines);
  // A listener hears what is written, without the layout.
  std::vector<std::pair<Level, std::string>> heard;
  log.Listen([&](Level level, std::string_view text) { heard.emplace_back(level, text); });
  log.Debug("hidden");
  log.Debugf("hidden {}", 1);
  log.Warn("w");
  log.Info("i");
  log.Fatal("f");
  EXPECT_EQ(lines.find("hidden"), std::string::npos);
  EXPECT_NE(lines.find("[WARN] w\n"), std::string::npos);
  EXPECT_NE(lines.find("[INFO] i\n"), std::string::npos);
  EXPECT_NE(lines.find("[FATA] f\n"), std::string::npos);

  log.SetLevel(Level::Debug);
  log.Debugf("Using In limit of {}", 1000);
  EXPECT_NE(lines.find("[DEBU] Using In limit of 1000\n"), std::string::npos);
  EXPECT_EQ(heard, (std::vector<std::pair<Level, std::string>>{
                       {Level::Warning, "w"},
                       {Level::Info, "i"},
                       {Level::Fatal, "f"},
                       {Level::Debug, "Using In limit of 1000"}}));
}

TEST(Logger, StdoutAndFileAppendAcrossLoggers) {
  TempDir dir;
  std::string path = dir.path + "/run.log";
  mode_t old = umask(022);
  for (int run = 0; run < 2; ++run) {
    Logger log;
    EXPECT_EQ(log.OpenStdoutAndFile(path), "");
    log.Info(run == 0 ? "first" : "second");
  }
  umask(old);
  std::string text = ReadFile(path);
  auto first = text.find("[INFO] first\n");
  auto second = text.find("[INFO] second\n");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(Logger, UnopenableFileKeepsTheOutputs) {
  TempDir dir;
  Logger log;
  std::string err = log.OpenStdoutAndFile(dir.path);  // a directory
  EXPECT_EQ(err, "open " + dir.path + ": Is a directory");
  err = log.OpenStdoutAndFile(dir.path + "/missing/run.log");
  EXPECT_EQ(err, "open " + dir.path + "/missing/run.log: No such file or directory");
  // Still the set-up outputs: writes to a memstream-like sink, not to a file.
  char* buf = nullptr;
  size_t size = 0;
  std::FILE* mem = open_memstream(&buf, &size);
  log.SetOutputs({mem});
  log.Info("still here");
  std::fclose(mem);
  EXPECT_NE(std::string(buf, size).find("[INFO] still here\n"), std::string::npos);
  std::free(buf);
}

TEST(Logger, LinesAreOnDiskWithoutClosing) {
  TempDir dir;
  std::string path = dir.path + "/run.log";
  Logger log;
  ASSERT_EQ(log.OpenStdoutAndFile(path), "");
  log.Fatal("the last words");
  // Read back while the logger still holds the file open.
  EXPECT_NE(ReadFile(path).find("[FATA] the last words\n"), std::string::npos);
}

}  // namespace
}  // namespace logging
