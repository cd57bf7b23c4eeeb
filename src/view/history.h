// A deployment's reports over time: the windows in order with their
// headline figures, one line per use case and per population across them,
// the runs that were missed and the files left out. Made from the folder
// rule's series (view/folder.h), so `--history` and `brevant-view FOLDER`
// agree on which reports count.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "view/folder.h"
#include "view/logs.h"

namespace view {

// One value per window, oldest first; none where that report has no such
// value (a use case it does not list, a population without members).
using Values = std::vector<std::optional<double>>;

// One report's window and its headline figures.
struct WindowFigures {
  std::string From, To;  // as the report gives them ("Mar 05, 2024")
  int FromDay = 0, ToDay = 0;
  std::string Path;
  // Runs missed just before this window: its end lies more than one and a
  // half usual steps after the previous one's. 0 for none.
  int Missed = 0;
  document::Stats Stats;
  double VolumeBytes = 0;
};

// A use case (its coverage) or a population (its monitored share) across
// the windows.
struct Track {
  std::string Key;   // the use case's id; the population's category and name
  std::string Name;  // as the newest report that lists it writes it
  std::string Type;  // populations: "users" or "entities"
  Values Shares;
  Values Members;    // populations: their members per window
  bool InNewest = false;
};

// Who one group of a report counts, from the members file beside the
// report: a population's members, or the deployment's users or entities
// (Name ""), each monitored in the window or not.
struct Roster {
  std::string Type;  // "users" or "entities"
  std::string Name;
  std::vector<std::pair<std::string, bool>> Members;
};
// One report's rosters; none when no members file lies beside it.
using Rosters = std::optional<std::vector<Roster>>;

// A member monitored in an earlier report and not in the newest one.
struct WentSilent {
  std::string Member;
  size_t Since = 0;  // the first window (of those with a members file) in which it was not monitored
};
struct SilentGroup {
  std::string Type, Name;            // Name "": the deployment's users or entities
  std::vector<WentSilent> Members;  // newest first, then by name
};

struct History {
  std::string Customer;
  std::vector<WindowFigures> Windows;  // oldest first
  int Step = 0;                 // the usual days between two windows' ends; 0 for one report
  // The headline lines: one value per window.
  Values Events, Notables, VolumeBytes, Users, Entities, UserShares, EntityShares, Coverage;
  // Those of the newest report first, weakest now first, then by name; then
  // those it no longer lists, by name.
  std::vector<Track> UseCases;
  std::vector<Track> Populations;
  std::vector<LeftOut> Left;
  // Whether the newest report has a members file; then, for each of its
  // groups with any, the members that went silent: the deployment's users
  // and entities first, then the populations by category and name.
  bool HasMembers = false;
  std::vector<SilentGroup> Silent;
  // Members files beside the reports that could not be read or do not
  // match their report, each as its reading error (which names the file).
  std::vector<std::string> MembersUnread;
  // The log sources of the run records beside the reports, judged together
  // (view::AssessBeside); not evaluated unless the caller reads them.
  LogSources Logs;
};

// The rosters of each report of SERIES from the members file beside it
// (view/members.h), none where there is no such file. A file that cannot be
// read or does not match its report gives none too, and its error goes to
// UNREAD.
std::vector<Rosters> ReadRosters(const Series& series, std::vector<std::string>& unread);

// ROSTERS: one per report of SERIES, or none at all.
History MakeHistory(Series series, const std::vector<Rosters>& rosters = {});

// The members of the newest report's groups (ROSTERS.back()) not monitored
// in it that were monitored in an earlier report, each since the first
// report after the last one that saw it monitored. A member is followed
// back only as long as its group lists it: one that joined unmonitored has
// not gone silent.
std::vector<SilentGroup> FindSilent(const std::vector<Rosters>& rosters);

// The history as one self-contained HTML page: inline CSS and SVG, no
// script, nothing fetched. Every text from the reports is escaped.
std::string HistoryPage(const History& history);

// The history in a few terminal lines per figure.
std::string HistoryText(const History& history);

// A line in block characters, one column per usual step (a missed run
// leaves a blank), or at most WIDTH columns, each the average of the
// windows that fall in it. ▁ stands for FLOOR and █ for TOP (a line
// whose FLOOR is its TOP stays in the middle).
std::string Sparkline(const History& history, const Values& values, double floor, double top,
                      size_t width);

// "1 run missed: no report for the 14 days between the windows ending Jun
// 07, 2025 and Jun 21, 2025 (usually 7)".
std::string MissedText(const History& history, size_t window);

// The first, last, lowest and highest present values of a line and their
// windows; none when the line has no value.
struct Extremes {
  size_t First = 0, Last = 0, Lowest = 0, Highest = 0;
};
std::optional<Extremes> ExtremesOf(const Values& values);

}  // namespace view
