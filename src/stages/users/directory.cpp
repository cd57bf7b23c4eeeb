// Directory users and the active ones among them.
#include "db/chunks.h"
#include "db/db.h"
#include "db/distinct.h"
#include "db/paginate.h"
#include "stages/users/labels.h"
#include "stages/users/steps.h"

namespace stages::users {
namespace {

// The most recent access status of each lower-cased name of the chunk, kept
// when it is "Account is active".
std::vector<db::Doc> activePipeline(const std::vector<std::string>& names) {
  db::Doc group;
  group.Append("_id", db::Doc().Append("$toLower", "$key"))
      .Append("status", db::Doc().Append("$first", "$value"));
  return {
      db::Doc().Append("$match", db::Doc().Append("key", db::Doc().Append("$in", db::Arr::Strings(names)))),
      db::Doc().Append("$sort", db::Doc().Append("stamp", int32_t{-1})),
      db::Doc().Append("$group", group),
      db::Doc().Append("$match", db::Doc().Append("status", "Account is active")),
      // Grouped rows come in no fixed order; sorting them keeps the pages of
      // a very large directory from overlapping or leaving names out.
      db::Doc().Append("$sort", db::Doc().Append("_id", int32_t{1})),
  };
}

}  // namespace

errs::Result<std::string> decodeUser(const db::View& row) {
  return db::DecodeId(row, labels::kDecodeUser);
}

// A "key" in the directory table makes a directory user, whatever its value.
errs::Result<std::vector<std::string>> loadADUsers(db::Context& ctx) {
  auto values = db::DistinctByAggregation(
      ctx, ctx.client.collection("context_db", "is_ad_user_ctx_collection"), "key", db::Doc());
  if (!values) return errs::Fail(fatal(errs::GetDBQueryError(labels::kLoadADUsers, values.error())));
  auto names = db::ConvertToStringSlice(ctx.log, *values);
  if (!names) return errs::Fail(fatal(errs::GetStringSliceConversionError(labels::kLoadADUsers, names.error())));
  return std::move(*names);
}

// Names that differ only in letter case fold into one active user, so all
// their variants go into the same size-bounded chunk; the chunks' users are
// then distinct.
errs::Result<std::vector<std::string>> loadActiveUsers(db::Context& ctx,
                                                           const std::vector<std::string>& adUsers) {
  ctx.log.Info("Getting active users");
  std::vector<std::string> active;
  const db::Collection coll = ctx.client.collection("context_db", "user_access_status_ctx_collection");
  for (const auto& chunk : db::ChunkGroups(GroupCaseVariants(adUsers))) {
    auto rows = db::Paginate<std::string>(ctx, coll, activePipeline(chunk), std::nullopt, decodeUser);
    if (!rows) return errs::Fail(fatal(errs::GetPaginateError(labels::kLoadActiveUsers, rows.error())));
    active.insert(active.end(), rows->begin(), rows->end());
  }
  return active;
}

}  // namespace stages::users
