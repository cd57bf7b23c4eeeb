// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace stages::populations::labels {

inline constexpr const char* kAddPopulationOfInterest = "poi.addPopulationOfInterest";
inline constexpr const char* kGetItems = "poi.getItems";
inline constexpr const char* kGetPopulationItems = "poi.getPopulationItems";
inline constexpr const char* kHasItems = "poi.hasItems";
inline constexpr const char* kHasSearchTerms = "poi.hasSearchTerms";
inline constexpr const char* kLoad = "poi.load";
inline constexpr const char* kValidateConfigPopulation = "poi.validateConfigPopulation";

}  // namespace stages::populations::labels
