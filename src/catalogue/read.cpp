#include "catalogue/read.h"

#include <fmt/format.h>

#include "catalogue/labels.h"
#include "settings/settings.h"

namespace catalogue {

namespace {

using hocon::HoconValue;

// A section the catalogue needs, or nullptr after the warning that it is
// missing (the report then has fewer rows, and the log says why).
const HoconValue* section(const hocon::Config& conf, const std::string& path,
                          const std::string& file, const char* label, logging::Logger& log) {
  const HoconValue* node = conf.GetNode(path);
  if (!node)
    log.Warn(errs::GetWarning(label, fmt::format("{} was not found in {}, so it counts as empty",
                                                 path, file))
                 .text);
  return node;
}

// A list, as opposed to a text (whose GetArray is an empty list) or an object.
bool isList(const HoconValue& v) { return !v.IsObject() && !v.IsString() && v.GetArray(); }

errs::Error wrongKind(const char* label, const std::string& path, const std::string& file,
                      const char* kind) {
  return errs::GetError(label, fmt::format("{} in {} is not {}", path, file, kind));
}

// "UseCases.Events" or "UseCases.Rules": use case name to its list of texts.
errs::Result<UseCaseMap> readUseCaseLists(const hocon::Config& conf,
                                          const std::string& path, const std::string& file,
                                          const char* label, logging::Logger& log) {
  UseCaseMap out;
  const HoconValue* node = section(conf, path, file, label, log);
  if (!node) return out;
  const hocon::HoconObject* obj = node->GetObject();
  if (!obj) return errs::Fail(wrongKind(label, path, file, "an object"));
  for (std::string_view key : obj->GetKeys()) {
    const HoconValue* value = obj->GetKey(key);
    out[std::string(key)] = value ? value->GetStringList() : std::vector<std::string>{};
  }
  return out;
}

errs::Result<Activity> readActivity(const HoconValue* element, size_t index,
                                    const std::string& file) {
  constexpr const char* label = labels::kLoadActivities;
  const std::string where = fmt::format("Activities.Map[{}]", index);
  const hocon::HoconObject* obj = element ? element->GetObject() : nullptr;
  if (!obj) return errs::Fail(wrongKind(label, where, file, "an object"));
  const HoconValue* name = obj->GetKey("Name");
  const HoconValue* events = obj->GetKey("Events");
  for (auto [value, key] : {std::pair{name, "Name"}, std::pair{events, "Events"}})
    if (!value)
      return errs::Fail(errs::GetError(label, fmt::format("{} in {} has no {}", where, file, key)));
  return Activity{name->GetString(), events->GetStringList()};
}

errs::Result<void> readActivities(const hocon::Config& conf, const std::string& file,
                                  Results& r, logging::Logger& log) {
  constexpr const char* label = labels::kLoadActivities;
  if (const HoconValue* map = section(conf, "Activities.Map", file, label, log)) {
    if (!isList(*map)) return errs::Fail(wrongKind(label, "Activities.Map", file, "a list"));
    const auto elements = *map->GetArray();
    for (size_t i = 0; i < elements.size(); ++i) {
      auto activity = readActivity(elements[i], i, file);
      if (!activity) return errs::Fail(activity.error());
      r.Activities.push_back(std::move(*activity));
    }
  }
  if (const HoconValue* filter = section(conf, "Activities.Filter", file, label, log)) {
    if (!isList(*filter))
      return errs::Fail(wrongKind(label, "Activities.Filter", file, "a list"));
    r.FilteredOutActivities = filter->GetStringList();
  }
  return {};
}

CustomRule readRule(const std::string& name, const HoconValue* value) {
  CustomRule rule;
  rule.Name = name;
  const hocon::HoconObject* obj = value ? value->GetObject() : nullptr;
  if (!obj) {
    rule.Nil = true;
    return rule;
  }
  if (const HoconValue* v = obj->GetKey("RuleCategory")) rule.Category = v->GetString();
  if (const HoconValue* v = obj->GetKey("Model")) rule.Fields.Model = v->GetString();
  if (const HoconValue* v = obj->GetKey("RuleEventTypes")) rule.Fields.RuleEventTypes = v->GetStringList();
  if (const HoconValue* v = obj->GetKey("RuleExpression")) rule.Fields.RuleExpression = v->GetString();
  return rule;
}

}  // namespace

errs::Result<Results> readCatalogue(const hocon::Config& conf, const std::string& file,
                                    logging::Logger& log) {
  Results r;
  auto useCases = readUseCaseLists(conf, "UseCases.Events", file, labels::kLoadUseCases, log);
  if (!useCases) return errs::Fail(useCases.error());
  r.UseCases = std::move(*useCases);
  auto rules = readUseCaseLists(conf, "UseCases.Rules", file, labels::kLoadUseCaseRules, log);
  if (!rules) return errs::Fail(rules.error());
  r.UseCaseRules = std::move(*rules);
  if (auto ok = readActivities(conf, file, r, log); !ok) return errs::Fail(ok.error());
  return r;
}

errs::Result<std::optional<std::vector<CustomRule>>> readCustomRules(const std::string& path,
                                                                     logging::Logger& log) {
  constexpr const char* label = labels::kAddCustomRulesToUseCases;
  auto rulesConf = settings::ReadProductFile(path);
  if (!rulesConf && rulesConf.error().kind == errs::Kind::Abort) return errs::Fail(rulesConf.error());
  if (!rulesConf) {
    log.Warn(errs::GetWarning(label,
                              "There was an issue loading the custom rules configuration file so it "
                              "will not be used",
                              rulesConf.error())
                 .text);
    return std::nullopt;
  }
  const HoconValue* node = rulesConf->GetNode("Rules");
  const hocon::HoconObject* rules = node ? node->GetObject() : nullptr;
  if (!rules) {
    log.Warn(errs::GetWarning(label, "Could not get Rules from the custom rules configuration file").text);
    return std::nullopt;
  }
  std::vector<CustomRule> out;
  out.reserve(rules->GetKeys().size());
  for (std::string_view key : rules->GetKeys()) out.push_back(readRule(std::string(key), rules->GetKey(key)));
  return out;
}

errs::Result<Results> loadCatalogue(const hocon::Config& conf, const std::string& file,
                                    const std::string& rulesFile, const ModelLookup& getModel,
                                    logging::Logger& log) {
  auto r = readCatalogue(conf, file, log);
  if (!r) return r;
  auto rules = readCustomRules(rulesFile, log);
  if (!rules) return errs::Fail(rules.error());
  if (*rules) addCustomRulesToUseCases(r->UseCases, **rules, getModel, log);
  r->UseCaseToActivity = loadUseCaseToActivityMapping(r->UseCases, r->Activities);
  return r;
}

}  // namespace catalogue
