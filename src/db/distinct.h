// The distinct values of a field, streamed through a cursor: a "distinct"
// command answers in one reply document, which a server refuses past 16 MiB.
#pragma once

#include <string>
#include <vector>

#include "db/bson.h"
#include "db/client.h"
#include "db/context.h"
#include "db/rows.h"
#include "errs/errs.h"

namespace db {

// The pipeline that gives one row {"_id": value} per distinct value of `field`
// among the documents matching `filter`: documents without the field are left
// out, arrays are unwound (an empty array gives nothing, a null stays null).
// `field` is a top-level field.
std::vector<Doc> DistinctPipeline(const std::string& field, const Doc& filter);

// One row of that pipeline: its "_id" as a value (a row without one adds
// nothing).
void AddDistinctValue(const View& row, std::vector<Value>& values);

// The same values Collection::Distinct gives, in no fixed order, read through
// a cursor. Failures are the driver's plain texts, as Distinct's are, for the
// caller to wrap.
errs::Result<std::vector<Value>> DistinctByAggregation(Context& ctx, const Collection& coll,
                                                       const std::string& field,
                                                       const Doc& filter);

}  // namespace db
