// The per-row work of the observed activities: decoding a row's event
// counters straight from BSON and attributing each event type to its
// activity. Kept apart from the queries so that it can be driven without a
// server (tests, bench/observed_bench.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "db/bson.h"
#include "errs/errs.h"
#include "stages/activities/activities.h"
#include "stages/rows/names.h"

namespace stages::activities {

// The name that event types of no activity count under.
inline constexpr const char* kOther = "Other";
// The field of a session's or asset sequence's counters per event type.
inline constexpr std::string_view kCounters = "event_types_with_counters";

// Hashes a stored text and a looked-up view alike, so that finding an event
// type by view makes no string.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Which activity an event type counts for: the first of the catalogue that
// holds it, "Other" when none does, nothing when the type is filtered out.
class Attribution {
 public:
  explicit Attribution(const catalogue::Catalogue& catalogue);
  static constexpr int kFiltered = -2;
  static constexpr int kOtherIndex = -1;
  // An index into the catalogue, kOtherIndex or kFiltered.
  int Of(std::string_view eventType) const;
  const std::string& Name(int index) const;

 private:
  std::unordered_map<std::string, int, TextHash, std::equal_to<>> index_;
  std::vector<std::string> names_;
  std::string other_ = kOther;
};

// Event counts gathered from any number of rows, over chunks and collections,
// turned into the per-activity records at the end, and, for the run record,
// by UTC day. Sums saturate at the largest 64-bit value rather than wrap.
class Tally {
 public:
  explicit Tally(const catalogue::Catalogue& catalogue) : attribution_(catalogue) {}

  // The rows added next count by day on the UTC day of the instant in their
  // `field` (a date or milliseconds since the epoch); a row without one
  // counts on no day. The window's match lets no such row through.
  void CountDaysBy(std::string_view field);
  // The rows added next count on `day` (days since 1970-01-01).
  void CountOnDay(int64_t day);

  // A session or asset sequence row: its "event_types_with_counters". A row
  // whose counters cannot be decoded counts nothing and gives the error.
  errs::Result<void> AddSessionAsset(const db::View& row);
  // An event outside any sequence: its "b" counts once.
  void AddEvent(const db::View& row);
  // `n` events of the type in `b` (a group of events outside sequences).
  void AddEvents(const db::Element* b, int64_t n);
  // The rows added next count on the UTC day of the instant `ms`, or on no
  // day (CountDaysBy's rule, for a caller that read the day field itself).
  void OnDay(std::optional<int64_t> ms);
  // One counter, as a decoded row gives it; gives the activity it counts for
  // (an Attribution index, kOtherIndex or kFiltered).
  int Add(std::string_view eventType, int64_t count);

  std::map<std::string, ObservedActivity> Observed() const;
  // The counts by day and event type: every day a row counted on, with the
  // types of some event that day (filtered types never).
  std::map<int64_t, std::map<std::string, int64_t>> ByDay() const;

 private:
  struct Slot {
    int activity;
    int64_t count = 0;
  };
  // A day's counts, by slot id (grown as types come).
  using DayRow = std::vector<int64_t>;

  void pickDay(const db::View& row);
  void addOnDay(size_t id, const Slot& slot, int64_t count);

  Attribution attribution_;
  rows::Names types_;        // each event type once, in the order first counted
  std::vector<Slot> slots_;  // by the type's id, as is each day's row

  // The counters of the row being decoded, applied only once all decode.
  std::vector<std::pair<std::string_view, int64_t>> row_;
  std::map<int64_t, DayRow> days_;
  std::string dayField_;        // empty: rows count on day_
  DayRow* day_ = nullptr;       // where the row being added counts; none
  int64_t dayNumber_ = 0;       // the day day_ is
};

// The "event_types_with_counters" of a session or asset sequence row, in
// row order, as views into the row; an error (and nothing in `out`) when a
// counter is not a whole number or the field is not a document.
errs::Result<void> DecodeCounters(const db::View& row,
                                  std::vector<std::pair<std::string_view, int64_t>>& out);
// The same of the field's element (nullptr: the row has none).
errs::Result<void> DecodeCounters(const db::Element* counters,
                                  std::vector<std::pair<std::string_view, int64_t>>& out);
// The same of the field's element and its own elements, as a pass's walk
// kept them.
errs::Result<void> DecodeCounters(const db::Element* counters, const std::vector<db::Element>& elements,
                                  std::vector<std::pair<std::string_view, int64_t>>& out);

// a + b, held at the 64-bit limits instead of wrapping.
int64_t SaturatingAdd(int64_t a, int64_t b);

// Counts per activity (an Attribution index) of one member: `n` added to
// the activity's, which is made at the end when new.
using ActivitySums = std::vector<std::pair<int, int64_t>>;
void AddToActivity(ActivitySums& sums, int activity, int64_t n);

// Adds `from` into `into` (same activity): counts summed, event types united.
void MergeObserved(ObservedActivity& into, const ObservedActivity& from);

}  // namespace stages::activities
