// Paginate's template body (included by ds/ds.h).
#pragma once

namespace ds {

// The pipeline of one page: the caller's stages, then the post stage with a
// "$sort" on "_id" (so that pages of folded rows are stable), then "$skip"
// and "$limit". Folding before paging lets every document of the caller's
// pipeline reach the post stage, and pages count folded rows.
std::vector<Doc> PagePipeline(const std::vector<Doc>& pipeline,
                              const std::optional<Doc>& postPipelineStage, int64_t skip,
                              int64_t limit);

// One page: appends its decoded rows to `out`; gives the number of documents
// the cursor delivered.
template <class T>
errs::Result<int64_t> paginatePage(Context& ctx, const Collection& coll,
                                   const std::vector<Doc>& pagePipeline,
                                   const DecodeFunc<T>& decodeFunc, std::vector<T>& out) {
  auto cursor = coll.Aggregate(pagePipeline, ctx.conf.Environment.AllowDiskUse);
  if (!cursor) return std::unexpected(errs::GetDBQueryError("ds.Paginate", cursor.error()));
  int64_t delivered = 0;
  View doc(nullptr);
  while (cursor->Next(&doc)) {
    ++delivered;
    auto value = decodeFunc(doc);
    if (!value) {
      ctx.log.Warn(errs::GetWarning("ds.Paginate", "", value.error()).text);
      continue;
    }
    out.push_back(std::move(*value));
  }
  if (auto err = cursor->Error()) return std::unexpected(errs::GetDBCursorError("ds.Paginate", err));
  return delivered;
}

template <class T>
errs::Result<std::vector<T>> Paginate(Context& ctx, const Collection& coll,
                                      const std::vector<Doc>& pipeline,
                                      const std::optional<Doc>& postPipelineStage,
                                      const DecodeFunc<T>& decodeFunc) {
  std::vector<T> results;
  int64_t totalResults = 0;
  for (bool done = false; !done;) {
    ctx.log.Debugf("Processing {} to {} on {}", totalResults, totalResults + ctx.pageSize,
                   coll.name());
    auto page = PagePipeline(pipeline, postPipelineStage, totalResults, ctx.pageSize);
    auto delivered = paginatePage(ctx, coll, page, decodeFunc, results);
    if (!delivered) return std::unexpected(delivered.error());
    totalResults += *delivered;
    done = *delivered < ctx.pageSize;
  }
  return results;
}

}  // namespace ds
