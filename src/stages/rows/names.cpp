#include "stages/rows/names.h"

namespace stages::rows {

NameId Names::Intern(std::string_view name) {
  auto it = ids_.find(name);
  if (it != ids_.end()) return it->second;
  const std::string& stored = names_.emplace_back(name);
  NameId id = NameId(names_.size() - 1);
  ids_.emplace(stored, id);
  return id;
}

std::optional<NameId> Names::Find(std::string_view name) const {
  auto it = ids_.find(name);
  if (it == ids_.end()) return std::nullopt;
  return it->second;
}

NameIds Names::InternAll(const std::vector<std::string>& names) {
  NameIds ids;
  ids.reserve(names.size());
  for (const std::string& name : names) ids.push_back(Intern(name));
  return ids;
}

}  // namespace stages::rows
