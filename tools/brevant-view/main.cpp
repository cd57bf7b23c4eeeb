// brevant-view [--text] REPORT.json [EARLIER.json]: a report as one
// self-contained HTML page (or, with --text, the terminal summary) on
// standard output, with the change since EARLIER when it is given.
// Exit 0; 2 for a file that cannot be read or is not a report (one line on
// standard error, nothing on standard output) and for wrong arguments.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view/report.h"
#include "view/trend.h"
#include "view/view.h"

namespace {

constexpr const char* kUsage =
    "usage: brevant-view [--text] REPORT.json [EARLIER.json]\n"
    "  Writes REPORT as one self-contained HTML page on standard output, with the\n"
    "  change since EARLIER when it is given.\n"
    "  --text   the terminal summary instead of the page\n"
    "  --help   this text\n";

int Usage(std::FILE* to, int code) {
  std::fputs(kUsage, to);
  return code;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "brevant-view: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool text = false;
  bool options = true;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && (arg == "--help" || arg == "-h")) return Usage(stdout, 0);
    if (options && arg == "--text") {
      text = true;
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      std::fprintf(stderr, "brevant-view: unknown option %s\n", argv[i]);
      return Usage(stderr, 2);
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty() || files.size() > 2) return Usage(stderr, 2);

  const auto report = view::ReadReport(files[0]);
  if (!report) return Fail(report.error());
  std::optional<view::Trend> trend;
  if (files.size() == 2) {
    const auto earlier = view::ReadReport(files[1]);
    if (!earlier) return Fail(earlier.error());
    trend = view::Compare(*report, *earlier);
  }
  const view::Trend* t = trend ? &*trend : nullptr;
  std::string out;
  try {
    out = text ? view::Summary(*report, t) : view::Page(*report, t);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // A page cut short by a full disk or a closed pipe must not end as success.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("cannot write standard output");
  return 0;
}
