// What the stages ask about members (users, hosts, addresses) in common:
// which of them a window's collections name, how a list of them goes into
// "$in", the keys of a context table, and the texts a member field holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"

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

// The names among `names` that hold `memberField` in a document of `database`
// whose `timeField` lies in the window, over each of `collections` read once
// (sorted on the time field, newest first; the names in "$in" where they fit
// one query, see MembersIn), sorted and each once. A text or an array's
// texts count; other values are dropped without a warning, since read
// without "$in" any value may come. A paging failure is the composed `label`
// error.
errs::Result<std::vector<std::string>> MonitoredAmong(db::Context& ctx, const std::string& database,
                                                      const std::vector<std::string>& collections,
                                                      const std::string& memberField,
                                                      const std::string& timeField,
                                                      const std::vector<std::string>& names,
                                                      const char* label);

// The "key" values of the context_db collection's rows that match `filter`,
// as texts; errors carry `label`.
errs::Result<std::vector<std::string>> ContextKeys(db::Context& ctx, const std::string& collectionName,
                                                   const db::Doc& filter, const char* label);

}  // namespace stages::members
