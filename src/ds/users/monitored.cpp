// Users with a session log-in inside the window.
#include <iterator>
#include <unordered_set>

#include "ds/chunks.h"
#include "ds/ds.h"
#include "ds/users/steps.h"

namespace ds::users {
namespace {

constexpr const char* kLabel = "users.GetMonitoredUsers";

std::vector<Doc> monitoredPipeline(Context& ctx, std::optional<Doc> members) {
  Doc loginTime;
  loginTime.Append("$gte", scope::ToMS(ctx.window.From)).Append("$lt", scope::ToMS(ctx.window.To));
  Doc match = members ? std::move(*members) : Doc();
  match.Append("login_time", loginTime);
  return {Doc().Append("$sort", Doc().Append("login_time", int32_t{-1})),
          Doc().Append("$match", match)};
}

// The users (decoded by `decode`) with log-ins in any of the window's
// container collections, `members` added to the match.
template <class T>
errs::Result<std::vector<T>> monitoredRows(Context& ctx, std::optional<Doc> members,
                                           const DecodeFunc<T>& decode) {
  auto collections = GetDatedCollectionsInScope(ctx, "container_db", "container_collection",
                                                "container_?_collection");
  if (!collections) throw errs::Panic{"failed to get dated container collections in scope"};
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$user"));
  const auto pipeline = monitoredPipeline(ctx, std::move(members));
  std::vector<T> users;
  for (const std::string& name : *collections) {
    auto rows = Paginate<T>(ctx, ctx.client.collection("container_db", name), pipeline, group, decode);
    if (!rows) return std::unexpected(errs::GetPaginateError(kLabel, rows.error()));
    std::move(rows->begin(), rows->end(), std::back_inserter(users));
  }
  return users;
}

}  // namespace

// Chunks hold at most InLimit names and at most the size one query can carry.
errs::Result<std::vector<std::string>> GetMonitoredUsers(Context& ctx,
                                                         const std::vector<std::string>& userList) {
  if (userList.empty()) return std::vector<std::string>{};
  ctx.log.Info("Getting monitored users");
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  std::vector<std::string> users;
  for (const auto& chunk : ChunkNames(userList, inLimit)) {
    Doc members = Doc().Append("user", Doc().Append("$in", Arr::Strings(chunk)));
    auto rows = monitoredRows<std::string>(ctx, std::move(members), decodeUser);
    if (!rows) return std::unexpected(rows.error());
    users.insert(users.end(), rows->begin(), rows->end());
  }
  return Unique(users);
}

// Rows of non-members (any value, read without "$in") are dropped here
// without a warning; an array counts for each of its texts.
errs::Result<std::vector<std::string>> GetMonitoredUsersAmong(Context& ctx,
                                                              const std::vector<std::string>& userList) {
  if (userList.empty()) return std::vector<std::string>{};
  const auto inLimit = static_cast<size_t>(std::max<int64_t>(1, ctx.conf.Environment.InLimit));
  const DecodeFunc<std::vector<std::string>> decode = [](const View& row) {
    return errs::Result<std::vector<std::string>>(FieldTexts(row, "_id"));
  };
  auto rows = monitoredRows<std::vector<std::string>>(ctx, MembersMatch("user", userList, inLimit), decode);
  if (!rows) return std::unexpected(rows.error());
  std::vector<std::string> users;
  for (auto& texts : *rows) users.insert(users.end(), texts.begin(), texts.end());
  const std::unordered_set<std::string> wanted(userList.begin(), userList.end());
  std::erase_if(users, [&wanted](const std::string& u) { return !wanted.count(u); });
  return Unique(users);
}

errs::StageResult<std::vector<std::string>> loadMonitoredUsers(
    Context& ctx, const std::vector<std::string>& activeUsers) {
  auto users = GetMonitoredUsers(ctx, activeUsers);
  if (!users) {
    return std::unexpected(errs::Fatal{errs::GetError("users.loadMonitoredUsers", "", users.error()).text});
  }
  return std::move(*users);
}

}  // namespace ds::users
