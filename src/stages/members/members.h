// What the stages ask about members (users, hosts, addresses) in common:
// which of them the window's rows name (Seen, a question of the passes over
// sessions and asset sequences), how a list of them goes into "$in", the
// keys of a context table, and the texts a member field holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"
#include "scope/scope.h"
#include "stages/rows/rows.h"

namespace stages::members {

// An IPv4 or IPv6 address in text form.
bool IsIPAddress(const std::string& text);

// The texts a document's member field holds: the text, or the text elements
// of an array; nothing for any other value.
std::vector<std::string> FieldTexts(const db::View& row, std::string_view key);

// A table over members reads only theirs ({"$in": names}) where they fit one
// query (at most InLimit names and the size one query can carry); else it
// reads every document and the caller drops the non-members, so the window's
// collections are read once whatever the number of members. Nothing when
// `names` need more than one query.
std::optional<db::Doc> MembersIn(const db::Context& ctx, const std::vector<std::string>& names);

// The names a member field holds (FieldTexts' rule) in the rows whose time
// field lies in the window: the question of a pass that answers, for the
// stages after it, which of their names the window's sessions or asset
// sequences name (the monitored users and assets).
class Seen : public rows::Question {
 public:
  Seen(std::string memberField, std::string timeField, const scope::Window& window);
  void Ask(db::FieldSet& fields) override;
  void Take(const rows::Row& row) override;

  // The names among `names` seen, sorted, each once.
  std::vector<std::string> Among(const std::vector<std::string>& names) const;

 private:
  std::string memberField_, timeField_;
  int64_t from_, to_;
  size_t member_ = 0, time_ = 0;
  const rows::Names* names_ = nullptr;
  std::vector<bool> seen_;  // by name id
};

// The "key" values of the context_db collection's rows that match `filter`,
// as texts; errors carry `label`.
errs::Result<std::vector<std::string>> ContextKeys(db::Context& ctx, const std::string& collectionName,
                                                   const db::Doc& filter, const char* label);

}  // namespace stages::members
