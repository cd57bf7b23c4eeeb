// brevant-view [--text|--json] [-o FILE] [--members FILE] [--threshold PERCENT] REPORT.json [EARLIER.json]
// brevant-view [--text|--json] [-o FILE] [--members FILE] [--threshold PERCENT] FOLDER
// brevant-view [--text] [-o FILE] --history PATH...
// A report as one self-contained HTML page (or, with --text, the terminal
// summary), with the change since EARLIER when it is given. A FOLDER gives
// its newest report and the change since the one before it (view/folder.h
// says which reports count); the files it leaves out are named on standard
// error. Each report's members file (document/members_file.h) is read from
// beside it when it is there, REPORT's from --members FILE when given, and so
// is its
// run record (document/run_record.h), whose log sources the page and the
// summary show after what to fix first; a run record or a members file
// beside a report that cannot be read is named on standard error and on the
// page, and taken as missing. --json gives the fix-first list as
// JSON Lines. --history
// gives the reports of the PATHs (files and folders) over time, on one page
// or in a few lines per figure. The output goes to standard output, or with
// -o to FILE through a temporary file renamed over it.
// Exit 0; 2 for a file that cannot be read or is not a report (one line on
// standard error, nothing written), for a members file that does not match
// its report, for a folder with no report, for an output that cannot be
// written and for wrong arguments. This file is the arguments and the
// output; what lies between is view/view.h.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../version.h"
#include "view/view.h"

namespace {

constexpr const char* kUsage =
    "usage: brevant-view [OPTIONS] REPORT.json [EARLIER.json]\n"
    "       brevant-view [OPTIONS] FOLDER\n"
    "       brevant-view [--text] [-o FILE] --history PATH...\n"
    "  Writes REPORT as one self-contained HTML page on standard output, with the\n"
    "  change since EARLIER when it is given. A FOLDER gives its newest report\n"
    "  (brevant-*.json directly in it, of the newest report's customer) with the\n"
    "  change since the one before it; the files it leaves out are named on\n"
    "  standard error. A report's members file (its name with .members.csv for\n"
    "  .json) is read when it is there: the page then names who is not\n"
    "  monitored and, with EARLIER's, who went silent. Pages and summaries that\n"
    "  name members name people: keep them as you keep the members files.\n"
    "  A report's run record (.run.jsonl for .json) is read when it is there, with\n"
    "  those of the earlier reports: the log sources that went silent, never\n"
    "  sent or dropped come first, with what they blind. A run record or members\n"
    "  file that cannot be read is named on standard error and on the page, and\n"
    "  taken as missing.\n"
    "  --history            the reports of the PATHs (report files, folders) over\n"
    "                       time: one deployment's, in window order, on one page\n"
    "  --text               the terminal summary instead of the page\n"
    "  --json               what to fix first as JSON Lines: one object a line, in\n"
    "                       the page's order, each with \"kind\", \"subject\",\n"
    "                       \"why\", \"since\" (YYYY-MM-DD) where it has one, and\n"
    "                       its numbers\n"
    "  -o FILE              write to FILE (through a temporary file renamed over\n"
    "                       it) instead of standard output\n"
    "  --members FILE       REPORT's members file, instead of the one beside it\n"
    "  --threshold PERCENT  a population monitored below PERCENT (0 to 100) is\n"
    "                       to fix (default 80)\n"
    "  --help               this text\n"
    "  --version            the program's name and version\n";

int Usage(std::FILE* to, int code) {
  std::fputs(kUsage, to);
  return code;
}

// One line on standard error, what is unsafe in it shown.
void Note(const std::string& line) {
  std::fprintf(stderr, "brevant-view: %s\n", view::StandardErrorLine(line).c_str());
}

int Fail(const std::string& message) {
  Note(message);
  return 2;
}

// Writes OUT to standard output, or with -o to the file.
int Emit(const std::string& out, const std::optional<std::string>& output) {
  if (output) {
    const auto written = view::WriteAtomically(*output, out);
    return written ? 0 : Fail(written.error());
  }
  // A page cut short by a full disk or a closed pipe must not end as success.
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
    return Fail("cannot write standard output");
  return 0;
}

// "80", "92.5": a number from 0 to 100.
std::optional<double> Percentage(const char* text) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= 0 && v <= 100)) return std::nullopt;
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  bool text = false;
  bool json = false;
  bool history = false;
  bool options = true;
  std::optional<std::string> output, members;
  double threshold = 80;
  bool thresholdGiven = false;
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
    } else if (options && arg == "--json") {
      json = true;
    } else if (options && arg == "--history") {
      history = true;
    } else if (options && arg == "-o") {
      if (i + 1 == argc || output) return Usage(stderr, 2);
      output = argv[++i];
    } else if (options && arg == "--members") {
      if (i + 1 == argc || members) return Usage(stderr, 2);
      members = argv[++i];
    } else if (options && arg == "--threshold") {
      if (i + 1 == argc) return Usage(stderr, 2);
      const auto percent = Percentage(argv[++i]);
      if (!percent) {
        std::fprintf(stderr, "brevant-view: --threshold takes a percentage from 0 to 100, not %s\n", argv[i]);
        return Usage(stderr, 2);
      }
      threshold = *percent;
      thresholdGiven = true;
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      std::fprintf(stderr, "brevant-view: unknown option %s\n", argv[i]);
      return Usage(stderr, 2);
    } else {
      files.emplace_back(arg);
    }
  }
  view::Request request{view::Output::Page, std::move(files), std::move(members), threshold};
  if (history) {
    // Those two are about one report.
    if (request.Paths.empty() || request.Members || thresholdGiven || json) return Usage(stderr, 2);
    request.What = text ? view::Output::HistoryText : view::Output::HistoryPage;
  } else {
    if (request.Paths.empty() || request.Paths.size() > 2 || (text && json)) return Usage(stderr, 2);
    std::error_code ec;
    if (request.Paths.size() == 2 && std::filesystem::is_directory(request.Paths[0], ec)) {
      std::fprintf(stderr, "brevant-view: a folder is named alone: %s\n", request.Paths[0].c_str());
      return Usage(stderr, 2);
    }
    request.What = json ? view::Output::FixJson : text ? view::Output::Summary : view::Output::Page;
  }
  const auto out = view::Make(request, Note);
  return out ? Emit(*out, output) : Fail(out.error());
}
