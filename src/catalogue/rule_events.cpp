/*
 * Works out which event types a custom rule watches. A rule whose Model is anything but "FACT"
 * takes its types from the named model definition, fetched through getModel; a FACT rule uses its
 * RuleEventTypes list. When that list is just an end marker, the types are parsed instead from the
 * rule's RuleExpression or the model's Feature.
 */
#include "catalogue/rule_events.h"

#include <fmt/format.h>

#include "catalogue/labels.h"
#include "catalogue/rule_parser.h"

namespace catalogue {

namespace {

// A rule or model whose only event type is one of these is evaluated over a
// whole sequence or session, so its real event types are in its expression.
bool onlyEndMarker(const std::vector<std::string>& eventTypes) {
  // An empty list, or one with more than one entry, never counts as the marker.
  return eventTypes.size() == 1 &&
         (eventTypes[0] == "sequence-end" || eventTypes[0] == "session-end");
}

errs::Error plain(const char* text) { return errs::Plain(text); }

}  // namespace

errs::Result<std::vector<std::string>> getEventTypesForRule(const RuleFields& rule,
                                                            const std::string& ruleName,
                                                            const ModelLookup& getModel,
                                                            logging::Logger& log) {
  if (!rule.Model) {
    log.Warn(errs::GetWarning(labels::kGetEventTypesForRule,
                              fmt::format("Model for rule {} was nil", ruleName))
                 .text);
    return errs::Fail(plain("no Model field for rule"));
  }
  // Any Model other than "FACT", an empty text included, is looked up as a model name.
  if (*rule.Model != "FACT") {
    log.Debugf("Getting events for Model based rule {}", ruleName);
    return getEventTypesForModel(ruleName, *rule.Model, getModel, log);
  }
  if (!rule.RuleEventTypes) return errs::Fail(plain("no RuleEventTypes field for rule"));
  // E.g. RuleEventTypes ["sequence-end"] falls through to the expression, while ["sequence-end",
  // "login"] is returned as it stands.
  if (!onlyEndMarker(*rule.RuleEventTypes)) return *rule.RuleEventTypes;
  log.Debugf("Getting events for FACT based rule {}", ruleName);
  if (!rule.RuleExpression) {
    log.Warn(errs::GetWarning(labels::kGetEventTypesForRule,
                              fmt::format("RuleExpression for rule {} was nil", ruleName))
                 .text);
    return errs::Fail(plain("no RuleExpression field for rule"));
  }
  return parseEventsFromExpression(*rule.RuleExpression, log);
}

errs::Result<std::vector<std::string>> getEventTypesForModel(const std::string& ruleName,
                                                             const std::string& modelName,
                                                             const ModelLookup& getModel,
                                                             logging::Logger& log) {
  auto model = getModel(modelName);
  if (!model) {
    log.Warn(errs::GetWarning(labels::kGetEventTypesForModel,
                              fmt::format("Model {} for rule {} was not found in db", modelName,
                                          ruleName))
                 .text);
    // The lookup's own error is returned so the caller skips the rule; the warning names both the
    // model and the rule.
    return errs::Fail(model.error());
  }
  // An empty HistogramEventTypes is returned as empty rather than parsed from Feature.
  if (onlyEndMarker(model->HistogramEventTypes))
    return parseEventsFromExpression(model->Feature, log);
  return model->HistogramEventTypes;
}

}  // namespace catalogue
