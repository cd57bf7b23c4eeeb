// The notable sessions and asset sequences of the window, as the passes
// found them.
#include "catalogue/names.h"
#include "db/db.h"
#include "stages/notables/labels.h"
#include "stages/notables/steps.h"

namespace stages::notables {

errs::Result<Notable> decodeNotable(const db::View& doc) {
  auto at = [&doc](const char* key) { return doc.Find(key); };
  auto id = at("_id"), score = at("totalScore"), type = at("type"), rules = at("rules");
  return decodeNotable(id ? &*id : nullptr, score ? &*score : nullptr, type ? &*type : nullptr,
                       rules ? &*rules : nullptr);
}

errs::Result<Notable> decodeNotable(const db::Element* idAt, const db::Element* scoreAt,
                                    const db::Element* typeAt, const db::Element* rulesAt) {
  auto id = db::ReadString(idAt, "_id");
  if (!id) return errs::Fail(id.error());
  auto score = db::ReadInt64(scoreAt, "totalScore");
  if (!score) return errs::Fail(score.error());
  auto type = db::ReadString(typeAt, "type");
  if (!type) return errs::Fail(type.error());
  auto rules = db::ReadStrings(rulesAt, "rules");
  if (!rules) return errs::Fail(rules.error());
  return Notable{std::move(*id), *score, std::move(*type), std::move(*rules)};
}

errs::Result<void> loadNotables(db::Context& ctx, const Found& sessions, const Found& assets, Results& r) {
  // The listings are the run's: asked again here, as the stage's own reads
  // of them would, so that an undated collection is named in the log alike.
  if (auto listed = ctx.deployment.Sessions(); !listed) return errs::Fail(listed.error());
  if (sessions.failure) return errs::Fail(*sessions.failure);
  if (auto listed = ctx.deployment.AssetSequences(); !listed) return errs::Fail(listed.error());
  if (assets.failure) return errs::Fail(*assets.failure);
  r.NotableSessions = sessions.notables;
  r.NotableAssets = assets.notables;
  std::vector<std::string> ids;
  for (const Notable& n : r.NotableSessions) ids.push_back(n.ID);
  r.NotableSessionIDs = catalogue::UniqueSorted(ids);
  ids.clear();
  for (const Notable& n : r.NotableAssets) ids.push_back(n.ID);
  r.NotableAssetIDs = catalogue::UniqueSorted(ids);
  r.Count = int64_t(r.NotableSessions.size() + r.NotableAssets.size());
  return {};
}

}  // namespace stages::notables
