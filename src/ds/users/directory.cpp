// Directory users and the active ones among them.
#include "ds/chunks.h"
#include "ds/distinct.h"
#include "ds/ds.h"
#include "ds/users/steps.h"
#include "ds/users/labels.h"

namespace ds::users {
namespace {

// The most recent access status of each lower-cased name of the chunk, kept
// when it is "Account is active".
std::vector<Doc> activePipeline(const std::vector<std::string>& names) {
  Doc group;
  group.Append("_id", Doc().Append("$toLower", "$key"))
      .Append("status", Doc().Append("$first", "$value"));
  return {
      Doc().Append("$match", Doc().Append("key", Doc().Append("$in", Arr::Strings(names)))),
      Doc().Append("$sort", Doc().Append("stamp", int32_t{-1})),
      Doc().Append("$group", group),
      Doc().Append("$match", Doc().Append("status", "Account is active")),
      // Grouped rows come in no fixed order; sorting them keeps the pages of
      // a very large directory from overlapping or leaving names out.
      Doc().Append("$sort", Doc().Append("_id", int32_t{1})),
  };
}

}  // namespace

errs::Result<std::string> decodeUser(const View& row) {
  auto id = row.String("_id");
  if (!id) return errs::Fail(errs::GetDBQueryDecodeError(labels::kDecodeUser, id.error()));
  return id;
}

// A "key" in the directory table makes a directory user, whatever its value.
errs::Result<std::vector<std::string>> loadADUsers(Context& ctx) {
  auto values = DistinctByAggregation(
      ctx, ctx.client.collection("context_db", "is_ad_user_ctx_collection"), "key", Doc());
  if (!values) return errs::Fail(fatal(errs::GetDBQueryError(labels::kLoadADUsers, values.error())));
  auto names = ConvertToStringSlice(ctx.log, *values);
  if (!names) return errs::Fail(fatal(errs::GetStringSliceConversionError(labels::kLoadADUsers, names.error())));
  return std::move(*names);
}

// Names that differ only in letter case fold into one active user, so all
// their variants go into the same size-bounded chunk; the chunks' users are
// then distinct.
errs::Result<std::vector<std::string>> loadActiveUsers(Context& ctx,
                                                           const std::vector<std::string>& adUsers) {
  ctx.log.Info("Getting active users");
  std::vector<std::string> active;
  const Collection coll = ctx.client.collection("context_db", "user_access_status_ctx_collection");
  for (const auto& chunk : ChunkGroups(GroupCaseVariants(adUsers))) {
    auto rows = Paginate<std::string>(ctx, coll, activePipeline(chunk), std::nullopt, decodeUser);
    if (!rows) return errs::Fail(fatal(errs::GetPaginateError(labels::kLoadActiveUsers, rows.error())));
    active.insert(active.end(), rows->begin(), rows->end());
  }
  return active;
}

}  // namespace ds::users
