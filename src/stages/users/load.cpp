// The users stage: directory, active and monitored users, then application
// users, each step needing the one before.
#include "stages/users/steps.h"

namespace stages::users {

errs::Result<Results> Load(db::Context& ctx, const members::Seen& sessionUsers, ApplicationGroups& applications) {
  Results r;
  auto ad = loadADUsers(ctx);
  if (!ad) return errs::Fail(ad.error());
  r.ADUsers = std::move(*ad);
  auto active = loadActiveUsers(ctx, r.ADUsers);
  if (!active) return errs::Fail(active.error());
  r.ActiveUsers = std::move(*active);
  auto monitored = loadMonitoredUsers(ctx, sessionUsers, r.ActiveUsers);
  if (!monitored) return errs::Fail(monitored.error());
  r.MonitoredUsers = std::move(*monitored);
  auto apps = loadApplicationUsers(ctx, applications, r.ADUsers);
  if (!apps) return errs::Fail(apps.error());
  r.ApplicationUsers = std::move(*apps);
  return r;
}

}  // namespace stages::users
