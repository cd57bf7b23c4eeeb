// Which configured populations can be processed, and whether they carry the
// search terms or items their type needs.
#include <fmt/format.h>

#include "stages/populations/labels.h"
#include "stages/populations/steps.h"

namespace stages::populations {
namespace {

// Logs the text as a warning under the label and returns false, so each check can return this
// directly as its skip result.
bool skip(logging::Logger& log, const std::string& label, const std::string& text) {
  log.Warn(errs::GetWarning(label, text).text);
  return false;
}

// A list counts as present only when its first entry is non-empty; an empty list or one starting
// with an empty entry fails, and later entries are not looked at.
bool isPresent(const Names& list) { return !list.empty() && !list.front().empty(); }

}  // namespace

// The display name is checked before the type, so a population missing both gets only the
// display-name warning. Positions are logged counting from 1, so i=0 reads as population 1.
bool validateConfigPopulation(logging::Logger& log, size_t i, const std::string& popType,
                              const std::string& popDisplayName, bool processedAllWatchlists) {
  const char* label = labels::kValidateConfigPopulation;
  if (popDisplayName.empty()) {
    return skip(log, label,
                fmt::format("Population of Interest {} did not have a \"DisplayName\" property, "
                            "so cannot process it",
                            i + 1));
  }
  if (popType.empty()) {
    return skip(log, label,
                fmt::format("Population of Interest {} did not have a \"Type\" property, so "
                            "cannot process it",
                            i + 1));
  }
  // Only watchlist populations get the repeat check; any other type that has both properties
  // passes.
  if (popType != "watchlist") return true;
  // Only one expansion of every watchlist per run: "all" and "public" overlap.
  if ((popDisplayName == "all" || popDisplayName == "public") && processedAllWatchlists) {
    // Named watchlists are never skipped here; only "all" and "public" are, and only once the flag
    // is set.
    return skip(log, label, "Population of Interest watchlists already processed, so skipping it");
  }
  return true;
}

bool hasSearchTerms(logging::Logger& log, const settings::PopulationOfInterest& population) {
  // These warnings name the population by display name and type, not by its position.
  if (isPresent(population.SearchTerms)) return true;
  return skip(log, labels::kHasSearchTerms,
              fmt::format("Population of Interest {} did not have a \"SearchTerm\" property,  "
                          "which is required for a type of {}, so skipping it",
                          population.DisplayName, population.Type));
}

bool hasItems(logging::Logger& log, const settings::PopulationOfInterest& population) {
  if (isPresent(population.Items)) return true;
  return skip(log, labels::kHasItems,
              fmt::format("Population of Interest {} did not have a \"Items\" property,  which "
                          "is required for a type of {}, so skipping it",
                          population.DisplayName, population.Type));
}

}  // namespace stages::populations
