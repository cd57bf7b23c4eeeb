// Paginate's template body (included by ds/ds.h).
#pragma once

#include "db/labels.h"

namespace db {

// The pipeline of one page: the caller's stages, then the post stage with a
// "$sort" on "_id" (so that pages of folded rows are stable), then "$skip"
// and "$limit". Folding before paging lets every document of the caller's
// pipeline reach the post stage, and pages count folded rows.
std::vector<Doc> PagePipeline(const std::vector<Doc>& pipeline,
                              const std::optional<Doc>& postPipelineStage, int64_t skip,
                              int64_t limit);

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
