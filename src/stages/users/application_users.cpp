// Distinct directory users per application, over the newest event
// collections of the window, from the (application, user) groups the passes
// read.
#include <fmt/format.h>

#include <string_view>
#include <unordered_set>

#include "db/db.h"
#include "db/rows.h"
#include "db/match.h"
#include "stages/users/labels.h"
#include "stages/users/steps.h"

namespace stages::users {
namespace {

constexpr size_t kMaxEventCollections = 4;

errs::Result<std::pair<std::string, std::string>> decodePair(const db::View& pair) {
  auto app = pair.String("app");
  if (!app) return errs::Fail(app.error());
  auto user = pair.String("user");
  if (!user) return errs::Fail(user.error());
  return std::make_pair(std::move(*app), std::move(*user));
}

}  // namespace

errs::Result<void> addPair(const db::View& pair, UsersPerApplication& table) {
  auto decoded = decodePair(pair);
  if (!decoded) return errs::Fail(decoded.error());
  table[decoded->first].insert(std::move(decoded->second));
  return {};
}

errs::Result<void> addPairRow(const db::View& row, UsersPerApplication& table) {
  auto id = row.Sub("_id");
  if (!id) return errs::Fail(id.error());
  if (!*id) return errs::Fail(errs::Plain("field \"_id\" is missing"));
  return addPair(**id, table);
}

// A user's pairs from every collection meet in one set per application. A
// pass that read the groups of every user leaves those of the directory's
// users to us, by the rule of the "$in" it did not send.
errs::Result<std::vector<AppUsers>> loadApplicationUsers(db::Context& ctx, ApplicationGroups& groups,
                                                         const std::vector<std::string>& adUsers) {
  auto collections = groups.Collections(ctx);
  if (!collections) return errs::Fail(fatal(errs::GetError(labels::kLoadApplicationUsers, "", collections.error())));
  const db::RowRule rule =
      db::RowRule::SkipWithWarning(labels::kLoadApplicationUsers, "Could not decode database result");
  const std::unordered_set<std::string_view> directory(adUsers.begin(), adUsers.end());
  const auto inDirectory = [&directory](std::string_view user) { return directory.contains(user); };
  UsersPerApplication table;
  const size_t n = std::min(collections->size(), kMaxEventCollections);
  for (size_t i = 0; i < n; ++i) {
    // The share counts against four collections, whatever their number.
    ctx.log.Infof("Getting application user counts - {:f}% Complete", static_cast<float>(i * 0.25 * 100));
    auto read = groups.Of(ctx, i, adUsers, rule);
    if (!read) return errs::Fail(fatal(read.error()));
    for (const db::Doc& pair : *read->rows) {
      const db::View view(pair.get());
      if (!read->directoryOnly) {
        auto user = view.Find("user");
        if (!db::match::AnyText(user ? &*user : nullptr, inDirectory)) continue;
      }
      if (auto ok = addPair(view, table); !ok) ctx.log.Warn(rule.BadRow(ok.error()).text);
    }
  }
  std::vector<AppUsers> rows;
  for (const auto& [app, users] : table) rows.push_back(AppUsers{app, static_cast<int64_t>(users.size())});
  return getTopApplications(std::move(rows));
}

}  // namespace stages::users
