/*
 * Sums event counts per event type and turns them into per-activity records and per-day counts.
 * Attribution resolves each event type once to a catalogue activity index, kOtherIndex or
 * kFiltered. Tally interns each type to a dense id whose Slot holds that activity and a saturating
 * sum, and it can also keep a per-day row indexed by the same ids. The day a row counts on is set
 * by CountDaysBy, CountOnDay or OnDay before that row's counts go in. Session and asset rows are
 * decoded whole into row_ before anything is added, while single events are counted straight away.
 * Observed and ByDay read the slots and day rows when the tally is done.
 */
#include "stages/activities/tally.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "catalogue/names.h"
#include "db/db.h"
#include "scope/calendar.h"
#include "stages/activities/labels.h"

namespace stages::activities {

namespace {

// Every decode failure in this file is reported under the session-asset decode label, with `why`
// as a plain cause.
errs::Error decodeError(const std::string& why) {
  return errs::GetDBQueryDecodeError(labels::kDecodeSessionAsset, errs::Plain(why));
}

}  // namespace

// Overflow is only possible when both operands have the same sign, so the sign of b tells which
// limit was passed: max + 1 gives max, and min + (-1) gives min.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

void AddToActivity(ActivitySums& sums, int activity, int64_t n) {
  // A linear search; a member is expected to touch only a few activities.
  auto it = std::find_if(sums.begin(), sums.end(), [activity](const auto& s) { return s.first == activity; });
  if (it == sums.end()) {
    // A new activity goes at the end, so the sums keep the order in which activities were first
    // met.
    sums.emplace_back(activity, n);
  } else {
    it->second = SaturatingAdd(it->second, n);
  }
}

Attribution::Attribution(const catalogue::Catalogue& catalogue) {
  // Filters are bound before any activity's events, so a filtered type never maps to an activity
  // index.
  for (const std::string& type : catalogue.FilteredOutActivities) index_.emplace(type, kFiltered);
  for (size_t i = 0; i < catalogue.Activities.size(); ++i) {
    names_.push_back(catalogue.Activities[i].Name);
    // emplace keeps the first binding: earlier activities and filters win.
    for (const std::string& type : catalogue.Activities[i].Events) index_.emplace(type, int(i));
  }
}

int Attribution::Of(std::string_view eventType) const {
  // TextHash and std::equal_to<> make this a transparent lookup, so no std::string is built from
  // the view.
  auto it = index_.find(eventType);
  return it == index_.end() ? kOtherIndex : it->second;
}

const std::string& Attribution::Name(int index) const {
  // Any negative index, kFiltered included, reads as "Other"; Observed drops filtered slots before
  // it asks for a name.
  return index >= 0 ? names_[size_t(index)] : other_;
}

int Tally::Add(std::string_view eventType, int64_t count) {
  const rows::NameId id = types_.Intern(eventType);
  // A type interned for the first time gets the next id, equal to slots_.size(), so its slot is
  // made here and its attribution is looked up only once.
  if (id == slots_.size()) slots_.push_back(Slot{attribution_.Of(eventType)});
  Slot& slot = slots_[id];
  slot.count = SaturatingAdd(slot.count, count);
  // Without a current day (day_ null) the count goes only into the overall total.
  if (day_) addOnDay(id, slot, count);
  return slot.activity;
}

void Tally::addOnDay(size_t id, const Slot& slot, int64_t count) {
  // Filtered types are kept out of day rows, but their slot totals still grow.
  if (slot.activity == Attribution::kFiltered) return;
  // A day row made before later types appeared is shorter than slots_, so it is grown to the full
  // slot count and padded with zeros.
  if (id >= day_->size()) day_->resize(slots_.size(), 0);
  int64_t& n = (*day_)[id];
  n = SaturatingAdd(n, count);
}

void Tally::CountDaysBy(std::string_view field) {
  // day_ stays null until pickDay reads the field of the next row.
  dayField_ = field;
  day_ = nullptr;
}

void Tally::CountOnDay(int64_t day) {
  // Clearing the field makes pickDay do nothing, so every following row counts on `day`.
  dayField_.clear();
  day_ = &days_[day];
  dayNumber_ = day;
}

void Tally::pickDay(const db::View& row) {
  // In fixed-day mode the day set by CountOnDay is kept.
  if (dayField_.empty()) return;
  std::optional<int64_t> ms;
  if (auto at = row.Find(dayField_)) ms = at->Millis();
  OnDay(ms);
}

void Tally::OnDay(std::optional<int64_t> ms) {
  if (!ms) {
    day_ = nullptr;
    return;
  }
  // FloorDiv rounds down, so an instant just before the epoch (ms = -1) falls on day -1, not day
  // 0.
  const int64_t day = scope::FloorDiv(*ms, scope::kMsPerDay);
  // Rows come in runs of one day, so the last day is kept at hand.
  if (day_ && day == dayNumber_) return;
  // A map insertion does not move existing entries, so day_ stays valid while other days are
  // added.
  day_ = &days_[day];
  dayNumber_ = day;
}

std::map<int64_t, std::map<std::string, int64_t>> Tally::ByDay() const {
  std::map<int64_t, std::map<std::string, int64_t>> out;
  for (const auto& [day, counts] : days_) {
    std::map<std::string, int64_t>& types = out[day];
    // Filtered types are never added, so they stay at 0 with the types of
    // no event that day.
    for (size_t id = 0; id < counts.size(); ++id)
      if (counts[id] != 0) types[types_.Name(rows::NameId(id))] = counts[id];
  }
  return out;
}

errs::Result<void> DecodeCounters(const db::View& row,
                                  std::vector<std::pair<std::string_view, int64_t>>& out) {
  auto counters = row.Find(kCounters);
  // A row without the field is passed on as nullptr, which decodes to no counters.
  return DecodeCounters(counters ? &*counters : nullptr, out);
}

namespace {

// One counter: its count (null reads as 0), or false for one that is no
// whole number.
bool takeCounter(const db::Element& counter, std::vector<std::pair<std::string_view, int64_t>>& out) {
  int64_t n = 0;
  if (!counter.IsNull()) {
    auto whole = counter.WholeNumber();
    if (!whole) return false;
    n = *whole;
  }
  out.emplace_back(counter.Key(), n);
  return true;
}

errs::Result<void> notWholeError(std::vector<std::pair<std::string_view, int64_t>>& out, std::string_view key) {
  out.clear();
  return errs::Fail(decodeError(fmt::format("counter \"{}\" is not a whole number", key)));
}

errs::Result<void> notADocumentError(std::vector<std::pair<std::string_view, int64_t>>& out) {
  out.clear();
  return errs::Fail(decodeError(fmt::format("field \"{}\" is not a document", kCounters)));
}

}  // namespace

errs::Result<void> DecodeCounters(const db::Element* counters,
                                  std::vector<std::pair<std::string_view, int64_t>>& out) {
  out.clear();
  if (!counters || counters->IsNull()) return {};  // no counters: an empty record
  if (!counters->IsDocument()) return notADocumentError(out);
  // Read in place, without a View. A walk that stops short stopped at
  // damage, which takes what came before as a View's reads do; bytes that
  // hold no document are no counters.
  std::optional<std::string_view> notWhole;
  const bool whole = counters->EachChild([&](const db::Element& counter) {
    // Only the first bad key is kept, and later counters are no longer taken, so the error names
    // the first failing counter in row order.
    if (!notWhole && !takeCounter(counter, out)) notWhole = counter.Key();
  });
  // notWholeError clears `out`, so counters read before the failure are not left behind.
  if (notWhole) return notWholeError(out, *notWhole);
  if (!whole && !counters->Sub()->get()) return notADocumentError(out);
  return {};
}

errs::Result<void> DecodeCounters(const db::Element* counters, const std::vector<db::Element>& elements,
                                  std::vector<std::pair<std::string_view, int64_t>>& out) {
  out.clear();
  if (!counters || counters->IsNull()) return {};
  if (!counters->IsDocument()) return notADocumentError(out);
  for (const db::Element& counter : elements)
    if (!takeCounter(counter, out)) return notWholeError(out, counter.Key());
  return {};
}

errs::Result<void> Tally::AddSessionAsset(const db::View& row) {
  // On a decode error, pickDay and Add are skipped, so neither the day nor any sum changes.
  if (auto ok = DecodeCounters(row, row_); !ok) return ok;
  // The day is picked before any counter is added, so this row's counts land on its own day.
  pickDay(row);
  for (const auto& [type, n] : row_) Add(type, n);
  return {};
}

void Tally::AddEvent(const db::View& row) {
  auto b = row.Find("b");
  pickDay(row);
  AddEvents(b ? &*b : nullptr, 1);
}

void Tally::AddEvents(const db::Element* b, int64_t n) {
  std::string type;
  if (b) type = b->AsValue().text;
  // Values written as JSON text may carry their quotes; the type is without.
  size_t first = type.find_first_not_of('"');
  // Example: the text "\"login\"" becomes "login", and text made only of quotes becomes "". A
  // missing `b` is counted under the empty type.
  type = first == std::string::npos ? "" : type.substr(first, type.find_last_not_of('"') - first + 1);
  Add(type, n);
}

std::map<std::string, ObservedActivity> Tally::Observed() const {
  std::map<std::string, ObservedActivity> out;
  for (size_t id = 0; id < slots_.size(); ++id) {
    const Slot& slot = slots_[id];
    const std::string& type = types_.Name(rows::NameId(id));
    // Filtered types are left out of the records entirely.
    if (slot.activity == Attribution::kFiltered) continue;
    const std::string& name = attribution_.Name(slot.activity);
    // Several event types of the same activity fold into one record, which is keyed by display
    // name; the record's name and ID are set only when it is first made.
    auto [it, fresh] = out.try_emplace(name);
    ObservedActivity& a = it->second;
    if (fresh) {
      a.Name = name;
      a.ID = catalogue::GenerateIDFromDisplayName(name);
    }
    a.Seen = true;
    a.Count = SaturatingAdd(a.Count, slot.count);
    // Each slot is a distinct type, so within one call a type is pushed only once.
    a.Events.push_back(type);
    a.EventToCount[type] = SaturatingAdd(a.EventToCount[type], slot.count);
  }
  return out;
}

void MergeObserved(ObservedActivity& into, const ObservedActivity& from) {
  into.Count = SaturatingAdd(into.Count, from.Count);
  into.Seen = into.Seen || from.Seen;
  // A linear search keeps `into`'s order and then appends `from`'s new types in their own order,
  // each type once.
  for (const std::string& type : from.Events)
    if (std::find(into.Events.begin(), into.Events.end(), type) == into.Events.end())
      into.Events.push_back(type);
  for (const auto& [type, n] : from.EventToCount)
    into.EventToCount[type] = SaturatingAdd(into.EventToCount[type], n);
}

}  // namespace stages::activities
