// Distinct directory users per application, over the newest event
// collections of the window.
#include <fmt/format.h>

#include "ds/chunks.h"
#include "ds/ds.h"
#include "ds/users/steps.h"
#include "ds/users/labels.h"

namespace ds::users {
namespace {

constexpr size_t kMaxEventCollections = 4;

// One row per (application, user) pair. The pairs are combined on our side:
// a server document listing every user of a large application could pass the
// 16 MiB a reply document may hold.
std::vector<Doc> pairsPipeline(const std::vector<std::string>& names) {
  Doc match;
  match.Append("b", Doc().Append("$in", Arr().Append("app-login").Append("app-activity")))
      .Append("g", Doc().Append("$in", Arr::Strings(names)));
  Doc project;
  project.Append("b", int32_t{1}).Append("app", int32_t{1}).Append("g", int32_t{1});
  Doc id;
  id.Append("app", "$app").Append("user", "$g");
  return {Doc().Append("$match", match), Doc().Append("$project", project),
          Doc().Append("$group", Doc().Append("_id", id))};
}

errs::Result<std::pair<std::string, std::string>> decodePair(const View& row) {
  auto id = row.Sub("_id");
  if (!id) return errs::Fail(id.error());
  if (!*id) return errs::Fail(errs::Plain("field \"_id\" is missing"));
  auto app = (*id)->String("app");
  if (!app) return errs::Fail(app.error());
  auto user = (*id)->String("user");
  if (!user) return errs::Fail(user.error());
  return std::make_pair(std::move(*app), std::move(*user));
}

}  // namespace

errs::Result<void> addPairRow(const View& row, UsersPerApplication& table) {
  auto pair = decodePair(row);
  if (!pair) return errs::Fail(pair.error());
  table[pair->first].insert(std::move(pair->second));
  return {};
}

namespace {

errs::Result<void> addPairs(Context& ctx, const Collection& coll,
                                 const std::vector<std::string>& names, UsersPerApplication& table) {
  auto read = ReadRows(ctx, coll, Query::Aggregation(pairsPipeline(names)),
                       RowRule::SkipWithWarning(labels::kLoadApplicationUsers, "Could not decode database result"),
                       [&](const View& row) { return addPairRow(row, table); });
  if (!read) return errs::Fail(fatal(read.error()));
  return {};
}

}  // namespace

// The directory list goes in size-bounded chunks; a user's pairs from every
// chunk and collection meet in one set per application.
errs::Result<std::vector<AppUsers>> loadApplicationUsers(Context& ctx,
                                                             const std::vector<std::string>& adUsers) {
  auto collections = ctx.deployment.Events();
  if (!collections) return errs::Fail(fatal(errs::GetError(labels::kLoadApplicationUsers, "", collections.error())));
  const auto chunks = ChunkNames(adUsers);
  UsersPerApplication table;
  const size_t n = std::min(collections->size(), kMaxEventCollections);
  for (size_t i = 0; i < n; ++i) {
    // The share counts against four collections, whatever their number.
    ctx.log.Infof("Getting application user counts - {:f}% Complete", static_cast<float>(i * 0.25 * 100));
    const Collection coll = ctx.client.collection("event_db", (*collections)[i]);
    for (const auto& chunk : chunks) {
      if (auto ok = addPairs(ctx, coll, chunk, table); !ok) return errs::Fail(ok.error());
    }
  }
  std::vector<AppUsers> rows;
  for (const auto& [app, users] : table) rows.push_back(AppUsers{app, static_cast<int64_t>(users.size())});
  return getTopApplications(std::move(rows));
}

}  // namespace ds::users
