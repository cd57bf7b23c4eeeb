/*
 * Extends the configured use cases with event types drawn from custom rules, then maps each use
 * case to the activities that cover it. addCustomRulesToUseCases edits the UseCaseMap in place and
 * reports per rule what it found; loadUseCaseToActivityMapping then reads the finished map
 * together with the activity list.
 */
#include "catalogue/use_cases.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <set>
#include <unordered_set>

#include "catalogue/labels.h"
#include "catalogue/names.h"
#include "errs/errs.h"

namespace catalogue {

namespace {

const char* kCustomLabel = labels::kAddCustomRulesToUseCases;

void warn(logging::Logger& log, const std::string& text) {
  log.Warn(errs::GetWarning(kCustomLabel, text).text);
}

// The distinct members of `present` followed by `added`, first occurrence
// first (the order carries no meaning; keeping it makes runs repeatable).
std::vector<std::string> uniqueConcat(std::vector<std::string> present,
                                      const std::vector<std::string>& added) {
  present.insert(present.end(), added.begin(), added.end());
  return UniqueInOrder(present);
}

}  // namespace

std::vector<Rule> addCustomRulesToUseCases(UseCaseMap& useCases, const std::vector<CustomRule>& rules,
                                           const ModelLookup& getModel, logging::Logger& log) {
  std::set<std::string> customCategories;
  std::vector<Rule> out;
  out.reserve(rules.size());
  for (const CustomRule& rule : rules) {
    // A Rule entry is pushed for every input rule before any check, so the output lines up one to
    // one with rules; EventTypes is set only for rules whose event types were found.
    out.push_back(Rule{rule.Name, rule.Category.value_or(""), std::nullopt});
    if (rule.Nil) {
      warn(log, fmt::format("Rule for {} was nil", rule.Name));
      continue;
    }
    if (!rule.Category) {
      warn(log, fmt::format("RuleCategory for rule {} was nil", rule.Name));
      continue;
    }
    const std::string& category = *rule.Category;
    if (category.empty()) continue;
    auto it = useCases.find(category);
    bool configured = it != useCases.end() && !it->second.empty();
    // A category configured with events is left alone unless an earlier custom rule created or
    // filled it; e.g. two rules naming a new category "x" both contribute, while rules naming a
    // configured "y" contribute nothing.
    if (configured && !customCategories.contains(category)) continue;
    auto events = getEventTypesForRule(rule.Fields, rule.Name, getModel, log);
    if (!events) continue;
    log.Debugf("Events found for custom rule '{}' with category '{}' are: [{}]", rule.Name,
               category, fmt::join(*events, ","));
    out.back().EventTypes = *events;
    // An existing but empty entry is merged into without repeats; a missing one is created with
    // the rule's types as returned, repeats included.
    if (it != useCases.end())
      it->second = uniqueConcat(it->second, *events);
    else
      useCases.emplace(category, std::move(*events));
    customCategories.insert(category);
  }
  return out;
}

UseCaseMap loadUseCaseToActivityMapping(const UseCaseMap& useCases,
                                        const std::vector<Activity>& activities) {
  UseCaseMap mapping;
  for (const auto& [useCase, events] : useCases) {
    std::unordered_set<std::string> eventSet(events.begin(), events.end());
    std::vector<std::string> names;
    for (const Activity& activity : activities) {
      bool serves = std::any_of(activity.Events.begin(), activity.Events.end(),
                                [&](const std::string& e) { return eventSet.contains(e); });
      // Activity names are deduplicated by linear search, keeping catalogue order.
      if (serves && std::find(names.begin(), names.end(), activity.Name) == names.end())
        names.push_back(activity.Name);
    }
    mapping.emplace(useCase, std::move(names));
  }
  return mapping;
}

}  // namespace catalogue
