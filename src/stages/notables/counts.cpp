// Notable counts per user or IP address, for the populations of interest.
#include <algorithm>

#include "db/db.h"
#include "db/rows.h"
#include "stages/activities/tally.h"
#include "stages/members/members.h"
#include "stages/notables/labels.h"
#include "stages/notables/notables.h"
#include "stages/notables/steps.h"

namespace stages::notables {

namespace {

// The window's notables with `sequenceTypeFilter` on "sequence_type".
db::Doc notablesFilter(db::Context& ctx, const db::Doc& sequenceTypeFilter) {
  // Counts notables per member value. To each named container_db collection it sends an
  // aggregation that matches the window's notables of the wanted sequence type and groups them by
  // the member field, with a count. Each result row goes through addCountRow to the caller's
  // callback. Users count only "session" sequences, by "user"; addresses count every other type,
  // by "src_ip". Each collection groups on its own, so one member can reach the callback once per
  // collection.
  return db::Doc()
      .Append("sequence_type", sequenceTypeFilter)
      .Append("risk_score", db::Deployment::NotableFilter())
      .Append("login_time", ctx.deployment.WindowFilter());
}

// Per collection, the notables grouped by `field`: one row per value (an
// array value is one group of its own).
errs::Result<void> countTable(db::Context& ctx, const std::vector<std::string>& collections,
                              const std::string& field,
                              const std::vector<std::string>& values,
                              const db::Doc& sequenceTypeFilter, const char* label,
                              const MemberCount& row) {
  // An empty member list reads nothing, and the callback is never called.
  if (values.empty()) return {};
  db::Doc match = notablesFilter(ctx, sequenceTypeFilter);
  // When MembersIn gives no filter because the list needs more than one query, every notable is
  // grouped and the caller must drop the non-members.
  if (auto members = members::MembersIn(ctx, values)) match.Append(field, *members);
  const db::Query query = db::Query::Aggregation({
      db::Doc().Append("$match", match),
      db::Doc().Append("$group", db::Doc().Append("_id", "$" + field)
                                 .Append("n", db::Doc().Append("$sum", int32_t{1}))),
  });
  // Failures read as the per-list count's did.
  const db::RowRule rule = db::RowRule::FailWithError(labels::kGetCount);
  for (const std::string& name : collections) {
    auto read = db::ReadRows(ctx, ctx.client.collection("container_db", name), query, rule,
                         [&](const db::View& doc) { return addCountRow(doc, row); });
    // The first collection that fails stops the loop; rows from the collections before it have
    // already reached the callback.
    if (!read) return errs::Fail(errs::GetError(label, "", read.error()));
  }
  return {};
}

}  // namespace

errs::Result<void> addCountRow(const db::View& doc, const MemberCount& row) {
  // A group whose "n" is missing or not read as a 64-bit integer fails, and the callback is not
  // called for it.
  auto n = doc.Int64("n");
  if (!n) return errs::Fail(n.error());
  // The group id gives its text, or the texts of its array elements, and any other value gives an
  // empty list.
  row(members::FieldTexts(doc, "_id"), *n);
  return {};
}

errs::Result<void> GetCountTableByUsers(db::Context& ctx, const std::vector<std::string>& collections,
                                        const std::vector<std::string>& users, const MemberCount& row) {
  return countTable(ctx, collections, "user", users, db::Doc().Append("$eq", "session"),
                    labels::kGetCountByUsers, row);
}

errs::Result<void> GetCountTableByIPs(db::Context& ctx, const std::vector<std::string>& collections,
                                      const std::vector<std::string>& ips, const MemberCount& row) {
  return countTable(ctx, collections, "src_ip", ips, db::Doc().Append("$ne", "session"),
                    labels::kGetCountByIPs, row);
}

}  // namespace stages::notables
