// Ordering and folding of the per-application user counts.
#include <fmt/format.h>

#include <algorithm>

#include "stages/users/steps.h"

namespace stages::users {
namespace {

constexpr size_t kMaxTakenRows = 11;

}  // namespace

std::vector<AppUsers> getTopApplications(std::vector<AppUsers> appUsers) {
  // Equal counts are ordered by name so that the report does not change from
  // run to run.
  std::sort(appUsers.begin(), appUsers.end(), [](const AppUsers& a, const AppUsers& b) {
    return a.Count != b.Count ? a.Count > b.Count : a.Name < b.Name;
  });
  std::vector<AppUsers> top;
  int64_t folded = 0;
  int64_t foldedSum = 0;
  for (const AppUsers& row : appUsers) {
    // An application with a single user is never worth a row of its own.
    if (row.Count >= 2 && top.size() < kMaxTakenRows) {
      top.push_back(row);
    } else {
      ++folded;
      foldedSum += row.Count;
    }
  }
  if (folded > 0) top.push_back(AppUsers{fmt::format("{} Other Applications", folded), foldedSum});
  return top;
}

}  // namespace stages::users
