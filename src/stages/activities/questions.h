// The activities' questions of the passes over the window's collections
// (stages/pass): what they ask of a row, and what they keep. Each is driven
// row by row, without a server, in tests and bench/pass_bench.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "logging/logger.h"
#include "scope/scope.h"
#include "stages/activities/activities.h"
#include "stages/activities/tally.h"
#include "stages/rows/per_key.h"
#include "stages/rows/rows.h"

namespace stages::activities {

// The sequence types of the sessions whose counters count, and the entity of
// the asset sequences that do.
inline constexpr std::string_view kSequenceTypes[] = {"session", "lockout", "web", "endpoint", "database", "file"};
inline constexpr std::string_view kAssetEntity[] = {"asset"};

// Whose counters a question reads: sessions (container_db, by "login_time",
// members in "user") or asset sequences (entity_sequence_db, by "day",
// members in "entity_value").
enum class Source { Session, Asset };

// Per member key, the counts summed per activity (an Attribution index,
// "Other" included, filtered types left out): the populations' tables,
// which are made once the members are known, after the users and hosts
// stages. Kept with it: the rows whose counters did not decode, each with
// the texts a server's "$in" on the member field would have matched, so
// that a table's reader gives the warnings a read of those members would
// have given.
class MemberActivities {
 public:
  // A member's sums: an activity of index + 1 below 64 has its bit in
  // `held` and its place in `sums` by the bits below it, so that each
  // counter finds its sum without a search; others follow, searched.
  struct Kept {
    uint64_t held = 0;
    ActivitySums sums;
  };
  using Sums = ActivitySums;
  // The sums of `key` (not empty), then `n` added to an activity's.
  Kept& Of(const rows::Key& key) { return sums_.For(key); }
  static void Add(Kept& kept, int activity, int64_t n);
  void AddBadRow(const db::Element* member, std::string warning);
  void SetNames(const rows::Names& names) { names_ = &names; }

  // The table for the members `names`, as the read of their rows would have
  // handed it over: each key with its texts and sums, after the warning of
  // each row that did not decode, in the order read (only of the members'
  // rows when their names fit one "$in", see members::MembersIn). No names:
  // nothing, no warning.
  void Replay(db::Context& ctx, const std::vector<std::string>& names, const MemberSums& row) const;
  size_t Keys() const { return sums_.Keys(); }

 private:
  struct BadRow {
    std::vector<std::string> texts;
    std::string warning;
  };
  rows::PerKey<Kept> sums_;
  std::vector<BadRow> bad_;
  const rows::Names* names_ = nullptr;
};

// The observed activities of one source: every row of the source's kind in
// the window (sessions of the six sequence types by log-in time, asset
// sequences of assets by day) adds its counters to the tally, by the UTC day
// of that field, and, when the populations need them, to its member's sums.
// A row whose counters do not decode counts nothing and is logged as the
// read's warning ("Warning: ds.Paginate: Error:
// activities.decodeSessionAsset - ...") at once.
class ObservedQuestion : public rows::Question {
 public:
  ObservedQuestion(Source source, const catalogue::Catalogue& catalogue, const scope::Window& window,
                   logging::Logger& log, bool keepMembers);
  void Ask(db::FieldSet& fields) override;
  void Begin(const std::string& collection) override { read_.push_back(collection); }
  void Take(const rows::Row& row) override;

  // The activities, the counts by day and the collections read.
  Gathered Result() const;
  const MemberActivities* Members() const { return keepMembers_ ? &members_ : nullptr; }

 private:
  bool Counts(const rows::Row& row) const;

  Source source_;
  Tally tally_;
  int64_t from_, to_;
  logging::Logger& log_;
  bool keepMembers_;
  MemberActivities members_;
  std::vector<std::string> read_;
  size_t counters_ = 0, day_ = 0, kind_ = 0, member_ = 0;
  std::vector<std::pair<std::string_view, int64_t>> decoded_;
};

// The events outside any sequence, from the groups of a pass over the
// window's event collections: a group {"_id": {"s": outside?, "b": type},
// "n": count} adds n events of its type on the collection's date; a group
// without "s" is of a collection read for these events alone; one whose "s"
// is false is of events another question asked for.
class EventQuestion : public rows::Question {
 public:
  explicit EventQuestion(const catalogue::Catalogue& catalogue) : tally_(catalogue) {}
  void Ask(db::FieldSet& fields) override;
  void Begin(const std::string& collection) override;
  void Take(const rows::Row& row) override;

  Gathered Result() const;

 private:
  Tally tally_;
  std::vector<std::string> read_;
  size_t id_ = 0, n_ = 0;
};

}  // namespace stages::activities
