// brevant-view's request made into its text: the reports chosen, what lies
// beside them read, compared and rendered; and -o's write, the document's
// atomic write in brevant-view's words.
#include "view/view.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>

#include <fmt/core.h>

#include "document/file_io.h"

#include "view/fix.h"
#include "view/folder.h"
#include "view/format.h"
#include "view/history.h"
#include "view/logs.h"
#include "view/members.h"
#include "view/outputs.h"
#include "view/trend.h"

namespace view {

namespace {

using Note = std::function<void(const std::string&)>;

// The reports the folder rule gathers; the files it leaves out are noted.
errs::Expected<Series, std::string> GatherNoting(const std::vector<std::string>& paths, const Note& note) {
  auto series = Gather(paths);
  if (series)
    for (const LeftOut& left : series->Left) note(Describe(left));
  return series;
}

// The log sources of REPORTS (oldest first); the run records that cannot be
// read are noted.
LogSources LogSourcesNoting(const std::vector<std::string>& reports, const Note& note) {
  LogSources logs = AssessBeside(reports);
  for (const std::string& unread : logs.Unread) note("run record taken as missing: " + unread);
  return logs;
}

std::vector<std::string> PathsOf(const std::vector<Dated>& reports) {
  std::vector<std::string> paths;
  for (const Dated& d : reports) paths.push_back(d.Path);
  return paths;
}

// The history of the reports in PATHS, with the members files beside them;
// one that cannot be read is noted and left out.
errs::Expected<std::string, std::string> MakeHistoryText(const Request& request, const Note& note) {
  auto series = GatherNoting(request.Paths, note);
  if (!series) return errs::Fail(series.error());
  std::vector<std::string> unread;
  const auto members = ReadMembersOf(*series, unread);
  for (const std::string& line : unread) note("left out " + line);
  LogSources logs = LogSourcesNoting(PathsOf(series->Reports), note);
  History history = MakeHistory(std::move(*series), members);
  history.MembersUnread = std::move(unread);
  history.Logs = std::move(logs);
  return request.What == Output::HistoryText ? HistoryText(history) : HistoryPage(history);
}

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

// The report shown and the earlier one, from the files named or a folder.
struct Reports {
  Report Now;
  std::optional<Report> Earlier;
  std::string NowPath, EarlierPath;
  std::filesystem::file_time_type NowWritten, EarlierWritten;
  LogSources Logs;
};

errs::Expected<Reports, std::string> Choose(const std::vector<std::string>& paths, const Note& note) {
  std::error_code ec;
  if (paths.size() == 1 && std::filesystem::is_directory(paths[0], ec)) {
    auto series = GatherNoting(paths, note);
    if (!series) return errs::Fail(series.error());
    auto& reports = series->Reports;
    // Every report of the folder's deployment: a silence is dated from its first day.
    Reports chosen{std::move(reports.back().Doc), std::nullopt, reports.back().Path, "",
                   reports.back().Modified, {}, LogSourcesNoting(PathsOf(reports), note)};
    if (reports.size() > 1) {
      Dated& earlier = reports[reports.size() - 2];
      chosen.Earlier = std::move(earlier.Doc);
      chosen.EarlierPath = earlier.Path;
      chosen.EarlierWritten = earlier.Modified;
    }
    return chosen;
  }
  auto now = document::ReadReport(paths[0]);
  if (!now) return errs::Fail(now.error());
  Reports chosen{std::move(*now), std::nullopt, paths[0], "", Written(paths[0]), {}, {}};
  if (paths.size() == 2) {
    auto earlier = document::ReadReport(paths[1]);
    if (!earlier) return errs::Fail(earlier.error());
    chosen.Earlier = std::move(*earlier);
    chosen.EarlierPath = paths[1];
    chosen.EarlierWritten = Written(paths[1]);
    chosen.Logs = LogSourcesNoting({paths[1], paths[0]}, note);
  } else {
    chosen.Logs = LogSourcesNoting({paths[0]}, note);
  }
  return chosen;
}

// A report's members file: the one named, or the one beside it when it is
// there (none is no error; one that cannot be read goes into `unread`, is
// noted, and counts as missing).
errs::Expected<std::optional<MemberLists>, std::string> MembersOf(const std::string& reportPath,
                                                                  const Report& report,
                                                                  const std::optional<std::string>& named,
                                                                  std::vector<std::string>& unread,
                                                                  const Note& note) {
  if (!named) {
    const size_t before = unread.size();
    auto lists = ReadMembersBeside(reportPath, report, unread);
    for (size_t i = before; i < unread.size(); ++i) note("members file taken as missing: " + unread[i]);
    return lists;
  }
  auto lists = ReadMembers(*named, report);
  if (!lists) return errs::Fail(lists.error());
  return std::optional<MemberLists>(std::move(*lists));
}

// The page, the summary or the fix-first list of one report.
errs::Expected<std::string, std::string> MakeReportText(const Request& request, const Note& note) {
  const auto reports = Choose(request.Paths, note);
  if (!reports) return errs::Fail(reports.error());
  std::optional<Trend> trend;
  if (reports->Earlier) trend = Compare(reports->Now, *reports->Earlier);
  const Trend* t = trend ? &*trend : nullptr;
  Extras extras;
  const auto nowMembers = MembersOf(reports->NowPath, reports->Now, request.Members, extras.MembersUnread, note);
  if (!nowMembers) return errs::Fail(nowMembers.error());
  errs::Expected<std::optional<MemberLists>, std::string> earlierMembers{std::nullopt};
  if (reports->Earlier && *nowMembers)
    earlierMembers =
        MembersOf(reports->EarlierPath, *reports->Earlier, std::nullopt, extras.MembersUnread, note);
  if (!earlierMembers) return errs::Fail(earlierMembers.error());
  extras.Members = *nowMembers ? &**nowMembers : nullptr;
  extras.EarlierMembers = *earlierMembers ? &**earlierMembers : nullptr;
  extras.Threshold = request.Threshold;
  extras.Written = WrittenText(reports->NowWritten);
  if (reports->Earlier) extras.EarlierWritten = WrittenText(reports->EarlierWritten);
  extras.Logs = &reports->Logs;
  switch (request.What) {
    case Output::FixJson: return FixJson(FixFirst(reports->Now, t, extras));
    case Output::Summary: return Summary(reports->Now, t, extras);
    default: return Page(reports->Now, t, extras);
  }
}

}  // namespace

std::string StandardErrorLine(const std::string& text) { return Clean(text); }

errs::Expected<void, std::string> WriteAtomically(const std::string& path, std::string_view text) {
  const auto written = document::WriteAtomically(path, 0666, std::nullopt, text);
  if (!written) return errs::Fail(fmt::format("{}: cannot write: {}", path, written.error().Reason));
  return {};
}

errs::Expected<std::string, std::string> Make(const Request& request, const Note& note) {
  try {
    if (request.What == Output::HistoryPage || request.What == Output::HistoryText)
      return MakeHistoryText(request, note);
    return MakeReportText(request, note);
  } catch (const std::exception& e) {
    // A template that does not render: the program's fault, said as it is.
    return errs::Fail(e.what());
  }
}

}  // namespace view
