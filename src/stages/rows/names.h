// Texts each stored once and known by a dense id: the member names a table
// keys by, interned once per run whatever the number of tables and rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace stages::rows {

using NameId = uint32_t;
using NameIds = std::vector<NameId>;

// Moved, never copied: the index holds views of the stored names.
class Names {
 public:
  Names() = default;
  Names(Names&&) = default;
  Names& operator=(Names&&) = default;
  Names(const Names&) = delete;
  Names& operator=(const Names&) = delete;

  NameId Intern(std::string_view name);
  std::optional<NameId> Find(std::string_view name) const;
  const std::string& Name(NameId id) const { return names_[id]; }
  size_t size() const { return names_.size(); }
  // The names as given, in order, repeats kept.
  NameIds InternAll(const std::vector<std::string>& names);

 private:
  std::deque<std::string> names_;  // a deque: views into it stay valid
  std::unordered_map<std::string_view, NameId> ids_;
};

}  // namespace stages::rows
