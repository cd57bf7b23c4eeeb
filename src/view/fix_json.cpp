// The fix-first list as JSON Lines, for scripts and tickets.
#include <cmath>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "untrusted/untrusted.h"
#include "view/fix.h"

namespace view {

namespace {

using json = nlohmann::ordered_json;

// Whole numbers as integers, others to two decimals.
json Number(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9e15) return int64_t(v);
  return std::round(v * 100) / 100;
}

void AddSource(json& o, const SourceRow& row) {
  const sources::Numbers& f = *row.Figures;
  o["state"] = sources::StateKey(row.What);
  if (f.Since) o["since"] = *f.Since;
  o["lastSeen"] = f.LastSeen ? json(*f.LastSeen) : json(nullptr);
  o["usualPerDay"] = Number(f.Usual);
  o["nowPerDay"] = Number(f.Now);
  if (row.IsParser) {
    o["parser"] = row.Name;
    o["eventTypes"] = *row.Related;
    o["silentEventTypes"] = row.Silent;
  } else {
    o["eventType"] = row.Name;
    o["parsers"] = row.Related && !row.Related->empty() ? json(*row.Related) : json("unknown");
  }
  const sources::Blinds& b = *row.Blinded;
  o["useCases"] = b.UseCases;
  o["useCasesNoInput"] = b.UseCasesNoInput;
  if (b.ActivityUnknown) o["useCasesUnknown"] = true;
  if (b.UnknownRules > 0) o["rulesUnknown"] = b.UnknownRules;
  o["rulesCannotFire"] = RulesCannotFire(b);
  json categories = json::array();
  for (const sources::RuleCategory& c : b.Rules)
    categories.push_back({{"category", c.Category}, {"cannotFire", c.CannotFire}, {"rules", c.Rules},
                          {"unknown", c.Unknown}});
  o["ruleCategories"] = std::move(categories);
}

// JSON's escape form, "\u202e" (a pair of surrogates above U+FFFF): a
// script reads the text as it was, a terminal shows the escape. The encoder
// has escaped the ASCII controls and made ill-formed bytes U+FFFD before.
void JsonForm(std::string& out, const untrusted::Piece& piece) {
  const auto unit = [&out](uint32_t u) { out += fmt::format("\\u{:04x}", u); };
  const uint32_t cp = piece.CodePoint < 0 ? 0xFFFD : uint32_t(piece.CodePoint);
  if (cp <= 0xFFFF) return unit(cp);
  unit(0xD800 + ((cp - 0x10000) >> 10));
  unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
}

}  // namespace

std::string FixJson(const std::vector<FixItem>& items) {
  std::string out;
  for (const FixItem& item : items) {
    json o = {{"kind", KindKey(item.What)}, {"subject", item.Subject}, {"why", item.Why}};
    if (item.Source) {
      AddSource(o, *item.Source);
    } else if (item.Missing) {
      o["collection"] = document::SourceKey(item.Missing->Source);
      if (!item.Missing->Days.empty()) o["since"] = item.Missing->Days.front();
      o["days"] = item.Missing->Days;
    } else {
      for (const auto& [key, value] : item.Figures) o[key] = Number(value);
      if (item.What == FixItem::Kind::WentSilent || item.What == FixItem::Kind::Change)
        o["members"] = item.Names;
      else if (item.What == FixItem::Kind::UseCase)
        o["notObserved"] = item.Names;
    }
    // Texts that are not UTF-8 are written with U+FFFD, never refused.
    untrusted::Append(out, o.dump(-1, ' ', false, json::error_handler_t::replace), JsonForm);
    out += '\n';
  }
  return out;
}

}  // namespace view
