// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace db::labels {

inline constexpr const char* kConvertToStringSlice = "ds.ConvertToStringSlice";
inline constexpr const char* kGetDatedCollectionsInScope = "ds.GetDatedCollectionsInScope";
inline constexpr const char* kGetEventDBCollectionsInScope = "ds.GetEventDBCollectionsInScope";
inline constexpr const char* kInit = "ds.init";
inline constexpr const char* kLoadAvailableDBs = "ds.loadAvailableDBs";
inline constexpr const char* kPaginate = "ds.Paginate";

}  // namespace db::labels
