// Distinct directory users per application, over the newest event
// collections of the window.
#include <fmt/format.h>

#include "db/chunks.h"
#include "db/db.h"
#include "db/rows.h"
#include "stages/users/labels.h"
#include "stages/users/steps.h"

namespace stages::users {
namespace {

constexpr size_t kMaxEventCollections = 4;

// One row per (application, user) pair. The pairs are combined on our side:
// a server document listing every user of a large application could pass the
// 16 MiB a reply document may hold.
std::vector<db::Doc> pairsPipeline(const std::vector<std::string>& names) {
  db::Doc match;
  match.Append("b", db::Doc().Append("$in", db::Arr().Append("app-login").Append("app-activity")))
      .Append("g", db::Doc().Append("$in", db::Arr::Strings(names)));
  db::Doc project;
  project.Append("b", int32_t{1}).Append("app", int32_t{1}).Append("g", int32_t{1});
  db::Doc id;
  id.Append("app", "$app").Append("user", "$g");
  return {db::Doc().Append("$match", match), db::Doc().Append("$project", project),
          db::Doc().Append("$group", db::Doc().Append("_id", id))};
}

errs::Result<std::pair<std::string, std::string>> decodePair(const db::View& row) {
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

errs::Result<void> addPairRow(const db::View& row, UsersPerApplication& table) {
  auto pair = decodePair(row);
  if (!pair) return errs::Fail(pair.error());
  table[pair->first].insert(std::move(pair->second));
  return {};
}

namespace {

errs::Result<void> addPairs(db::Context& ctx, const db::Collection& coll,
                                 const std::vector<std::string>& names, UsersPerApplication& table) {
  auto read = db::ReadRows(ctx, coll, db::Query::Aggregation(pairsPipeline(names)),
                       db::RowRule::SkipWithWarning(labels::kLoadApplicationUsers, "Could not decode database result"),
                       [&](const db::View& row) { return addPairRow(row, table); });
  if (!read) return errs::Fail(fatal(read.error()));
  return {};
}

}  // namespace

// The directory list goes in size-bounded chunks; a user's pairs from every
// chunk and collection meet in one set per application.
errs::Result<std::vector<AppUsers>> loadApplicationUsers(db::Context& ctx,
                                                             const std::vector<std::string>& adUsers) {
  auto collections = ctx.deployment.Events();
  if (!collections) return errs::Fail(fatal(errs::GetError(labels::kLoadApplicationUsers, "", collections.error())));
  const auto chunks = db::ChunkNames(adUsers);
  UsersPerApplication table;
  const size_t n = std::min(collections->size(), kMaxEventCollections);
  for (size_t i = 0; i < n; ++i) {
    // The share counts against four collections, whatever their number.
    ctx.log.Infof("Getting application user counts - {:f}% Complete", static_cast<float>(i * 0.25 * 100));
    const db::Collection coll = ctx.client.collection("event_db", (*collections)[i]);
    for (const auto& chunk : chunks) {
      if (auto ok = addPairs(ctx, coll, chunk, table); !ok) return errs::Fail(ok.error());
    }
  }
  std::vector<AppUsers> rows;
  for (const auto& [app, users] : table) rows.push_back(AppUsers{app, static_cast<int64_t>(users.size())});
  return getTopApplications(std::move(rows));
}

}  // namespace stages::users
