// Notable counts per user or IP address, for the populations of interest.
#include <algorithm>

#include "ds/activities/tally.h"
#include "ds/ds.h"
#include "ds/notables/notables.h"
#include "ds/notables/labels.h"
#include "ds/notables/steps.h"

namespace ds::notables {

namespace {

// The window's notables with `sequenceTypeFilter` on "sequence_type".
Doc notablesFilter(Context& ctx, const Doc& sequenceTypeFilter) {
  // The match combines the caller's sequence-type condition, the notable score filter on
  // "risk_score" and the window filter on "login_time".
  return Doc()
      .Append("sequence_type", sequenceTypeFilter)
      .Append("risk_score", Deployment::NotableFilter())
      .Append("login_time", ctx.deployment.WindowFilter());
}

// Per collection, the notables grouped by `field`: one row per value (an
// array value is one group of its own).
errs::Result<void> countTable(Context& ctx, const std::vector<std::string>& collections,
                              const std::string& field,
                              const std::vector<std::string>& values,
                              const Doc& sequenceTypeFilter, const char* label,
                              const MemberCount& row) {
  // An empty list runs no query, never calls `row`, and succeeds.
  if (values.empty()) return {};
  Doc match = notablesFilter(ctx, sequenceTypeFilter);
  // When MembersIn gives nothing, the match has no condition on `field`, so every notable of the
  // window is grouped.
  if (auto members = MembersIn(ctx, values)) match.Append(field, *members);
  // Summing 1 per document counts the notables for each distinct value of `field`.
  const Query query = Query::Aggregation({
      Doc().Append("$match", match),
      Doc().Append("$group", Doc().Append("_id", "$" + field)
                                 .Append("n", Doc().Append("$sum", int32_t{1}))),
  });
  // Failures read as the per-list count's did.
  const RowRule rule = RowRule::FailWithError(labels::kGetCount);
  // Each collection is read separately, so a value present in two collections reaches `row` once
  // per collection; adding the counts together is left to `row`.
  for (const std::string& name : collections) {
    auto read = ReadRows(ctx, ctx.client.collection("container_db", name), query, rule,
                         [&](const View& doc) { return addCountRow(doc, row); });
    // The first failing collection stops the loop, but rows from earlier collections have already
    // been passed to `row`.
    if (!read) return errs::Fail(errs::GetError(label, "", read.error()));
  }
  return {};
}

}  // namespace

// A row's "n" must read as an integer, otherwise the error is returned and `row` is not called. A
// missing "n" reads as 0.
errs::Result<void> addCountRow(const View& doc, const MemberCount& row) {
  auto n = doc.Int64("n");
  if (!n) return errs::Fail(n.error());
  row(FieldTexts(doc, "_id"), *n);
  return {};
}

errs::Result<void> GetCountTableByUsers(Context& ctx, const std::vector<std::string>& collections,
                                        const std::vector<std::string>& users, const MemberCount& row) {
  // User counts take notables whose sequence_type is "session"; IP counts take every other
  // sequence_type.
  return countTable(ctx, collections, "user", users, Doc().Append("$eq", "session"),
                    labels::kGetCountByUsers, row);
}

errs::Result<void> GetCountTableByIPs(Context& ctx, const std::vector<std::string>& collections,
                                      const std::vector<std::string>& ips, const MemberCount& row) {
  return countTable(ctx, collections, "src_ip", ips, Doc().Append("$ne", "session"),
                    labels::kGetCountByIPs, row);
}

}  // namespace ds::notables
