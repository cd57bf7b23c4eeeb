// The keys of brevant.conf that the run reads, per section whose keys are
// fixed. A key elsewhere in such a section is read by nothing: the check
// points at it with the nearest key that is read. A key the loaders (the
// settings or the catalogue) start to read joins this table.
#pragma once

#include <string_view>
#include <vector>

namespace settings {

struct SectionKeys {
  // The section's path from the root ("" for the root itself); "[]" after a
  // list's path stands for each of its elements.
  std::string_view section;
  std::vector<std::string_view> keys;
};

// "UseCases.Events" and "UseCases.Rules" are free maps (use case names), so
// they have no entry.
inline const std::vector<SectionKeys> kSectionKeys = {
    {"", {"Customer", "Scope", "Environment", "UseCases", "Activities"}},
    {"Customer", {"CustomerName", "PopulationsOfInterest"}},
    {"Customer.PopulationsOfInterest[]", {"Type", "DisplayName", "SearchTerm", "Items"}},
    {"Scope", {"From", "To"}},
    {"Environment",
     {"MongoUrl", "CompressionRatio", "AllowDiskUse", "InLimit", "SearchEvents", "MembersFile",
      "Log"}},
    {"Environment.Log", {"SaveLogToFile", "Debug"}},
    {"UseCases", {"Events", "Rules"}},
    {"Activities", {"Map", "Filter"}},
    {"Activities.Map[]", {"Name", "Events"}},
};

// The sections at the root: kSectionKeys' first entry.
inline const std::vector<std::string_view>& TopLevelSections() { return kSectionKeys.front().keys; }

}  // namespace settings
