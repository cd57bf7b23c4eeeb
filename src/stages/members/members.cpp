/*
 * Helpers that several stages share for member lists: an address test, reading a field's texts, an
 * "$in" filter that must fit one query, context keys read as texts, and Seen. Seen is a row
 * question of a pass: Ask registers its member and time fields and keeps their slots, then Take
 * runs once per row. Among answers afterwards by looking names up in the name table of the rows
 * taken.
 */
#include "stages/members/members.h"

#include <arpa/inet.h>

#include <algorithm>
#include <set>

#include "db/chunks.h"
#include "db/db.h"
#include "db/distinct.h"
#include "db/match.h"

namespace stages::members {

bool IsIPAddress(const std::string& text) {
  // Sixteen bytes is large enough for an IPv6 address, the larger of the two forms inet_pton can
  // write here.
  unsigned char address[16];
  return inet_pton(AF_INET, text.c_str(), address) == 1 ||
         inet_pton(AF_INET6, text.c_str(), address) == 1;
}

std::vector<std::string> FieldTexts(const db::View& row, std::string_view key) {
  auto e = row.Find(key);
  std::vector<std::string> texts;
  // A missing field passes nullptr, so the result is then empty.
  rows::EachText(e ? &*e : nullptr, [&](std::string_view text) { texts.emplace_back(text); });
  return texts;
}

std::optional<db::Doc> MembersIn(const db::Context& ctx, const std::vector<std::string>& names) {
  // An InLimit of zero or below is treated as 1, so chunking always gets a positive size.
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  // When the names split into more than one chunk, no filter is returned, and the caller reads
  // every document and drops the non-members itself.
  if (db::ChunkNames(names, inLimit).size() > 1) return std::nullopt;
  return db::Doc().Append("$in", db::Arr::Strings(names));
}

Seen::Seen(std::string memberField, std::string timeField, const scope::Window& window)
    : memberField_(std::move(memberField)),
      timeField_(std::move(timeField)),
      from_(scope::ToMS(window.From)),
      to_(scope::ToMS(window.To)) {}

void Seen::Ask(db::FieldSet& fields) {
  member_ = fields.Ask(memberField_);
  time_ = fields.Ask(timeField_);
}

void Seen::Take(const rows::Row& row) {
  if (!row.InRange(time_, from_, to_)) return;
  // The name table is kept so that Among can map its texts to the ids recorded in seen_.
  names_ = &row.names();
  for (rows::NameId id : row.KeyOf(member_)) {
    // seen_ grows to fit the largest id seen; ids beyond its end count as unseen.
    if (seen_.size() <= id) seen_.resize(size_t(id) + 1);
    seen_[id] = true;
  }
}

std::vector<std::string> Seen::Among(const std::vector<std::string>& names) const {
  std::set<std::string> found;
  // When no row in the window was taken, there is no name table, so nothing counts as seen.
  if (!names_) return {};
  for (const std::string& name : names) {
    auto id = names_->Find(name);
    if (id && *id < seen_.size() && seen_[*id]) found.insert(name);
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
