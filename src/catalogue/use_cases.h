// Building the use-case catalogue: custom rules that fill use cases, and the
// activities that serve each use case.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/rule_events.h"
#include "logging/logger.h"

namespace catalogue {

using UseCaseMap = std::map<std::string, std::vector<std::string>>;

// One entry of "Rules" in the parsed rule file, as read from it.
struct CustomRule {
  std::string Name;
  bool Nil = false;                     // the value is not an object
  std::optional<std::string> Category;  // "RuleCategory"
  RuleFields Fields;
};

// Adds the event types of custom rules to the use cases they name. A use case
// configured with at least one event type is never changed. Gives every rule
// in order, with the event types of those it looked into.
std::vector<Rule> addCustomRulesToUseCases(UseCaseMap& useCases, const std::vector<CustomRule>& rules,
                              const ModelLookup& getModel, logging::Logger& log);

// Per use case, the names of the activities sharing an event type with it, in
// catalogue order, each once.
UseCaseMap loadUseCaseToActivityMapping(const UseCaseMap& useCases,
                                        const std::vector<Activity>& activities);

}  // namespace catalogue
