// The event types of an event-builder file and the parsers behind each.
#include <fmt/format.h>

#include "errs/reader.h"
#include "hocon/hocon.h"
#include "settings/settings.h"
#include "stages/volume/labels.h"
#include "stages/volume/steps.h"

namespace stages::volume {
namespace {

// A reading the configuration reader refuses ends the run with its reason.
template <class T>
errs::Result<T> read(hocon::Result<T> r) {
  // Every reader failure here is tagged Abort, which loadEventTable in volume.cpp passes on even
  // for the custom file instead of falling back to the default table.
  return errs::FromReader(std::move(r), errs::Kind::Abort);
}

// "input-message" holds the expression directly, or as the first element of a
// list of message definitions; nullptr when neither.
errs::Result<const hocon::HoconValue*> findExpression(const hocon::HoconValue& def) {
  auto input = read(def.GetChildObject("input-message"));
  // A missing or empty "input-message" means no expression (nullptr); a reader failure is returned
  // as it is.
  if (!input || !*input || (*input)->IsEmpty()) return input ? nullptr : input;
  auto object = read((*input)->IsObject());
  if (!object) return errs::Fail(object.error());
  if (*object) return read((*input)->GetChildObject("expression"));
  auto list = read((*input)->GetArray());
  if (!list) return errs::Fail(list.error());
  // Only the list's first definition is looked at; an empty list or a null first element means no
  // expression.
  if (!*list || (*list)->empty() || !(*list)->front()) return nullptr;
  auto first = read((*list)->front()->IsObject());
  // A first element that is not an object also means no expression.
  if (!first || !*first) return first ? nullptr : errs::Result<const hocon::HoconValue*>(errs::Fail(first.error()));
  return read((*list)->front()->GetChildObject("expression"));
}

void warn(logging::Logger& log, const std::string& text) {
  log.Warn(errs::GetWarning(labels::kGetEventToParserMap, text).text);
}

// Adds one definition to the table; a definition the stage cannot read is
// left out with a warning that names it.
errs::Result<void> addDefinition(const std::string& key, const hocon::HoconValue& def, EventToParserMap& table,
                                 logging::Logger& log) {
  auto object = read(def.IsObject());
  // A definition that is not an object is skipped with a warning, while a reader failure ends the
  // whole read.
  if (!object || !*object) {
    if (object) warn(log, fmt::format("Event definition {} is not an object, so skipping it", key));
    return object ? errs::Result<void>() : errs::Fail(object.error());
  }
  auto outputType = read(def.GetChildObject("output-type"));
  // A missing output-type reads as not a string, so both cases take the same skip below.
  auto isText = outputType && *outputType ? read((*outputType)->IsString()) : errs::Result<bool>(false);
  if (!outputType || !isText) return errs::Fail(!outputType ? outputType.error() : isText.error());
  if (!*isText) {
    warn(log, fmt::format("Event definition {} has no output-type, so skipping it", key));
    return {};
  }
  auto event = read((*outputType)->GetString());
  auto expression = event ? findExpression(def) : errs::Fail(event.error());
  if (!expression) return errs::Fail(expression.error());
  if (!*expression) {
    warn(log, fmt::format("Expression was nil for event {}", *event));
    return {};
  }
  // The expression is rendered back to text, which ParserNamesFromExpression scans with its
  // patterns.
  auto text = read((*expression)->ToString(0));
  if (!text) return errs::Fail(text.error());
  std::vector<std::string> names = ParserNamesFromExpression(*text);
  // Definitions sharing an output-type merge: their parsers are appended with repeats kept, so
  // names [a] then [a, b] give [a, a, b].
  auto [it, added] = table.try_emplace(*event, EventParsers{*event, {}});
  it->second.Parsers.insert(it->second.Parsers.end(), names.begin(), names.end());
  return {};
}

}  // namespace

errs::Result<EventToParserMap> getEventToParserMap(const std::string& path, logging::Logger& log) {
  log.Debugf("getEventToParserMap for {}", path);
  auto conf = settings::ReadProductFile(path);
  if (!conf) return errs::Fail(conf.error());
  auto events = read(conf->GetNode("event-builder.events"));
  auto object = events && *events ? read((*events)->GetObject())
                : events            ? errs::Result<const hocon::HoconObject*>(nullptr)
                                    : errs::Fail(events.error());
  if (!object) return errs::Fail(object.error());
  EventToParserMap table;
  // An absent "event-builder.events" node is not an error: the caller gets an empty table and a
  // warning.
  if (!*object) {
    warn(log, "No custom events");
    return table;
  }
  for (std::string_view key : (*object)->GetKeys()) {
    // The first definition whose reading fails ends the read, and the table built so far is
    // dropped.
    if (auto ok = addDefinition(std::string(key), *(*object)->GetKey(key), table, log); !ok) return errs::Fail(ok.error());
  }
  return table;
}

}  // namespace stages::volume
