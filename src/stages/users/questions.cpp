/*
 * Collects the (application, user) groups of each collection's rows, one list per collection the
 * pass begins. Rows are dropped once more than four collections have begun. A group without "s" is
 * copied whole, and the rest are rebuilt as {app, user}.
 */
#include "stages/users/questions.h"

#include "db/match.h"

namespace stages::users {

namespace {
constexpr size_t kMaxEventCollections = 4;
}  // namespace

void ApplicationQuestion::Begin(const std::string&) { groups_.emplace_back(); }

void ApplicationQuestion::Take(const rows::Row& row) {
  // The empty check ignores rows handed over before any Begin.
  if (groups_.empty() || groups_.size() > kMaxEventCollections) return;
  const db::Element* id = row.Get(id_);
  auto group = id && id->IsDocument() ? id->Sub() : std::nullopt;
  if (!group) return;
  auto outside = group->Find("s");
  if (!outside) {
    groups_.back().push_back(db::Doc::Copy(group->get()));
    return;
  }
  if (outside->AsValue().text == "true") {
    auto b = group->Find("b");
    if (!db::match::In(b ? &*b : nullptr, kApplicationEvents)) return;
  }
  db::Doc pair;
  if (auto app = group->Find("app")) pair.Append("app", *app);
  if (auto user = group->Find("g")) pair.Append("user", *user);
  groups_.back().push_back(std::move(pair));
}

}  // namespace stages::users
