// A temporary BREVANT_HOME holding the files a test writes into it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace stages::volume::testing {

class TempHome {
 public:
  TempHome() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brevant-parsers-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    setenv("BREVANT_HOME", root_.c_str(), 1);
  }
  ~TempHome() {
    unsetenv("BREVANT_HOME");
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  // Writes `text` to the path under the home, making its directories.
  std::string Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
  }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

 private:
  std::string root_;
};

}  // namespace stages::volume::testing
