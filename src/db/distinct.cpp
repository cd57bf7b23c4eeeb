// Distinct values by aggregation.
#include "db/distinct.h"

namespace db {

std::vector<Doc> DistinctPipeline(const std::string& field, const Doc& filter) {
  const Doc hasField = Doc().Append(field, Doc().Append("$exists", true));
  // Keeping nulls and empty arrays through the unwind, then dropping the rows
  // left without the field, keeps a null value (as "distinct" does) and drops
  // an empty array (as "distinct" does).
  const Doc unwind = Doc().Append("path", "$" + field).Append("preserveNullAndEmptyArrays", true);
  return {
      Doc().Append("$match", filter),
      Doc().Append("$match", hasField),
      Doc().Append("$project", Doc().Append(field, int32_t{1})),
      Doc().Append("$unwind", unwind),
      Doc().Append("$match", hasField),
      Doc().Append("$group", Doc().Append("_id", "$" + field)),
  };
}

void AddDistinctValue(const View& row, std::vector<Value>& values) {
  if (auto id = row.Find("_id")) values.push_back(id->AsValue());
}

errs::Result<std::vector<Value>> DistinctByAggregation(Context& ctx, const Collection& coll,
                                                       const std::string& field,
                                                       const Doc& filter) {
  std::vector<Value> values;
  auto read = ReadRows(ctx, coll, Query::Aggregation(DistinctPipeline(field, filter)),
                       RowRule::PlainFailures(), [&](const View& row) -> errs::Result<void> {
                         AddDistinctValue(row, values);
                         return {};
                       });
  if (!read) return errs::Fail(read.error());
  return values;
}

}  // namespace db
