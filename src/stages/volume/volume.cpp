// The volume estimate: event counts times the mean size of their parsers,
// over the compression ratio.
#include <fmt/format.h>

#include <cmath>
#include <unordered_map>

#include "catalogue/names.h"
#include "document/volume.h"
#include "settings/settings.h"
#include "stages/volume/labels.h"
#include "stages/volume/steps.h"
#include "stages/volume/volume.h"

namespace stages::volume {
namespace {


// Adds the table's parsers to `names`, each once per event type.
void uniteParsers(const EventToParserMap& table, EventParserNames& names) {
  for (const auto& [event, entry] : table) {
    std::vector<std::string>& into = names[event];
    into.insert(into.end(), entry.Parsers.begin(), entry.Parsers.end());
    into = catalogue::UniqueInOrder(into);
  }
}

// The default file describes every event type the product knows; a customer
// definition of a type replaces the default one rather than adding parsers.
// Both files' parsers go into `names`.
errs::Result<EventToParserMap> loadEventTable(const settings::Files& files, logging::Logger& log,
                                              EventParserNames& names) {
  auto events = getEventToParserMap(files.eventBuilderDefault, log);
  if (!events) {
    return errs::Fail(errs::GetError(
        labels::kLoad, "There was an issue loading the default event builder configuration file",
        events.error()));
  }
  uniteParsers(*events, names);
  auto custom = getEventToParserMap(files.eventBuilder, log);
  if (!custom && custom.error().kind == errs::Kind::Abort) return errs::Fail(custom.error());
  if (!custom) {
    log.Warn(errs::GetWarning(
                 labels::kLoad, "There was an issue loading the custom event builder configuration file",
                 custom.error())
                 .text);
    return events;
  }
  uniteParsers(*custom, names);
  for (auto& [event, parsers] : *custom) (*events)[event] = std::move(parsers);
  return events;
}

}  // namespace

double defaultParserSize(const ParserSizes& sizes) {
  if (sizes.empty()) return 0;
  int64_t sum = 0;
  for (const auto& [parser, size] : sizes) sum += size;
  return double(sum / int64_t(sizes.size()));
}

std::map<std::string, double> eventAverages(const EventToParserMap& events, const ParserSizes& sizes,
                                            double defaultSize, logging::Logger& log) {
  std::unordered_map<std::string, int32_t> byName(sizes.begin(), sizes.end());
  std::map<std::string, double> averages;
  for (const auto& [event, entry] : events) {
    double sum = 0;
    for (const std::string& parser : entry.Parsers) {
      auto it = byName.find(parser);
      sum += it == byName.end() ? defaultSize : double(it->second);
    }
    double average = entry.Parsers.empty() ? 0 : sum / double(entry.Parsers.size());
    log.Debugf("Calculated average for event {} to be {:f}", event, average);
    averages[event] = average;
  }
  return averages;
}

double totalVolume(const std::map<std::string, catalogue::ObservedActivity>& observed,
                   const std::map<std::string, double>& averages, double defaultSize,
                   logging::Logger& log) {
  double total = 0;
  for (const auto& [name, activity] : observed) {
    for (const auto& [event, count] : activity.EventToCount) {
      auto it = averages.find(event);
      double size = it == averages.end() ? 0 : it->second;
      if (size == 0) {
        log.Warn(errs::GetWarning(labels::kLoad,
                                  fmt::format("Parser size was 0 after trying to find a parser avg "
                                              "size for event {}, so using default parser size of {:f}",
                                              event, defaultSize))
                     .text);
        size = defaultSize;
      }
      double product = double(count) * size;
      log.Debugf("Adding to total event {} - count: {}, parser size: {:f}, product: {:f}", event,
                 count, size, product);
      total += product;
    }
  }
  return total;
}

errs::Result<Results> Load(const settings::Settings& conf, logging::Logger& log,
                                const std::map<std::string, catalogue::ObservedActivity>& observed) {
  // An event-builder file the reader refuses aborts the run with its reason.
  EventParserNames parserNames;
  auto events = loadEventTable(conf.Files, log, parserNames);
  if (!events) return errs::Fail(errs::Fatal(events.error()));
  auto sizes = loadParserSizes(conf.Files.parserSizes);
  if (!sizes) return errs::Fail(errs::Fatal(sizes.error()));

  double defaultSize = defaultParserSize(*sizes);
  log.Debugf("Default parser size calculated at {:f}", defaultSize);
  auto averages = eventAverages(*events, *sizes, defaultSize, log);
  double total = totalVolume(observed, averages, defaultSize, log);
  log.Debugf("Total volume calculated as: {:f}", total);

  // The configuration loader reads a ratio of 0 as 1 (no compression).
  Results results{total / double(conf.Environment.CompressionRatio), std::move(parserNames)};
  log.Debugf("Total volume after compression ratio applied: {:f}", results.Volume);
  return results;
}

VolumeDisplay GetVolumeDisplay(double volume, logging::Logger& log) {
  // Beyond the 64-bit range (or not a number) the digits cannot be counted;
  // such a volume is shown in the largest unit.
  size_t digits = 13;
  if (std::fabs(volume) < 9.2e18) digits = fmt::format("{}", int64_t(volume)).size();
  const document::VolumeUnit& unit = digits > 12   ? document::kTerabytes
                                     : digits >= 10 ? document::kGigabytes
                                                    : document::kMegabytes;
  const VolumeDisplay display = document::InUnit(volume, unit);
  log.Debugf("Calculated the display volume for {:f}: {:f} {}", volume, display.Value, display.Unit);
  return display;
}

}  // namespace stages::volume
