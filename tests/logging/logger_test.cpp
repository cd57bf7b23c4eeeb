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

// Texts from the database and the configuration files reach messages: none of
// them may break a line, clear a terminal, turn a line around or hide as
// something printable.
TEST(OneLine, EscapesWhatCouldBreakOrHideALine) {
  struct Case {
    std::string text;
    std::string written;
  } cases[] = {
      {"plain text, 100% {}", "plain text, 100% {}"},
      {"a\nb", "a\\nb"},
      {"a\r\nb", "a\\r\\nb"},
      {"col\tcol", "col\\tcol"},
      {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      // Valid UTF-8 outside ASCII is kept; backslashes are kept as they are.
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"DOMAIN\\user \\n", "DOMAIN\\user \\n"},
      // C1 controls (next line among them) and the Unicode separators.
      {"a\xc2\x85" "b\xc2\x9b" "c", "a\\u0085b\\u009bc"},
      {"a\xe2\x80\xa8" "b\xe2\x80\xa9", "a\\u2028b\\u2029"},
      // Bidirectional controls and other invisible format characters, which
      // would make a line read as another; the joiners, which shape words
      // and emoji, are kept.
      {"user\xe2\x80\xae" "exe.txt", "user\\u202eexe.txt"},
      {"\xe2\x81\xa6" "x\xe2\x81\xa9 \xe2\x80\x8f", "\\u2066x\\u2069 \\u200f"},
      {"zero\xe2\x80\x8bwidth\xef\xbb\xbf", "zero\\u200bwidth\\ufeff"},
      {"tag\xf3\xa0\x81\x81", "tag\\U000e0041"},
      {"\xe2\x80\x8c\xe2\x80\x8d", "\xe2\x80\x8c\xe2\x80\x8d"},
      // Ill-formed UTF-8: each byte of the ill-formed part.
      {"\xff", "\\xff"},
      {"\x80x", "\\x80x"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {"\xc0\x8a", "\\xc0\\x8a"},  // an overlong line feed
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xe2\x82" "\n", "\\xe2\\x82\\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OneLine(c.text), c.written) << c.written;
}

TEST(Logger, EveryMessageIsOneLineAtEveryLevelAndOutput) {
  const std::string forged = "Title\n2099-01-01 00:00:00 [FATA] forged line\r\n\x1b[1A";
  const std::string escaped = "Title\\n2099-01-01 00:00:00 [FATA] forged line\\r\\n\\x1b[1A";
  char* buf = nullptr;
  size_t size = 0;
  std::FILE* mem = open_memstream(&buf, &size);
  std::string captured;
  {
    Logger log;
    log.SetLevel(Level::Trace);
    log.SetOutputs({mem});
    log.CaptureTo(&captured);
    for (Level level : {Level::Panic, Level::Fatal, Level::Error, Level::Warning, Level::Info,
                        Level::Debug, Level::Trace}) {
      log.Log(level, forged);
    }
    log.Debugf("watchlist {}", forged);
    log.Infof("watchlist {}", forged);
  }
  std::fclose(mem);
  const std::string streamed(buf, size);
  std::free(buf);
  for (const std::string& out : {captured, streamed}) {
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      EXPECT_EQ(line.substr(0, 2), "20") << line;
      EXPECT_TRUE(line.ends_with("] " + escaped) || line.ends_with("] watchlist " + escaped)) << line;
    }
    EXPECT_EQ(count, 9) << out;
  }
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

// The run as root gives the log it creates to the home folder's owner, and
// only a log it creates: one that is there, or a link, is never handed on.
TEST(Logger, OnlyAFileTheOpenCreatesIsHandedOn) {
  TempDir dir;
  const std::string path = dir.path + "/run.log";
  std::vector<int> handed;
  const auto created = [&](int fd) {
    handed.push_back(fd);
    return std::string();
  };
  {
    Logger log;
    ASSERT_EQ(log.OpenStdoutAndFile(path, created), "");
    log.Info("first");
  }
  ASSERT_EQ(handed.size(), 1u);
  {
    Logger log;
    ASSERT_EQ(log.OpenStdoutAndFile(path, created), "");
    log.Info("second");
  }
  EXPECT_EQ(handed.size(), 1u);
  EXPECT_NE(ReadFile(path).find("[INFO] second\n"), std::string::npos);
  // A link to another file is opened through, as without, and not handed on.
  const std::string other = dir.path + "/other", link = dir.path + "/link.log";
  std::ofstream(other) << "";
  ASSERT_EQ(symlink(other.c_str(), link.c_str()), 0);
  {
    Logger log;
    ASSERT_EQ(log.OpenStdoutAndFile(link, created), "");
  }
  EXPECT_EQ(handed.size(), 1u);

  // What cannot be handed on fails the open.
  Logger log;
  EXPECT_EQ(log.OpenStdoutAndFile(dir.path + "/new.log", [](int) { return std::string("chown: no"); }),
            "chown: no");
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
