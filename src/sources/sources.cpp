/*
 * Assess merges the records' days into one frame, reads every event type with its newest mapping
 * into a Catalogue, and runs Evaluate on each type's counts. A type with no event is kept, as
 * never seen, only when it is needed. Losses then works out from those states which activities are
 * lost and which rules cannot fire, and its Of turns that into a source's Blinds. The listed types
 * are grouped under the parsers that their mappings name and rolled up by RollUp. Both lists are
 * then sorted by Order, and each document source gets the days on which it had no collection.
 */
#include "sources/sources.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "sources/series.h"

namespace sources {

namespace {

bool Lost(State state) { return state == State::Silent || state == State::NeverSeen; }

// Every event type of the records with its newest mapping, in byte order.
struct Catalogue {
  std::vector<std::string> Names;
  std::vector<const document::EventTypeInfo*> Info;
  // The keys view the Types strings of the records, not Names, so the records must outlive the
  // Catalogue.
  std::map<std::string_view, size_t> IndexOf;
  // Per record, the record's index of each event type (-1: not in it).
  std::vector<std::vector<int>> Local;
};

Catalogue ReadCatalogue(const std::vector<const document::RunRecord*>& records) {
  std::map<std::string_view, const document::EventTypeInfo*> newest;
  for (const document::RunRecord* record : records) {
    for (size_t i = 0; i < record->Types.size(); ++i) {
      // Records are walked oldest first, so a later record's mapping overwrites an earlier one's;
      // a name with no matching EventTypes entry maps to nullptr.
      newest[record->Types[i]] = i < record->EventTypes.size() ? &record->EventTypes[i] : nullptr;
    }
  }
  Catalogue c;
  for (const auto& [name, info] : newest) {
    c.IndexOf.emplace(name, c.Names.size());
    c.Names.emplace_back(name);
    c.Info.push_back(info);
  }
  for (const document::RunRecord* record : records) {
    // There is one vector per record, in record order, so frame.Record can index it; at() finds
    // every name because the first pass added every type of every record.
    std::vector<int>& local = c.Local.emplace_back(c.Names.size(), -1);
    for (size_t i = 0; i < record->Types.size(); ++i) local[c.IndexOf.at(record->Types[i])] = int(i);
  }
  return c;
}

// An event type's daily counts over the frame, 0 on missing days.
std::vector<int64_t> CountsOf(const Frame& frame, const Catalogue& c, size_t type) {
  std::vector<int64_t> counts(frame.size(), 0);
  for (size_t i = 0; i < frame.size(); ++i) {
    const int local = c.Local[frame.Record[i]][type];
    const std::vector<int64_t>& day = frame.Day[i]->Counts;
    // The count stays 0 on a missing day, when the day's record lacks the type, or when the day's
    // Counts is too short for the index.
    if (!frame.Missing[i] && local >= 0 && size_t(local) < day.size()) counts[i] = day[size_t(local)];
  }
  return counts;
}

std::vector<StripDay> StripOf(const Frame& frame, const std::vector<int64_t>& counts) {
  std::vector<StripDay> strip(frame.size());
  for (size_t i = 0; i < frame.size(); ++i) {
    strip[i].Day = frame.Days[i];
    if (!frame.Missing[i]) strip[i].Count = counts[i];
    strip[i].Complete = frame.Complete[i];
  }
  return strip;
}

// What is lost when some event types are: activities, use cases, rules.
class Losses {
 public:
  // Keeps references to the catalogue, the states and the newest record's rules, which must
  // outlive it; in Assess all three are locals that do.
  Losses(const Catalogue& c, const std::vector<std::optional<State>>& states, const document::RunRecord& newest)
      : c_(c), states_(states), rules_(newest.Rules) {
    std::map<std::string_view, std::vector<size_t>> members;
    for (size_t t = 0; t < c.Names.size(); ++t) {
      if (c.Info[t] == nullptr || !c.Info[t]->Activity) continue;
      const std::string& activity = *c.Info[t]->Activity;
      members[activity].push_back(t);
      for (const std::string& useCase : c.Info[t]->UseCases) {
        useCases_[activity].insert(useCase);
        activities_[useCase].insert(activity);
      }
    }
    // An activity is lost only when every catalogued type of it is lost; LostType also counts a
    // type with no state as lost.
    for (const auto& [activity, types] : members) {
      lostActivities_.emplace(activity,
                              std::all_of(types.begin(), types.end(), [this](size_t t) { return LostType(t); }));
    }
    // cannotFire_ gets one entry for each rule with known event types, in rule order; RulesOf
    // steps through it with its own counter in that same order.
    for (const document::RuleInfo& rule : rules_) {
      if (!rule.EventTypes) {
        ++unknownRules_;
        continue;
      }
      const bool none = std::all_of(rule.EventTypes->begin(), rule.EventTypes->end(),
                                    [this](const std::string& t) { return LostName(t); });
      // all_of is true on an empty list, so a rule whose known list is empty is kept out here.
      cannotFire_.push_back(none && !rule.EventTypes->empty());
    }
  }

  // What the source of these event types blinds; `lost` are those of them
  // that are silent or never seen.
  Blinds Of(const std::vector<size_t>& types, const std::vector<size_t>& lost) const {
    Blinds b;
    if (lost.empty()) return b;
    std::set<std::string> useCases, noInput;
    for (size_t t : lost) {
      const document::EventTypeInfo* info = c_.Info[t];
      // A lost type with no mapping or no activity blinds no use case; it only marks the activity
      // as unknown.
      if (info == nullptr || !info->Activity) {
        b.ActivityUnknown = true;
        continue;
      }
      // While another type of the same activity is not lost, the activity is not lost and still
      // serves its use cases.
      if (!lostActivities_.at(*info->Activity)) continue;
      auto served = useCases_.find(*info->Activity);
      if (served == useCases_.end()) continue;
      for (const std::string& useCase : served->second) {
        useCases.insert(useCase);
        if (NoInput(useCase)) noInput.insert(useCase);
      }
    }
    b.UseCases.assign(useCases.begin(), useCases.end());
    b.UseCasesNoInput.assign(noInput.begin(), noInput.end());
    // Rules are matched against all of the source's types, not only the lost ones: a rule that
    // cannot fire is counted when it watches any of them.
    b.Rules = RulesOf(types);
    b.UnknownRules = unknownRules_;
    return b;
  }

 private:
  bool LostType(size_t t) const { return !states_[t] || Lost(*states_[t]); }
  // A type no record has is never seen.
  bool LostName(std::string_view name) const {
    auto it = c_.IndexOf.find(name);
    return it == c_.IndexOf.end() || LostType(it->second);
  }
  bool NoInput(const std::string& useCase) const {
    const std::set<std::string>& served = activities_.at(useCase);
    return std::all_of(served.begin(), served.end(),
                       [this](const std::string& a) { return lostActivities_.at(a); });
  }

  std::vector<RuleCategory> RulesOf(const std::vector<size_t>& types) const {
    std::set<std::string_view> names;
    for (size_t t : types) names.insert(c_.Names[t]);
    std::map<std::string_view, RuleCategory> categories;
    size_t known = 0;
    for (const document::RuleInfo& rule : rules_) {
      if (!rule.EventTypes) continue;
      // known advances only for rules with known event types, which keeps it aligned with
      // cannotFire_.
      if (!cannotFire_[known++]) continue;
      const bool watches = std::any_of(rule.EventTypes->begin(), rule.EventTypes->end(),
                                       [&names](const std::string& t) { return names.count(t) > 0; });
      if (watches) ++categories[rule.Category].CannotFire;
    }
    if (categories.empty()) return {};
    // A second pass counts every rule of each category that has a rule that cannot fire. Rules r1
    // (cannot fire, watches the source), r2 (known, can fire) and r3 (unknown) in one category
    // give CannotFire 1, Rules 2 and Unknown 1.
    for (const document::RuleInfo& rule : rules_) {
      auto it = categories.find(rule.Category);
      if (it == categories.end()) continue;
      ++(rule.EventTypes ? it->second.Rules : it->second.Unknown);
    }
    std::vector<RuleCategory> out;
    for (auto& [name, category] : categories) {
      category.Category = std::string(name);
      out.push_back(std::move(category));
    }
    return out;
  }

  const Catalogue& c_;
  const std::vector<std::optional<State>>& states_;  // nullopt: not listed (never seen, not needed)
  const std::vector<document::RuleInfo>& rules_;
  std::map<std::string, bool, std::less<>> lostActivities_;
  std::map<std::string, std::set<std::string>> useCases_;    // per activity
  std::map<std::string, std::set<std::string>> activities_;  // per use case
  std::vector<char> cannotFire_;                             // per rule of known event types
  int64_t unknownRules_ = 0;
};

// The worst first, then those that leave a use case with no input, then by name.
template <class T>
void Order(std::vector<T>& sources, std::string T::*name) {
  auto key = [name](const T& s) {
    // -int(What) puts larger, worse states first, and false sorts before true, so a source that
    // leaves a use case with no input comes first: Silent (5) keys -5 and sorts before Dropped (2)
    // at -2.
    return std::make_tuple(-int(s.What), s.Blinded.UseCasesNoInput.empty(), std::string_view(s.*name));
  };
  std::sort(sources.begin(), sources.end(), [&key](const T& a, const T& b) { return key(a) < key(b); });
}

// The names of the event types that a rule of known event types watches.
std::set<std::string_view> Watched(const std::vector<document::RuleInfo>& rules) {
  std::set<std::string_view> watched;
  for (const document::RuleInfo& rule : rules) {
    if (rule.EventTypes) watched.insert(rule.EventTypes->begin(), rule.EventTypes->end());
  }
  return watched;
}

// A listed event type: its index in the catalogue and its daily counts.
struct Listed {
  size_t Type;
  std::vector<int64_t> Counts;
};

// `members` index both `listed` and `states` (the event types as listed).
ParserState RollUp(const Frame& frame, std::string parser, const std::vector<size_t>& members,
                   const std::vector<Listed>& listed, const std::vector<EventTypeState>& states) {
  ParserState p;
  p.Parser = std::move(parser);
  std::vector<int64_t> sum(frame.size(), 0);
  size_t silent = 0, neverSeen = 0;
  const EventTypeState* worst = nullptr;
  std::optional<std::string> earliestSince;
  for (size_t member : members) {
    const EventTypeState& type = states[member];
    p.EventTypes.push_back(type.EventType);
    // Every member is summed, lost ones too, so the strip and the summed figures include them.
    for (size_t i = 0; i < frame.size(); ++i) sum[i] += listed[member].Counts[i];
    if (Lost(type.What)) {
      p.SilentEventTypes.push_back(type.EventType);
      ++silent;
      neverSeen += type.What == State::NeverSeen;
      if (type.Figures.Since && (!earliestSince || *type.Figures.Since < *earliestSince)) {
        earliestSince = type.Figures.Since;
      }
    } else if (worst == nullptr || type.What > worst->What) {
      worst = &type;
    }
  }
  p.Strip = StripOf(frame, sum);
  const Verdict together = Evaluate(frame, sum);
  if (together.Seen) p.Figures = together.Figures;
  if (silent == members.size()) {
    p.What = neverSeen == silent ? State::NeverSeen : State::Silent;
  } else if (silent > 0) {
    p.What = State::PartlySilent;
    p.Figures.Since = earliestSince;
  } else {
    p.What = worst->What;
    if (p.What == State::Dropped || p.What == State::DroppedCritical) p.Figures = worst->Figures;
  }
  return p;
}

}  // namespace

Assessment Assess(const std::vector<const document::RunRecord*>& records) {
  Assessment out;
  if (records.empty()) return out;
  const Frame frame = MergeDays(records);
  const Catalogue c = ReadCatalogue(records);
  const document::RunRecord& newest = *records.back();
  out.Days = frame.Days;

  std::vector<std::optional<State>> states(c.Names.size());
  std::vector<Listed> listed;
  const std::set<std::string_view> watched = Watched(newest.Rules);
  for (size_t t = 0; t < c.Names.size(); ++t) {
    std::vector<int64_t> counts = CountsOf(frame, c, t);
    Verdict verdict = Evaluate(frame, counts);
    const document::EventTypeInfo* info = c.Info[t];
    if (!verdict.Seen) {
      // A type with no events is kept only when its mapping has an activity or rules, or a rule of
      // the newest record watches it; otherwise it is left out and its state stays nullopt.
      const bool needed = info != nullptr && (info->Activity || !info->Rules.empty());
      if (!needed && watched.count(c.Names[t]) == 0) continue;
      verdict.What = State::NeverSeen;
    }
    // states, out.EventTypes and listed are filled together, so listed[i] and out.EventTypes[i]
    // describe the same type until the sort below.
    states[t] = verdict.What;
    EventTypeState& e = out.EventTypes.emplace_back();
    e.EventType = c.Names[t];
    e.What = verdict.What;
    e.Figures = std::move(verdict.Figures);
    if (info != nullptr) {
      e.Parsers = info->Parsers;
      e.Activity = info->Activity;
    }
    e.Strip = StripOf(frame, counts);
    listed.push_back({t, std::move(counts)});
  }

  const Losses losses(c, states, newest);
  for (size_t i = 0; i < listed.size(); ++i) {
    const size_t t = listed[i].Type;
    const std::vector<size_t> self{t};
    // A type that is not lost passes no lost types, so its Blinds stay empty.
    out.EventTypes[i].Blinded = losses.Of(self, Lost(*states[t]) ? self : std::vector<size_t>{});
  }

  std::map<std::string, std::vector<size_t>> parsers;
  for (size_t i = 0; i < listed.size(); ++i) {
    const document::EventTypeInfo* info = c.Info[listed[i].Type];
    if (info == nullptr || !info->Parsers) continue;
    for (const std::string& parser : *info->Parsers) {
      std::vector<size_t>& members = parsers[parser];
      // Indices grow with i, so this only stops a parser named twice in one type's list from
      // adding that type twice.
      if (members.empty() || members.back() != i) members.push_back(i);
    }
  }
  for (const auto& [name, members] : parsers) {
    ParserState p = RollUp(frame, name, members, listed, out.EventTypes);
    std::vector<size_t> types, lost;
    for (size_t member : members) {
      types.push_back(listed[member].Type);
      if (Lost(out.EventTypes[member].What)) lost.push_back(listed[member].Type);
    }
    p.Blinded = losses.Of(types, lost);
    out.Parsers.push_back(std::move(p));
  }

  // Sorting comes last because the blinds and the parser roll-ups above index out.EventTypes by
  // its listing order.
  Order(out.EventTypes, &EventTypeState::EventType);
  Order(out.Parsers, &ParserState::Parser);

  for (document::Source source : document::kSources) {
    MissingSource missing{source, {}};
    for (size_t i = 0; i < frame.size(); ++i) {
      if (frame.Day[i]->Of(source).State == document::SourceDay::Status::Missing) {
        missing.Days.push_back(frame.Days[i]);
      }
    }
    if (!missing.Days.empty()) out.Missing.push_back(std::move(missing));
  }
  return out;
}

}  // namespace sources
