// The database stage, the window's collections, paging and result helpers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ds/bson.h"
#include "ds/client.h"
#include "ds/context.h"
#include "ds/rows.h"
#include "errs/errs.h"

namespace ds {

// The stage: makes the client from MongoUrl and lists the databases once.
errs::StageResult<std::unique_ptr<Client>> Load(const config::config& conf, logging::Logger& log);

errs::Result<std::vector<std::string>> GetDatedCollectionsInScope(
    Context& ctx, const std::string& db, const std::string& nonDatedCollection,
    const std::string& templateDatedCollection);
std::vector<std::string> FilterDatedColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames,
                                                const std::string& templateDatedCollection);
errs::Result<std::vector<std::string>> GetEventDBCollectionsInScope(Context& ctx,
                                                                    const std::string& db);
std::vector<std::string> FilterEventColsByScope(const scope::Window& window,
                                                const std::vector<std::string>& collectionNames);

template <class T>
using DecodeFunc = std::function<errs::Result<T>(const View&)>;

// Runs `pipeline` in pages of ctx.pageSize rows and decodes every row. The
// post stage folds the whole pipeline's output, then a "$sort" on "_id",
// "$skip" and "$limit" cut the page. A row that fails to decode is logged as
// the warning "Warning: ds.Paginate: <cause>" and left out, but counts for the
// next "$skip". Failures read "Error: ds.Paginate - ...".
template <class T>
errs::Result<std::vector<T>> Paginate(Context& ctx, const Collection& coll,
                                      const std::vector<Doc>& pipeline,
                                      const std::optional<Doc>& postPipelineStage,
                                      const DecodeFunc<T>& decodeFunc);

std::vector<std::string> Unique(const std::vector<std::string>& items);
errs::Result<std::vector<std::string>> ConvertToStringSlice(Context& ctx,
                                                            const std::vector<Value>& list);
std::string GenerateIDFromDisplayName(const std::string& displayName);
// Every code point lower-cased (simple case mapping); bytes that are not
// UTF-8 stay as they are.
std::string LowerCase(const std::string& text);
// An IPv4 or IPv6 address in text form.
bool IsIPAddress(const std::string& text);

}  // namespace ds

#include "ds/paginate_impl.h"
