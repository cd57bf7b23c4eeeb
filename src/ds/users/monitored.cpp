// Users with a session log-in inside the window.
#include "ds/chunks.h"
#include "ds/ds.h"
#include "ds/users/steps.h"

namespace ds::users {
namespace {

constexpr const char* kLabel = "users.GetMonitoredUsers";

std::vector<Doc> monitoredPipeline(Context& ctx, const std::vector<std::string>& names) {
  Doc match;
  match.Append("user", Doc().Append("$in", Arr::Strings(names)))
      .Append("login_time", ctx.deployment.WindowFilter());
  return {Doc().Append("$sort", Doc().Append("login_time", int32_t{-1})),
          Doc().Append("$match", match)};
}

// The chunk's users with log-ins in any of the window's container collections.
errs::Result<void> addChunkUsers(Context& ctx, const std::vector<std::string>& chunk,
                                 std::vector<std::string>& users) {
  const auto collections = ctx.deployment.Sessions();
  const Doc group = Doc().Append("$group", Doc().Append("_id", "$user"));
  const auto pipeline = monitoredPipeline(ctx, chunk);
  for (const std::string& name : collections) {
    auto rows = Paginate<std::string>(ctx, ctx.client.collection("container_db", name), pipeline,
                                      group, decodeUser);
    if (!rows) return std::unexpected(errs::GetPaginateError(kLabel, rows.error()));
    users.insert(users.end(), rows->begin(), rows->end());
  }
  return {};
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
    if (auto ok = addChunkUsers(ctx, chunk, users); !ok) return std::unexpected(ok.error());
  }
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
