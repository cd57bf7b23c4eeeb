// The event types that one custom rule of the parsed rule file watches.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/models.h"
#include "errs/errs.h"
#include "logging/logger.h"

namespace catalogue {

// The keys of a rule object that decide its event types; absent keys are
// nullopt. Texts and lists read as the configuration reader gives them.
struct RuleFields {
  std::optional<std::string> Model;
  std::optional<std::vector<std::string>> RuleEventTypes;
  std::optional<std::string> RuleExpression;
};

// Finds a model definition by name (modeldef_db in a run, a table in tests).
using ModelLookup = std::function<errs::Result<catalogue::ModelDef>(const std::string&)>;

// The rule's event types. The errors ("no Model field for rule" and the like)
// only tell the catalogue to skip the rule; the warnings are logged here.
errs::Result<std::vector<std::string>> getEventTypesForRule(const RuleFields& rule,
                                                            const std::string& ruleName,
                                                            const ModelLookup& getModel,
                                                            logging::Logger& log);

errs::Result<std::vector<std::string>> getEventTypesForModel(const std::string& ruleName,
                                                             const std::string& modelName,
                                                             const ModelLookup& getModel,
                                                             logging::Logger& log);

}  // namespace catalogue
