// brevant-view [--text|--json] [-o FILE] [--members FILE] [--threshold PERCENT] REPORT.json [EARLIER.json]
// brevant-view [--text|--json] [-o FILE] [--members FILE] [--threshold PERCENT] FOLDER
// brevant-view [--text] [-o FILE] --history PATH...
// A report as one self-contained HTML page (or, with --text, the terminal
// summary), with the change since EARLIER when it is given. A FOLDER gives
// its newest report and the change since the one before it (view/folder.h
// says which reports count); the files it leaves out are named on standard
// error. Each report's members file (view/members.h) is read from beside it
// when it is there, REPORT's from --members FILE when given, and so is its
// run record (view/logs.h), whose log sources the page and the summary show
// after what to fix first; a run record or a members file beside a report
// that cannot be read is named on standard error and on the page, and taken
// as missing. --json gives the fix-first list as
// JSON Lines. --history
// gives the reports of the PATHs (files and folders) over time, on one page
// or in a few lines per figure. The output goes to standard output, or with
// -o to FILE through a temporary file renamed over it.
// Exit 0; 2 for a file that cannot be read or is not a report (one line on
// standard error, nothing written), for a members file that does not match
// its report, for a folder with no report, for an output that cannot be
// written and for wrong arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../version.h"
#include "view/fix.h"
#include "view/folder.h"
#include "view/format.h"
#include "view/history.h"
#include "view/logs.h"
#include "view/members.h"
#include "view/output.h"
#include "view/report.h"
#include "view/trend.h"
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

// One line on standard error. It names files and quotes what they hold (a
// population's name, the text a parser stopped at), which anyone who can
// write to the folder shapes: what is unsafe in it is shown, as in --text.
void Note(const std::string& line) { std::fprintf(stderr, "brevant-view: %s\n", view::Clean(line).c_str()); }

int Fail(const std::string& message) {
  Note(message);
  return 2;
}

// The reports the folder rule gathers; the files it leaves out are named on
// standard error.
errs::Expected<view::Series, std::string> GatherNoting(const std::vector<std::string>& paths) {
  auto series = view::Gather(paths);
  if (series)
    for (const view::LeftOut& left : series->Left)
      Note(view::Describe(left));
  return series;
}

// The log sources of REPORTS (oldest first); the run records that cannot be
// read are named on standard error.
view::LogSources LogSourcesNoting(const std::vector<std::string>& reports) {
  view::LogSources logs = view::AssessBeside(reports);
  for (const std::string& unread : logs.Unread)
    Note("run record taken as missing: " + unread);
  return logs;
}

view::LogSources LogSourcesNoting(const std::vector<view::Dated>& reports) {
  std::vector<std::string> paths;
  for (const view::Dated& d : reports) paths.push_back(d.Path);
  return LogSourcesNoting(paths);
}

// The history of the reports in PATHS, with the members files beside them;
// one that cannot be read is named on standard error and left out.
errs::Expected<std::string, std::string> RenderHistory(const std::vector<std::string>& paths,
                                                        bool text) {
  auto series = GatherNoting(paths);
  if (!series) return errs::Fail(series.error());
  std::vector<std::string> unread;
  const auto rosters = view::ReadRosters(*series, unread);
  for (const std::string& line : unread) Note("left out " + line);
  const view::LogSources logs = LogSourcesNoting(series->Reports);
  view::History history = view::MakeHistory(std::move(*series), rosters);
  history.MembersUnread = std::move(unread);
  history.Logs = logs;
  try {
    return text ? view::HistoryText(history) : view::HistoryPage(history);
  } catch (const std::exception& e) {
    return errs::Fail(e.what());
  }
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

struct Reports {
  view::Report Now;
  std::optional<view::Report> Earlier;
  std::string NowPath, EarlierPath;
  std::filesystem::file_time_type NowWritten, EarlierWritten;
  view::LogSources Logs;
};

// A file's time as the page tells two reports of one window apart.
std::string WrittenText(std::filesystem::file_time_type when) {
  const auto sys = std::chrono::file_clock::to_sys(when);
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

std::filesystem::file_time_type Written(const std::string& path) {
  std::error_code ec;
  return std::filesystem::last_write_time(path, ec);
}

// A report's members file: the one named, or the one beside it when it is
// there (none is no error; one that cannot be read goes into `unread`, named
// on standard error, and counts as missing).
errs::Expected<std::optional<view::MemberLists>, std::string> MembersOf(
    const std::string& reportPath, const view::Report& report, const std::optional<std::string>& named,
    std::vector<std::string>& unread) {
  if (!named) {
    const size_t before = unread.size();
    auto lists = view::ReadMembersBeside(reportPath, report, unread);
    for (size_t i = before; i < unread.size(); ++i)
      Note("members file taken as missing: " + unread[i]);
    return lists;
  }
  auto lists = view::ReadMembers(*named, report);
  if (!lists) return errs::Fail(lists.error());
  return std::optional<view::MemberLists>(std::move(*lists));
}

// "80", "92.5": a number from 0 to 100.
std::optional<double> Percentage(const char* text) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= 0 && v <= 100)) return std::nullopt;
  return v;
}

// The report and the earlier one from the files named, or from a folder.
errs::Expected<Reports, std::string> Choose(const std::vector<std::string>& args) {
  std::error_code ec;
  if (args.size() == 1 && std::filesystem::is_directory(args[0], ec)) {
    auto series = GatherNoting(args);
    if (!series) return errs::Fail(series.error());
    auto& reports = series->Reports;
    // Every report of the folder's deployment: a silence is dated from its first day.
    Reports chosen{std::move(reports.back().Doc), std::nullopt, reports.back().Path, "",
                   reports.back().Modified, {}, LogSourcesNoting(reports)};
    if (reports.size() > 1) {
      view::Dated& earlier = reports[reports.size() - 2];
      chosen.Earlier = std::move(earlier.Doc);
      chosen.EarlierPath = earlier.Path;
      chosen.EarlierWritten = earlier.Modified;
    }
    return chosen;
  }
  auto now = view::ReadReport(args[0]);
  if (!now) return errs::Fail(now.error());
  Reports chosen{std::move(*now), std::nullopt, args[0], "", Written(args[0]), {}, {}};
  if (args.size() == 2) {
    auto earlier = view::ReadReport(args[1]);
    if (!earlier) return errs::Fail(earlier.error());
    chosen.Earlier = std::move(*earlier);
    chosen.EarlierPath = args[1];
    chosen.EarlierWritten = Written(args[1]);
    chosen.Logs = LogSourcesNoting(std::vector<std::string>{args[1], args[0]});
  } else {
    chosen.Logs = LogSourcesNoting(std::vector<std::string>{args[0]});
  }
  return chosen;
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
  if (history) {
    // Those two are about one report.
    if (files.empty() || members || thresholdGiven || json) return Usage(stderr, 2);
    const auto out = RenderHistory(files, text);
    return out ? Emit(*out, output) : Fail(out.error());
  }
  if (files.empty() || files.size() > 2 || (text && json)) return Usage(stderr, 2);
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
  view::Extras extras;
  const auto nowMembers = MembersOf(reports->NowPath, reports->Now, members, extras.MembersUnread);
  if (!nowMembers) return Fail(nowMembers.error());
  errs::Expected<std::optional<view::MemberLists>, std::string> earlierMembers{std::nullopt};
  if (reports->Earlier && *nowMembers)
    earlierMembers = MembersOf(reports->EarlierPath, *reports->Earlier, std::nullopt, extras.MembersUnread);
  if (!earlierMembers) return Fail(earlierMembers.error());
  extras.Members = *nowMembers ? &**nowMembers : nullptr;
  extras.EarlierMembers = *earlierMembers ? &**earlierMembers : nullptr;
  extras.Threshold = threshold;
  extras.Written = WrittenText(reports->NowWritten);
  if (reports->Earlier) extras.EarlierWritten = WrittenText(reports->EarlierWritten);
  extras.Logs = &reports->Logs;
  std::string out;
  try {
    if (json)
      out = view::FixJson(view::FixFirst(reports->Now, t, extras));
    else
      out = text ? view::Summary(reports->Now, t, extras) : view::Page(reports->Now, t, extras);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Emit(out, output);
}
