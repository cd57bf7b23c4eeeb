// brevant-view [--text] [-o FILE] REPORT.json [EARLIER.json]
// brevant-view [--text] [-o FILE] FOLDER
// A report as one self-contained HTML page (or, with --text, the terminal
// summary), with the change since EARLIER when it is given. A FOLDER gives
// its newest report and the change since the one before it (view/folder.h
// says which reports count); the files it leaves out are named on standard
// error. The output goes to standard output, or with -o to FILE through a
// temporary file renamed over it.
// Exit 0; 2 for a file that cannot be read or is not a report (one line on
// standard error, nothing written), for a folder with no report, for an
// output that cannot be written and for wrong arguments.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../version.h"
#include "view/folder.h"
#include "view/output.h"
#include "view/report.h"
#include "view/trend.h"
#include "view/view.h"

namespace {

constexpr const char* kUsage =
    "usage: brevant-view [--text] [-o FILE] REPORT.json [EARLIER.json]\n"
    "       brevant-view [--text] [-o FILE] FOLDER\n"
    "  Writes REPORT as one self-contained HTML page on standard output, with the\n"
    "  change since EARLIER when it is given. A FOLDER gives its newest report\n"
    "  (brevant-*.json directly in it, of the newest report's customer) with the\n"
    "  change since the one before it; the files it leaves out are named on\n"
    "  standard error.\n"
    "  --text     the terminal summary instead of the page\n"
    "  -o FILE    write to FILE (through a temporary file renamed over it)\n"
    "             instead of standard output\n"
    "  --help     this text\n"
    "  --version  the program's name and version\n";

int Usage(std::FILE* to, int code) {
  std::fputs(kUsage, to);
  return code;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "brevant-view: %s\n", message.c_str());
  return 2;
}

struct Reports {
  view::Report Now;
  std::optional<view::Report> Earlier;
};

// The report and the earlier one from the files named, or from a folder.
errs::Expected<Reports, std::string> Choose(const std::vector<std::string>& args) {
  std::error_code ec;
  if (args.size() == 1 && std::filesystem::is_directory(args[0], ec)) {
    auto series = view::Gather(args);
    if (!series) return errs::Fail(series.error());
    for (const view::LeftOut& left : series->Left)
      std::fprintf(stderr, "brevant-view: %s\n", view::Describe(left).c_str());
    auto& reports = series->Reports;
    Reports chosen{std::move(reports.back().Doc), std::nullopt};
    if (reports.size() > 1) chosen.Earlier = std::move(reports[reports.size() - 2].Doc);
    return chosen;
  }
  auto now = view::ReadReport(args[0]);
  if (!now) return errs::Fail(now.error());
  Reports chosen{std::move(*now), std::nullopt};
  if (args.size() == 2) {
    auto earlier = view::ReadReport(args[1]);
    if (!earlier) return errs::Fail(earlier.error());
    chosen.Earlier = std::move(*earlier);
  }
  return chosen;
}

}  // namespace

int main(int argc, char** argv) {
  bool text = false;
  bool options = true;
  std::optional<std::string> output;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && (arg == "--help" || arg == "-h")) return Usage(stdout, 0);
    if (options && arg == "--version") {
      std::printf("%s\n", VersionLine("brevant-view").c_str());
      return 0;
    }
    if (options && arg == "--text") {
      text = true;
    } else if (options && arg == "-o") {
      if (i + 1 == argc || output) return Usage(stderr, 2);
      output = argv[++i];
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
  std::error_code ec;
  if (files.size() == 2 && std::filesystem::is_directory(files[0], ec)) {
    std::fprintf(stderr, "brevant-view: a folder is named alone: %s\n", files[0].c_str());
    return Usage(stderr, 2);
  }

  const auto reports = Choose(files);
  if (!reports) return Fail(reports.error());
  std::optional<view::Trend> trend;
  if (reports->Earlier) trend = view::Compare(reports->Now, *reports->Earlier);
  const view::Trend* t = trend ? &*trend : nullptr;
  std::string out;
  try {
    out = text ? view::Summary(reports->Now, t) : view::Page(reports->Now, t);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  if (output) {
    const auto written = view::WriteAtomically(*output, out);
    return written ? 0 : Fail(written.error());
  }
  // A page cut short by a full disk or a closed pipe must not end as success.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("cannot write standard output");
  return 0;
}
