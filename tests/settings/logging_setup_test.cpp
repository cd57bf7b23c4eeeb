/*
 * Checks initLogging, which starts the logger from Settings. It logs a start line, names the log
 * file when saving to a file, lets debug lines through when Debug is on, and uses brevant.log
 * under BREVANT_HOME when LogFile is empty. A file that cannot be opened is an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/settings.h"
#include "settings/temp_dir.h"

namespace settings {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Default Settings save to the file and keep debug lines, and the default InLimit of 1000 shows in
// a debug line.
TEST(InitLogging, FileOnWithDebug) {
  TempDir dir;
  Settings conf;
  conf.Environment.Log.LogFile = (dir.path / "brevant.log").string();
  logging::Logger log;
  ASSERT_TRUE(initLogging(conf, log));
  log.Debug("after");
  std::string text = ReadFile(dir.path / "brevant.log");
  EXPECT_NE(text.find("[INFO] Starting Brevant...\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[INFO] Logging to file: " + conf.Environment.Log.LogFile + "\n"), std::string::npos);
  EXPECT_NE(text.find("[DEBU] Using In limit of 1000\n"), std::string::npos);
  EXPECT_NE(text.find("[DEBU] after\n"), std::string::npos);
}

// BREVANT_HOME points at the temporary folder, so a log file written there by mistake would be
// seen.
TEST(InitLogging, FileOffAndDebugOff) {
  TempDir dir;
  setenv("BREVANT_HOME", dir.path.c_str(), 1);
  Settings conf;
  conf.Environment.Log.SaveLogToFile = false;
  conf.Environment.Log.Debug = false;
  logging::Logger log;
  std::string lines;
  log.CaptureTo(&lines);
  ASSERT_TRUE(initLogging(conf, log));
  unsetenv("BREVANT_HOME");
  EXPECT_NE(lines.find("[INFO] Starting Brevant...\n"), std::string::npos);
  EXPECT_EQ(lines.find("Logging to file"), std::string::npos);
  EXPECT_EQ(lines.find("[DEBU]"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "brevant.log"));
}

TEST(InitLogging, EmptyLogFileMeansTheOneUnderHome) {
  TempDir dir;
  setenv("BREVANT_HOME", dir.path.c_str(), 1);
  Settings conf;
  logging::Logger log;
  ASSERT_TRUE(initLogging(conf, log));
  unsetenv("BREVANT_HOME");
  EXPECT_NE(ReadFile(dir.path / "brevant.log").find("Starting Brevant..."), std::string::npos);
}

TEST(InitLogging, UnopenableFileIsFatal) {
  TempDir dir;
  Settings conf;
  // A directory cannot be opened as the log file, and the error carries the system's reason.
  conf.Environment.Log.LogFile = dir.path.string();  // a directory
  logging::Logger log;
  auto r = initLogging(conf, log);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text, "error opening log file: open " + dir.path.string() + ": Is a directory");
}

}  // namespace
}  // namespace settings
