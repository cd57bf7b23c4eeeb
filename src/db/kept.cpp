// The oldest day of data the deployment keeps, as its day-named collections
// tell it.
#include <algorithm>

#include "db/db.h"
#include "db/rows.h"

namespace db {

namespace {

// The date of a collection named after `templ` ("container_?_collection"),
// or "" for any other name.
std::string DayOf(const std::string& name, std::string_view templ) {
  const size_t mark = templ.find('?');
  std::string_view before = templ.substr(0, mark), after = templ.substr(mark + 1);
  if (name.size() != before.size() + 8 + after.size() || !name.starts_with(before) ||
      !name.ends_with(after))
    return "";
  std::string day = name.substr(before.size(), 8);
  return std::all_of(day.begin(), day.end(), [](char c) { return c >= '0' && c <= '9'; }) ? day : "";
}

}  // namespace

errs::Result<std::optional<std::string>> FirstKeptDay(Context& ctx) {
  std::string first;
  for (const DatedKind& kind : {kSessions, kAssetSequences, kTriggeredRules}) {
    auto names = ctx.deployment.Collections(kind.db);
    if (!names) return errs::Fail(names.error());
    for (const std::string& name : *names) {
      std::string day = DayOf(name, kind.templ);
      if (!day.empty() && (first.empty() || day < first)) first = day;
    }
    if (std::find(names->begin(), names->end(), kind.nonDated) == names->end()) continue;
    // An installation from before day-named collections keeps older days there.
    auto rows = ReadRows(ctx, ctx.client.collection(kind.db, kind.nonDated),
                         Query::Find(Doc(), Doc().Append("limit", int64_t{1})),
                         RowRule::PlainFailures(), [](const View&) -> errs::Result<void> { return {}; });
    if (!rows) return errs::Fail(rows.error());
    if (*rows > 0) return std::nullopt;
  }
  if (first.empty()) return std::nullopt;
  return first;
}

}  // namespace db
