// The page pipeline of Paginate.
#include "db/db.h"

namespace db {

// Each call builds a new vector from the caller's stages, so the same `pipeline` can be reused
// unchanged for every page.
std::vector<Doc> PagePipeline(const std::vector<Doc>& pipeline,
                              const std::optional<Doc>& postPipelineStage, int64_t skip,
                              int64_t limit) {
  std::vector<Doc> page = pipeline;
  if (postPipelineStage) {
    page.push_back(*postPipelineStage);
    // Without a post stage no "$sort" is added, so the page order is whatever the caller's own
    // stages give.
    page.push_back(Doc().Append("$sort", Doc().Append("_id", int32_t{1})));
  }
  page.push_back(Doc().Append("$skip", skip));
  page.push_back(Doc().Append("$limit", limit));
  return page;
}

}  // namespace db
