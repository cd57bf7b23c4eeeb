// The users' question of the passes over the window's event collections
// (stages/pass): the (application, user) groups of the newest four, kept for
// the stage, which reads them once the directory is known.
#pragma once

#include <string>
#include <vector>

#include "db/bson.h"
#include "stages/rows/rows.h"

namespace stages::users {

// The events of the types "app-login" and "app-activity".
inline constexpr std::string_view kApplicationEvents[] = {"app-login", "app-activity"};

// Of each of the first four collections of the pass, its groups
// {"app": ..., "user": ...}: those the server grouped so ({"_id": {"app",
// "user"}}), and those of a pass that also counted the events outside
// sequences ({"_id": {"s", "b", "app", "g"}}): a group whose "s" is false
// was read for the applications alone, one whose "s" is true is of an
// application when its "b" is one of their event types.
class ApplicationQuestion : public rows::Question {
 public:
  void Ask(db::FieldSet& fields) override { id_ = fields.Ask("_id"); }
  void Begin(const std::string& collection) override;
  void Take(const rows::Row& row) override;
  // The groups of the i-th collection read (i < 4).
  const std::vector<db::Doc>& Groups(size_t i) const { return groups_[i]; }
  size_t Collections() const { return groups_.size(); }

 private:
  size_t id_ = 0;
  std::vector<std::vector<db::Doc>> groups_;
};

}  // namespace stages::users
