#include "stages/members/members.h"

#include <arpa/inet.h>

#include <algorithm>
#include <set>

#include "db/chunks.h"
#include "db/db.h"
#include "db/distinct.h"
#include "db/paginate.h"

namespace stages::members {

bool IsIPAddress(const std::string& text) {
  unsigned char address[16];
  return inet_pton(AF_INET, text.c_str(), address) == 1 ||
         inet_pton(AF_INET6, text.c_str(), address) == 1;
}

std::vector<std::string> FieldTexts(const db::View& row, std::string_view key) {
  if (auto text = row.String(key)) return {std::move(*text)};
  if (auto texts = row.Strings(key)) return std::move(*texts);
  return {};
}

std::optional<db::Doc> MembersIn(const db::Context& ctx, const std::vector<std::string>& names) {
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  if (db::ChunkNames(names, inLimit).size() > 1) return std::nullopt;
  return db::Doc().Append("$in", db::Arr::Strings(names));
}

errs::Result<std::vector<std::string>> MonitoredAmong(db::Context& ctx, const std::string& database,
                                                      const std::vector<std::string>& collections,
                                                      const std::string& memberField,
                                                      const std::string& timeField,
                                                      const std::vector<std::string>& names,
                                                      const char* label) {
  if (names.empty()) return std::vector<std::string>{};
  db::Doc match;
  if (auto members = MembersIn(ctx, names)) match.Append(memberField, *members);
  match.Append(timeField, ctx.deployment.WindowFilter());
  const std::vector<db::Doc> pipeline{db::Doc().Append("$sort", db::Doc().Append(timeField, int32_t{-1})),
                                      db::Doc().Append("$match", match)};
  const db::Doc group = db::Doc().Append("$group", db::Doc().Append("_id", "$" + memberField));
  const db::DecodeFunc<std::vector<std::string>> decode = [](const db::View& row) {
    return errs::Result<std::vector<std::string>>(FieldTexts(row, "_id"));
  };
  const std::set<std::string> wanted(names.begin(), names.end());
  std::set<std::string> found;
  for (const std::string& name : collections) {
    auto rows = db::Paginate<std::vector<std::string>>(ctx, ctx.client.collection(database, name),
                                                       pipeline, group, decode);
    if (!rows) return errs::Fail(errs::GetPaginateError(label, rows.error()));
    for (const auto& texts : *rows) {
      for (const std::string& t : texts) if (wanted.count(t)) found.insert(t);
    }
  }
  return std::vector<std::string>(found.begin(), found.end());
}

errs::Result<std::vector<std::string>> ContextKeys(db::Context& ctx, const std::string& collectionName,
                                                   const db::Doc& filter, const char* label) {
  auto values = db::DistinctByAggregation(ctx, ctx.client.collection("context_db", collectionName),
                                          "key", filter);
  if (!values) return errs::Fail(errs::GetDBQueryError(label, values.error()));
  // A key that is not text would otherwise vanish and leave the list looking
  // shorter; it is an error.
  auto names = db::ConvertToStringSlice(ctx.log, *values);
  if (!names) return errs::Fail(errs::GetStringSliceConversionError(label, names.error()));
  return names;
}

}  // namespace stages::members
