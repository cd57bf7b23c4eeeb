// The run's log on its own log sources: a warning for each source that sent
// nothing within the window, judged by the same rule brevant-view uses, so
// an administrator who reads only the log sees the feed that stopped.
#include <fmt/format.h>

#include "report/labels.h"
#include "report/report.h"
#include "sources/rows.h"

namespace report {

namespace {

// Only what the window's own days can show: a drop needs earlier weeks.
bool SilentWithin(sources::State what) {
  return what == sources::State::Silent || what == sources::State::PartlySilent ||
         what == sources::State::NeverSeen;
}

}  // namespace

std::vector<std::string> SilentSources(const document::RunRecord& record) {
  const sources::Assessment judged = sources::Assess({&record});
  std::vector<std::string> out;
  for (const sources::SourceRow& row : sources::SourceRows(judged)) {
    if (!SilentWithin(row.What)) continue;
    std::string builds;
    if (row.IsParser && row.Related && !row.Related->empty())
      builds = fmt::format(" (builds {})", sources::Joined(*row.Related));
    out.push_back(fmt::format("Log source {}{}: {}; {}", sources::SourceLabel(row), builds,
                              sources::StateText(row), sources::BlindsText(row)));
  }
  return out;
}

void WarnSilentSources(const document::RunRecord& record, logging::Logger& log) {
  for (const std::string& text : SilentSources(record)) log.Warn(errs::GetWarning(labels::kMain, text).text);
}

}  // namespace report
