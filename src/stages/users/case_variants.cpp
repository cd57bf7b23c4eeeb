// Grouping of user names that differ only in letter case.
#include <unordered_map>

#include "catalogue/names.h"
#include "db/db.h"
#include "stages/users/steps.h"

namespace stages::users {
namespace {

// The server folds only ASCII letters; folding every code point here is
// coarser, which is always safe: names the server would not fold together
// merely share a query.
std::string foldKey(const std::string& name) { return catalogue::LowerCase(name); }

}  // namespace

std::vector<std::vector<std::string>> GroupCaseVariants(const std::vector<std::string>& names) {
  std::vector<std::vector<std::string>> groups;
  std::unordered_map<std::string, size_t> index;
  for (const std::string& name : names) {
    auto [it, added] = index.try_emplace(foldKey(name), groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(name);
  }
  return groups;
}

}  // namespace stages::users
