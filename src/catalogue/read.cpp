/*
 * Turns the parsed run configuration and the rule file into the catalogue's Results. readCatalogue
 * reads the UseCases.Events and UseCases.Rules maps, then the Activities list and filter;
 * readCustomRules reads the rule file's Rules object into CustomRule values; loadCatalogue runs
 * both, lets addCustomRulesToUseCases extend UseCases, and derives the use-case-to-activity
 * mapping. Every reading goes through read(), so a refused value aborts the run, while a missing
 * section only warns.
 */
#include "catalogue/read.h"

#include <fmt/format.h>

#include "catalogue/labels.h"
#include "errs/reader.h"
#include "settings/settings.h"

namespace catalogue {

namespace {

using hocon::HoconValue;

// A reading the configuration reader refuses ends the run with its reason.
template <class T>
errs::Result<T> read(hocon::Result<T> r) {
  return errs::FromReader(std::move(r), errs::Kind::Abort);
}

// A section the catalogue needs, or nullptr after the warning that it is
// missing (the report then has fewer rows, and the log says why).
errs::Result<const HoconValue*> section(const hocon::Config& conf, const std::string& path,
                                        const std::string& file, const char* label, logging::Logger& log) {
  auto node = read(conf.GetNode(path));
  // A node the reader gives as null is a missing section: the warning is logged and the null is
  // still returned, which callers treat as empty.
  if (node && !*node)
    log.Warn(errs::GetWarning(label, fmt::format("{} was not found in {}, so it counts as empty",
                                                 path, file))
                 .text);
  return node;
}

// A list, as opposed to a text (whose GetArray is an empty list) or an object.
errs::Result<bool> isList(const HoconValue& v) {
  auto object = read(v.IsObject());
  // Objects and texts are ruled out first because a text's GetArray yields an empty list rather
  // than nullptr; a reader failure at either step is passed on.
  if (!object || *object) return object ? errs::Result<bool>(false) : object;
  auto text = read(v.IsString());
  if (!text || *text) return text ? errs::Result<bool>(false) : text;
  auto list = read(v.GetArray());
  if (!list) return errs::Fail(list.error());
  return *list != nullptr;
}

errs::Error wrongKind(const char* label, const std::string& path, const std::string& file,
                      const char* kind) {
  // Builds the fatal message naming the path, the file and the expected kind, e.g. "Activities.Map
  // in brevant.conf is not a list".
  return errs::GetError(label, fmt::format("{} in {} is not {}", path, file, kind));
}

// A section that must be a list when it is there: as section(), and an error
// when it is something else.
errs::Result<const HoconValue*> listSection(const hocon::Config& conf, const std::string& path,
                                            const std::string& file, const char* label,
                                            logging::Logger& log) {
  auto node = section(conf, path, file, label, log);
  if (!node || !*node) return node;
  auto list = isList(**node);
  if (!list) return errs::Fail(list.error());
  if (!*list) return errs::Fail(wrongKind(label, path, file, "a list"));
  return node;
}

// "UseCases.Events" or "UseCases.Rules": use case name to its list of texts.
errs::Result<UseCaseMap> readUseCaseLists(const hocon::Config& conf,
                                          const std::string& path, const std::string& file,
                                          const char* label, logging::Logger& log) {
  UseCaseMap out;
  auto node = section(conf, path, file, label, log);
  // A missing section yields the empty map, its warning already logged by section().
  if (!node || !*node) return node ? errs::Result<UseCaseMap>(out) : errs::Fail(node.error());
  auto obj = read((*node)->GetObject());
  if (!obj) return errs::Fail(obj.error());
  if (!*obj) return errs::Fail(wrongKind(label, path, file, "an object"));
  for (std::string_view key : (*obj)->GetKeys()) {
    // Each use case's value is read as a list of texts; the first value the reader refuses ends
    // the whole read with that error.
    auto list = read((*obj)->GetKey(key)->GetStringList());
    if (!list) return errs::Fail(list.error());
    out[std::string(key)] = std::move(*list);
  }
  return out;
}

errs::Result<Activity> readActivity(const HoconValue* element, size_t index,
                                    const std::string& file) {
  constexpr const char* label = labels::kLoadActivities;
  const std::string where = fmt::format("Activities.Map[{}]", index);
  auto obj = read(element->GetObject());
  if (!obj) return errs::Fail(obj.error());
  if (!*obj) return errs::Fail(wrongKind(label, where, file, "an object"));
  const HoconValue* name = (*obj)->GetKey("Name");
  const HoconValue* events = (*obj)->GetKey("Events");
  // Both keys are checked before either is read, Name first, so a missing key becomes a fatal
  // message naming that key.
  for (auto [value, key] : {std::pair{name, "Name"}, std::pair{events, "Events"}})
    if (!value)
      return errs::Fail(errs::GetError(label, fmt::format("{} in {} has no {}", where, file, key)));
  auto text = read(name->GetString());
  // Events is read only when Name was read; otherwise Name's error is carried into list and
  // returned.
  auto list = text ? read(events->GetStringList()) : errs::Fail(text.error());
  if (!list) return errs::Fail(list.error());
  return Activity{*text, *list};
}

errs::Result<void> readActivities(const hocon::Config& conf, const std::string& file,
                                  Results& r, logging::Logger& log) {
  constexpr const char* label = labels::kLoadActivities;
  // Activities.Map and Activities.Filter are each optional: a missing one leaves its part of
  // Results empty, a present one of another kind is fatal.
  auto map = listSection(conf, "Activities.Map", file, label, log);
  if (!map) return errs::Fail(map.error());
  if (*map) {
    auto elements = read((*map)->GetArray());
    if (!elements) return errs::Fail(elements.error());
    // Activities are appended in list order and the first bad element stops reading; readCatalogue
    // then discards r and returns only the error.
    for (size_t i = 0; i < (*elements)->size(); ++i) {
      auto activity = readActivity((**elements)[i], i, file);
      if (!activity) return errs::Fail(activity.error());
      r.Activities.push_back(std::move(*activity));
    }
  }
  auto filter = listSection(conf, "Activities.Filter", file, label, log);
  if (!filter) return errs::Fail(filter.error());
  if (*filter) {
    auto texts = read((*filter)->GetStringList());
    if (!texts) return errs::Fail(texts.error());
    r.FilteredOutActivities = std::move(*texts);
  }
  return {};
}

errs::Result<CustomRule> readRule(const std::string& name, const HoconValue& value) {
  CustomRule rule;
  rule.Name = name;
  auto obj = read(value.GetObject());
  // A value that is not an object becomes a rule marked Nil rather than an error, so
  // addCustomRulesToUseCases can warn about it by name; a reader failure is still returned.
  if (!obj || !*obj) {
    rule.Nil = true;
    return obj ? errs::Result<CustomRule>(rule) : errs::Fail(obj.error());
  }
  // The fields present, in this order; the first the reader refuses ends the run.
  const hocon::HoconObject& o = **obj;
  // RuleCategory and Model are each optional texts; an absent key leaves its optional empty.
  for (auto [key, into] : {std::pair{"RuleCategory", &rule.Category}, std::pair{"Model", &rule.Fields.Model}}) {
    if (const HoconValue* v = o.GetKey(key)) {
      auto text = read(v->GetString());
      if (!text) return errs::Fail(text.error());
      *into = std::move(*text);
    }
  }
  if (const HoconValue* v = o.GetKey("RuleEventTypes")) {
    auto list = read(v->GetStringList());
    if (!list) return errs::Fail(list.error());
    rule.Fields.RuleEventTypes = std::move(*list);
  }
  if (const HoconValue* v = o.GetKey("RuleExpression")) {
    auto text = read(v->GetString());
    if (!text) return errs::Fail(text.error());
    rule.Fields.RuleExpression = std::move(*text);
  }
  return rule;
}

}  // namespace

// The three readings run in this order, and the first failure returns before later sections are
// read or warned about.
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
  // Only a failure of kind Abort stops the run; any other failure to load the rule file becomes a
  // warning and the catalogue goes on without custom rules.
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
  auto node = read(rulesConf->GetNode("Rules"));
  // A missing Rules key and a Rules value that is not an object both end up as a null object, and
  // both give nullopt after the warning below rather than an error.
  auto rules = node && *node ? read((*node)->GetObject()) : node ? errs::Result<const hocon::HoconObject*>(nullptr)
                                                                 : errs::Fail(node.error());
  if (!rules) return errs::Fail(rules.error());
  if (!*rules) {
    log.Warn(errs::GetWarning(label, "Could not get Rules from the custom rules configuration file").text);
    return std::nullopt;
  }
  std::vector<CustomRule> out;
  out.reserve((*rules)->GetKeys().size());
  // Rules keep the order GetKeys lists them in; readRule fails only when the reader refuses a
  // value, which ends the whole read.
  for (std::string_view key : (*rules)->GetKeys()) {
    auto rule = readRule(std::string(key), *(*rules)->GetKey(key));
    if (!rule) return errs::Fail(rule.error());
    out.push_back(std::move(*rule));
  }
  return out;
}

errs::Result<Results> loadCatalogue(const hocon::Config& conf, const std::string& file,
                                    const std::string& rulesFile, const ModelLookup& getModel,
                                    logging::Logger& log) {
  auto r = readCatalogue(conf, file, log);
  if (!r) return r;
  auto rules = readCustomRules(rulesFile, log);
  if (!rules) return errs::Fail(rules.error());
  // When readCustomRules gives nullopt, Rules is not assigned and UseCases keeps only the
  // configured lists.
  if (*rules) r->Rules = addCustomRulesToUseCases(r->UseCases, **rules, getModel, log);
  // The activity mapping is built after the custom rules, so use cases filled by rules get their
  // activities too.
  r->UseCaseToActivity = loadUseCaseToActivityMapping(r->UseCases, r->Activities);
  return r;
}

}  // namespace catalogue
