// The notables' questions of the passes over the window's sessions and asset
// sequences (stages/pass): the notables themselves, and the notable counts
// per member that the populations read once their members are known. Each
// is driven row by row, without a server, in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errs/errs.h"
#include "scope/scope.h"
#include "stages/notables/notables.h"
#include "stages/rows/per_key.h"
#include "stages/rows/rows.h"

namespace stages::notables {

// Whose rows: notable sessions (of the sequence type "session", by log-in
// time) or notable asset sequences (by day); a notable's risk score is 90
// or more.
enum class Of { Sessions, AssetSequences };

// The notables of the window in the order read, each decoded from its "_id"
// (read from `idField`, where the pass sends it), "totalScore", "type" and
// "rules". The first that does not decode stops the question with the
// error the stage fails with ("Error: notables.loadNotables - Database query
// result decoding failed: ...").
class NotableQuestion : public rows::Question {
 public:
  NotableQuestion(Of of, const scope::Window& window, std::string idField = "_id");
  void Ask(db::FieldSet& fields) override;
  void Take(const rows::Row& row) override;
  const Found& found() const { return found_; }

 private:
  Of of_;
  int64_t from_, to_;
  std::string idField_;
  size_t id_ = 0, score_ = 0, type_ = 0, rules_ = 0, risk_ = 0, time_ = 0, kind_ = 0;
  Found found_;
};

// How many notables name each member: notable sessions per "user", or
// notable sequences of another type than "session" per "src_ip" (both of
// container_db, by log-in time).
class MemberCounts : public rows::Question {
 public:
  enum class By { Users, Addresses };
  MemberCounts(By by, const scope::Window& window);
  void Ask(db::FieldSet& fields) override;
  void Take(const rows::Row& row) override;

  // Every key with its texts and count, as a read of the members' notables
  // grouped per member would hand them over; no values: nothing.
  void Replay(const std::vector<std::string>& values, const MemberCount& row) const;
  size_t Keys() const { return counts_.Keys(); }

 private:
  By by_;
  int64_t from_, to_;
  size_t member_ = 0, kind_ = 0, risk_ = 0, time_ = 0;
  rows::PerKey<int64_t> counts_;
  const rows::Names* names_ = nullptr;
};

}  // namespace stages::notables
