// The labels this module's messages carry ("Error: <label> - ..."), each
// written once. A label is a fixed message id, not a name in the code: the
// log's readers and their alerts match it, so it keeps its text even where it
// names a function that no longer exists or goes by another name.
#pragma once

namespace db::labels {

inline constexpr const char* kConvertToStringSlice = "ds.ConvertToStringSlice";
inline constexpr const char* kGetDatedCollectionsInScope = "ds.GetDatedCollectionsInScope";
inline constexpr const char* kGetEventDBCollectionsInScope = "ds.GetEventDBCollectionsInScope";
inline constexpr const char* kInit = "ds.init";
inline constexpr const char* kLoadAvailableDBs = "ds.loadAvailableDBs";
inline constexpr const char* kPaginate = "ds.Paginate";

}  // namespace db::labels
