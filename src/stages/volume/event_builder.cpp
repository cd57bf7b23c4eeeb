// The event types of an event-builder file and the parsers behind each.
#include <fmt/format.h>

#include "hocon/hocon.h"
#include "settings/settings.h"
#include "stages/volume/labels.h"
#include "stages/volume/steps.h"

namespace stages::volume {
namespace {


// "input-message" holds the expression directly, or as the first element of a
// list of message definitions.
hocon::HoconValue* findExpression(hocon::HoconValue& def) {
  hocon::HoconValue* input = def.GetChildObject("input-message");
  if (!input || input->IsEmpty()) return nullptr;
  if (input->IsObject()) return input->GetChildObject("expression");
  auto list = input->GetArray();
  if (!list || list->empty() || !list->front() || !list->front()->IsObject()) return nullptr;
  return list->front()->GetChildObject("expression");
}

void warn(logging::Logger& log, const std::string& text) {
  log.Warn(errs::GetWarning(labels::kGetEventToParserMap, text).text);
}

// Adds one definition to the table; a definition the stage cannot read is
// left out with a warning that names it.
void addDefinition(const std::string& key, hocon::HoconValue* def, EventToParserMap& table,
                   logging::Logger& log) {
  if (!def || !def->IsObject()) {
    warn(log, fmt::format("Event definition {} is not an object, so skipping it", key));
    return;
  }
  hocon::HoconValue* outputType = def->GetChildObject("output-type");
  if (!outputType || !outputType->IsString()) {
    warn(log, fmt::format("Event definition {} has no output-type, so skipping it", key));
    return;
  }
  std::string event = outputType->GetString();
  hocon::HoconValue* expression = findExpression(*def);
  if (!expression) {
    warn(log, fmt::format("Expression was nil for event {}", event));
    return;
  }
  std::vector<std::string> names = ParserNamesFromExpression(expression->ToString(0));
  auto [it, added] = table.try_emplace(event, EventParsers{event, {}});
  it->second.Parsers.insert(it->second.Parsers.end(), names.begin(), names.end());
}

}  // namespace

errs::Result<EventToParserMap> getEventToParserMap(const std::string& path, logging::Logger& log) {
  log.Debugf("getEventToParserMap for {}", path);
  auto conf = settings::ReadProductFile(path);
  if (!conf) return errs::Fail(conf.error());
  hocon::HoconValue* events = conf->GetNode("event-builder.events");
  hocon::HoconObject* object = events ? events->GetObject() : nullptr;
  EventToParserMap table;
  if (!object) {
    warn(log, "No custom events");
    return table;
  }
  for (std::string_view key : object->GetKeys()) addDefinition(std::string(key), object->GetKey(key), table, log);
  return table;
}

}  // namespace stages::volume
