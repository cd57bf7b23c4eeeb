// The run records beside the reports, read and judged, and the rows every
// output of brevant-view makes of the judgement.
#include "view/logs.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

#include <fmt/format.h>

#include "view/fix.h"
#include "view/format.h"
#include "view/strip.h"

namespace view {

namespace {

using sources::State;

int Tier(const SourceRow& row) {
  if (Faulty(row.What)) {
    if (Blinding(row)) return 0;
    return row.What == State::Dropped || row.What == State::DroppedCritical ? 2 : 1;
  }
  return row.What == State::NotEvaluated ? 3 : 4;
}

int64_t BlindedCount(const SourceRow& row) {
  return int64_t(row.Blinded->UseCasesNoInput.size()) + RulesCannotFire(*row.Blinded);
}

std::string Joined(const std::vector<std::string>& names) {
  if (names.size() == 1) return names[0];
  std::string out;
  for (size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

constexpr size_t kNamesInLine = 20;

// "a, b and c", at most kNamesInLine of them, then "and N more".
std::string Some(const std::vector<std::string>& names) {
  if (names.size() <= kNamesInLine) return Joined(names);
  std::vector<std::string> shown(names.begin(), names.begin() + kNamesInLine);
  return fmt::format("{} and {} more", fmt::join(shown, ", "), names.size() - kNamesInLine);
}

}  // namespace

errs::Expected<std::optional<document::RunRecord>, std::string> ReadRunRecordBeside(
    const std::string& reportPath) {
  const std::string path = document::RunRecordFileName(reportPath);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::optional<document::RunRecord>{};
  auto record = document::ReadRunRecord(path);
  if (!record) return errs::Fail(record.error());
  return std::optional<document::RunRecord>(std::move(*record));
}

LogSources AssessBeside(const std::vector<std::string>& reportPaths) {
  LogSources logs;
  std::vector<document::RunRecord> records;
  bool lastHasOne = false;
  for (size_t i = 0; i < reportPaths.size(); ++i) {
    auto record = ReadRunRecordBeside(reportPaths[i]);
    if (!record) {
      logs.Unread.push_back(record.error());
      continue;
    }
    if (!*record) continue;
    records.push_back(std::move(**record));
    lastHasOne = i + 1 == reportPaths.size();
  }
  if (!lastHasOne) return logs;
  std::vector<const document::RunRecord*> oldestFirst;
  for (const document::RunRecord& r : records) oldestFirst.push_back(&r);
  logs.Assessed = sources::Assess(oldestFirst);
  return logs;
}

bool Faulty(State what) { return what != State::Healthy && what != State::NotEvaluated; }

bool Blinding(const SourceRow& row) {
  return Faulty(row.What) && (!row.Blinded->UseCasesNoInput.empty() || RulesCannotFire(*row.Blinded) > 0);
}

int64_t RulesCannotFire(const sources::Blinds& blinded) {
  int64_t n = 0;
  for (const sources::RuleCategory& c : blinded.Rules) n += c.CannotFire;
  return n;
}

std::vector<SourceRow> SourceRows(const sources::Assessment& assessed) {
  std::vector<SourceRow> rows;
  for (const sources::ParserState& p : assessed.Parsers)
    rows.push_back({p.Parser, true, p.What, &p.Figures, p.EventTypes, p.SilentEventTypes, &p.Strip, &p.Blinded});
  for (const sources::EventTypeState& e : assessed.EventTypes)
    if (!e.Parsers || e.Parsers->empty())
      rows.push_back({e.EventType, false, e.What, &e.Figures, e.Parsers, {}, &e.Strip, &e.Blinded});
  std::stable_sort(rows.begin(), rows.end(), [](const SourceRow& a, const SourceRow& b) {
    const int ta = Tier(a), tb = Tier(b);
    if (ta != tb) return ta < tb;
    if (ta >= 3) return a.Name < b.Name;
    return std::make_tuple(b.What, BlindedCount(b), a.Name) < std::make_tuple(a.What, BlindedCount(a), b.Name);
  });
  return rows;
}

std::string StateText(const SourceRow& row) {
  const std::string key = sources::StateKey(row.What), said = sources::Describe(row.What, *row.Figures);
  return said.starts_with(key) ? said : key + ": " + said;
}

std::string BlindsText(const SourceRow& row) {
  if (row.What == State::Dropped || row.What == State::DroppedCritical)
    return "nothing lost yet: its events still come, fewer than usual";
  return BlindsText(*row.Blinded);
}

std::string SourceLabel(const SourceRow& row) {
  return fmt::format("{} {}", row.IsParser ? "Parser" : "Event type", row.Name);
}

std::string BlindsText(const sources::Blinds& b) {
  std::vector<std::string> parts;
  if (!b.UseCasesNoInput.empty()) parts.push_back(Joined(b.UseCasesNoInput) + " left with no input");
  std::vector<std::string> losing;
  for (const std::string& u : b.UseCases)
    if (std::find(b.UseCasesNoInput.begin(), b.UseCasesNoInput.end(), u) == b.UseCasesNoInput.end())
      losing.push_back(u);
  if (!losing.empty())
    parts.push_back(fmt::format("{} {} an activity", Joined(losing), losing.size() == 1 ? "loses" : "lose"));
  for (const sources::RuleCategory& c : b.Rules) {
    std::string part = fmt::format("{} of {} {} of category {} cannot fire", Thousands(c.CannotFire),
                                   Thousands(c.Rules), c.Rules == 1 ? "rule" : "rules", c.Category);
    if (c.Unknown > 0)
      part += fmt::format(" ({} more of unknown event types)", Thousands(c.Unknown));
    parts.push_back(part);
  }
  if (b.ActivityUnknown) parts.push_back("use cases unknown (an event type of no activity)");
  if (b.UnknownRules > 0)
    parts.push_back(fmt::format("{} of unknown event types may watch it too",
                                Counted(b.UnknownRules, "rule", "rules")));
  if (parts.empty()) return "no use case or rule known to need it";
  return fmt::format("{}", fmt::join(parts, "; "));
}

const char* CollectionName(document::Source source) {
  switch (source) {
    case document::Source::Sessions: return "sessions";
    case document::Source::AssetSequences: return "asset sequences";
    case document::Source::Events: return "events outside sequences";
  }
  return "";
}

std::string LogSourcesText(const LogSources* logs) {
  std::string out = "Log sources:";
  if (logs)
    for (const std::string& unread : logs->Unread)
      out += fmt::format("\n  run record not read, taken as missing: {}", Clean(unread));
  if (!logs || !logs->Assessed) return out + "\n  no run record: log sources not evaluated\n";
  const sources::Assessment& a = *logs->Assessed;
  if (!a.Days.empty()) out += fmt::format(" {} to {}", a.Days.front(), a.Days.back());
  out += "\n";
  std::vector<std::string> healthy, unjudged;
  bool any = false;
  for (const SourceRow& row : SourceRows(a)) {
    if (!Faulty(row.What)) {
      (row.What == State::Healthy ? healthy : unjudged).push_back(Clean(row.Name));
      continue;
    }
    any = true;
    out += fmt::format("  {}: {}\n", Clean(SourceLabel(row)), Clean(StateText(row)));
    std::string days = "    days " + TextStrip(*row.Strip);
    if (row.Figures->LastSeen) days += "  last seen " + Clean(*row.Figures->LastSeen);
    out += days + "\n";
    if (row.IsParser) {
      out += fmt::format("    event types: {}", Clean(Some(*row.Related)));
      if (!row.Silent.empty() && row.Silent.size() != row.Related->size())
        out += fmt::format("; silent: {}", Clean(Some(row.Silent)));
      out += "\n";
    } else {
      out += fmt::format("    parsers: {}\n", row.Related && !row.Related->empty() ? Clean(Some(*row.Related)) : "unknown");
    }
    out += fmt::format("    blinds: {}\n", Clean(BlindsText(row)));
  }
  if (!any) out += "  every source sent events as usual\n";
  if (!healthy.empty()) out += fmt::format("  healthy: {}\n", Some(healthy));
  if (!unjudged.empty()) out += fmt::format("  not evaluated (too few earlier days): {}\n", Some(unjudged));
  for (const sources::MissingSource& m : a.Missing)
    out += fmt::format("  no collection of {} on {}: {}\n", CollectionName(m.Source),
                       m.Days.size() == 1 ? "1 day" : fmt::format("{} days", m.Days.size()), Some(m.Days));
  if (any) out += fmt::format("  (days: {})\n", kTextStripLegend);
  return out;
}

}  // namespace view
