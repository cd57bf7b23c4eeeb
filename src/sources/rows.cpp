// The log sources' rows and their sentences (rows.h).
#include "sources/rows.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <tuple>

namespace sources {

namespace {

// Sort groups, in order: 0 for faulty rows that blind something, 1 for other faulty states, 2 for
// drops, 3 for not evaluated, and 4 for healthy.
int Tier(const SourceRow& row) {
  if (Faulty(row.What)) {
    if (Blinding(row)) return 0;
    return row.What == State::Dropped || row.What == State::DroppedCritical ? 2 : 1;
  }
  return row.What == State::NotEvaluated ? 3 : 4;
}

int64_t BlindedCount(const SourceRow& row) {
  // Rows are built with a Blinded pointer, so this dereference and the one in Blinding rely on it
  // being set.
  return int64_t(row.Blinded->UseCasesNoInput.size()) + RulesCannotFire(*row.Blinded);
}
}  // namespace

std::string Joined(const std::vector<std::string>& names) {
  // Gives "a", "a and b", or "a, b and c"; an empty list gives "".
  if (names.size() == 1) return names[0];
  std::string out;
  for (size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out;
}

// Healthy and NotEvaluated are the only states that are not faults.
bool Faulty(State what) { return what != State::Healthy && what != State::NotEvaluated; }

bool Blinding(const SourceRow& row) {
  // A faulty row is blinding only when it leaves a use case with no input or stops at least one
  // rule from firing.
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
    // For tiers 0 to 2, a is placed before b when its State value is larger. On equal states, the
    // one blinding more use cases and rules comes first, and on equal counts, the name decides in
    // ascending order.
    return std::make_tuple(b.What, BlindedCount(b), a.Name) < std::make_tuple(a.What, BlindedCount(a), b.Name);
  });
  return rows;
}

std::string StateText(const SourceRow& row) {
  const std::string key = sources::StateKey(row.What), said = sources::Describe(row.What, *row.Figures);
  // This avoids saying the state twice: never seen gives "never seen in these days" alone, while
  // healthy gives "healthy: 12 a day, usually 10".
  return said.starts_with(key) ? said : key + ": " + said;
}

std::string BlindsText(const SourceRow& row) {
  // A drop still lets events through, so no use case or rule has lost input yet.
  if (row.What == State::Dropped || row.What == State::DroppedCritical)
    return "nothing lost yet: its events still come, fewer than usual";
  return BlindsText(*row.Blinded);
}

std::string SourceLabel(const SourceRow& row) {
  // Events whose type field is empty still count, under the empty name.
  return fmt::format("{} {}", row.IsParser ? "Parser" : "Event type", row.Name.empty() ? "(no name)" : row.Name);
}

std::string BlindsText(const sources::Blinds& b) {
  std::vector<std::string> parts;
  if (!b.UseCasesNoInput.empty()) parts.push_back(Joined(b.UseCasesNoInput) + " left with no input");
  std::vector<std::string> losing;
  // A use case already listed as left with no input is not repeated as one that loses an activity.
  for (const std::string& u : b.UseCases)
    if (std::find(b.UseCasesNoInput.begin(), b.UseCasesNoInput.end(), u) == b.UseCasesNoInput.end())
      losing.push_back(u);
  if (!losing.empty())
    parts.push_back(fmt::format("{} {} an activity", Joined(losing), losing.size() == 1 ? "loses" : "lose"));
  for (const sources::RuleCategory& c : b.Rules) {
    // Reads, for example, "3 of 12 rules of category X cannot fire", with any rules of unknown
    // event types added in brackets.
    std::string part = fmt::format("{} of {} {} of category {} cannot fire", Thousands(c.CannotFire),
                                   Thousands(c.Rules), c.Rules == 1 ? "rule" : "rules", c.Category);
    if (c.Unknown > 0)
      part += fmt::format(" ({} more of unknown event types)", Thousands(c.Unknown));
    parts.push_back(part);
  }
  if (b.ActivityUnknown) parts.push_back("use cases unknown (an event type of no activity)");
  if (b.UnknownRules > 0)
    parts.push_back(fmt::format("{} of unknown event types may watch it too",
                                CountOf(b.UnknownRules, "rule", "rules")));
  // Nothing to report gives this fixed sentence; otherwise the parts are joined with "; ".
  if (parts.empty()) return "no use case or rule known to need it";
  return fmt::format("{}", fmt::join(parts, "; "));
}

}  // namespace sources
