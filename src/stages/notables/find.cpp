// The notable sessions and asset sequences of the window.
#include "catalogue/names.h"
#include "db/db.h"
#include "db/rows.h"
#include "stages/notables/labels.h"
#include "stages/notables/steps.h"

namespace stages::notables {

namespace {


// Sequences are large documents; only the Notable fields are read.
db::Doc notableProjection() {
  return db::Doc().Append("projection", db::Doc()
                                        .Append("_id", int32_t{1})
                                        .Append("totalScore", int32_t{1})
                                        .Append("type", int32_t{1})
                                        .Append("rules", int32_t{1}));
}

// Appends the notables of every collection to `into` and their ids to `ids`.
errs::Result<void> findNotables(db::Context& ctx, const std::string& db,
                                const std::vector<std::string>& collections, const db::Doc& filter,
                                const char* type, std::vector<Notable>& into,
                                std::vector<std::string>& ids) {
  for (const std::string& name : collections) {
    auto read = db::ReadRows(ctx, ctx.client.collection(db, name),
                         db::Query::Find(filter, notableProjection()), db::RowRule::FailWithError(labels::kLoadNotables),
                         [&](const db::View& doc) -> errs::Result<void> {
                           auto notable = decodeNotable(doc);
                           if (!notable) return errs::Fail(notable.error());
                           notable->Type = type;
                           ids.push_back(notable->ID);
                           into.push_back(std::move(*notable));
                           return {};
                         });
    if (!read) return errs::Fail(read.error());
  }
  return {};
}

}  // namespace

errs::Result<Notable> decodeNotable(const db::View& doc) {
  Notable n;
  auto id = doc.String("_id");
  if (!id) return errs::Fail(id.error());
  auto score = doc.Int64("totalScore");
  if (!score) return errs::Fail(score.error());
  auto type = doc.String("type");
  if (!type) return errs::Fail(type.error());
  auto rules = doc.Strings("rules");
  if (!rules) return errs::Fail(rules.error());
  return Notable{std::move(*id), *score, std::move(*type), std::move(*rules)};
}

errs::Result<void> loadNotables(db::Context& ctx, Results& r) {
  const auto sessions = ctx.deployment.Sessions();
  if (!sessions) return errs::Fail(sessions.error());
  db::Doc sessionFilter = db::Doc()
                          .Append("sequence_type", "session")
                          .Append("risk_score", db::Deployment::NotableFilter())
                          .Append("login_time", ctx.deployment.WindowFilter());
  std::vector<std::string> sessionIDs;
  if (auto ok = findNotables(ctx, "container_db", *sessions, sessionFilter, "session",
                             r.NotableSessions, sessionIDs);
      !ok)
    return ok;
  r.NotableSessionIDs = catalogue::UniqueSorted(sessionIDs);

  const auto assets = ctx.deployment.AssetSequences();
  if (!assets) return errs::Fail(assets.error());
  db::Doc assetFilter = db::Doc()
                        .Append("risk_score", db::Deployment::NotableFilter())
                        .Append("day", ctx.deployment.WindowFilter());
  std::vector<std::string> assetIDs;
  if (auto ok = findNotables(ctx, "entity_sequence_db", *assets, assetFilter, "asset_sequence_id",
                             r.NotableAssets, assetIDs);
      !ok)
    return ok;
  r.NotableAssetIDs = catalogue::UniqueSorted(assetIDs);
  r.Count = int64_t(r.NotableSessions.size() + r.NotableAssets.size());
  return {};
}

}  // namespace stages::notables
