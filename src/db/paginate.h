// Paging an aggregation: a caller's pipeline run in pages of ctx.pageSize
// rows, every row handed to the caller's decoder through the row loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/client.h"
#include "db/context.h"
#include "db/labels.h"
#include "db/rows.h"
#include "errs/errs.h"

namespace db {

template <class T>
using DecodeFunc = std::function<errs::Result<T>(const View&)>;

// A grouped row's "_id" as a text, or its decoding error composed under
// `label` ("Error: <label> - Database query result decoding failed: <cause>"
// unless `compose` says otherwise).
using ComposeError = errs::Error (*)(const std::string& label, const std::optional<errs::Error>& cause);
errs::Result<std::string> DecodeId(const View& row, const char* label,
                                   ComposeError compose = errs::GetDBQueryDecodeError);


// The pipeline of one page: the caller's stages, then the post stage with a
// "$sort" on "_id" (so that pages of folded rows are stable), then "$skip"
// and "$limit". Folding before paging lets every document of the caller's
// pipeline reach the post stage, and pages count folded rows.
std::vector<Doc> PagePipeline(const std::vector<Doc>& pipeline,
                              const std::optional<Doc>& postPipelineStage, int64_t skip,
                              int64_t limit);

// Runs `pipeline` in pages of ctx.pageSize rows and decodes every row. The
// post stage folds the whole pipeline's output, then a "$sort" on "_id",
// "$skip" and "$limit" cut the page. A row that fails to decode is logged as
// the warning "Warning: ds.Paginate: <cause>" and left out, but counts for the
// next "$skip". Failures read "Error: ds.Paginate - ...".
template <class T>
errs::Result<std::vector<T>> Paginate(Context& ctx, const Collection& coll,
                                      const std::vector<Doc>& pipeline,
                                      const std::optional<Doc>& postPipelineStage,
                                      const DecodeFunc<T>& decodeFunc) {
  std::vector<T> results;
  const RowHandler keep = [&](const View& row) -> errs::Result<void> {
    auto value = decodeFunc(row);
    if (!value) return errs::Fail(std::move(value.error()));
    results.push_back(std::move(*value));
    return {};
  };
  const RowRule rule = RowRule::SkipWithWarning(labels::kPaginate);
  int64_t totalResults = 0;
  for (bool done = false; !done;) {
    ctx.log.Debugf("Processing {} to {} on {}", totalResults, totalResults + ctx.pageSize,
                   coll.name());
    auto page = Query::Aggregation(PagePipeline(pipeline, postPipelineStage, totalResults, ctx.pageSize));
    auto delivered = ReadRows(ctx, coll, page, rule, keep);
    if (!delivered) return errs::Fail(delivered.error());
    totalResults += *delivered;
    done = *delivered < ctx.pageSize;
  }
  return results;
}

}  // namespace db
