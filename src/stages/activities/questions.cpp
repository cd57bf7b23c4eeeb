/*
 * Holds the questions the passes drive. Each one registers field indices in Ask, gets Begin once
 * per collection and Take once per row, then hands over its Tally as a Gathered. ObservedQuestion
 * filters session or asset-sequence rows by window and kind, tallies their decoded counters by day
 * and may sum them per member key in MemberActivities, which also keeps undecodable rows so Replay
 * can repeat their warnings. EventQuestion adds grouped event counts on each collection's date.
 */
#include "stages/activities/questions.h"

#include <algorithm>
#include <unordered_set>

#include "db/db.h"
#include "db/labels.h"
#include "db/match.h"
#include "scope/calendar.h"
#include "stages/members/members.h"

namespace stages::activities {

namespace {

struct Fields {
  const char* day;
  const char* kind;
  const char* member;
};

Fields fieldsOf(Source source) {
  if (source == Source::Session) return {"login_time", "sequence_type", "user"};
  return {"day", "entity_name", "entity_value"};
}

// The texts a server's "$in" on the field matches: a text, or the texts of
// an array.
std::vector<std::string> inTexts(const db::Element* e) {
  // A null element, or one that is neither text nor array, gives no texts; array items that are
  // not text are skipped.
  std::vector<std::string> out;
  if (!e) return out;
  if (auto text = e->Text()) {
    out.emplace_back(*text);
  } else if (auto items = e->IsArray() ? e->Sub() : std::nullopt) {
    for (const db::Element& item : *items)
      if (auto t = item.Text()) out.emplace_back(*t);
  }
  return out;
}

}  // namespace

namespace {

// The bits set, counted in the word itself: the baseline x86-64 a Debian
// build targets has no popcount instruction, and the library's is a call.
int bitsIn(uint64_t x) {
  // SWAR count: bits are summed in pairs, then in four-bit groups, then in bytes; the multiply
  // adds every byte into the top byte, which the shift reads out.
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((x * 0x0101010101010101ull) >> 56);
}

}  // namespace

void MemberActivities::Add(Kept& kept, int activity, int64_t n) {
  // Example: held has bits 0, 1 and 3 (activities -1, 0 and 2) and activity 1 arrives. Its bit is
  // 2 and below holds two bits, so the pair is inserted at position 2, ahead of activity 2, and
  // bit 2 is set; a later add to activity 1 finds the bit and sums in place.
  const unsigned bit = unsigned(activity + 1);  // "Other" (-1) is bit 0
  if (bit >= 64) return AddToActivity(kept.sums, activity, n);
  const uint64_t below = kept.held & ((uint64_t{1} << bit) - 1);
  const auto at = kept.sums.begin() + bitsIn(below);
  if (kept.held & (uint64_t{1} << bit)) {
    at->second = SaturatingAdd(at->second, n);
    return;
  }
  kept.sums.insert(at, {activity, n});
  kept.held |= uint64_t{1} << bit;
}

void MemberActivities::AddBadRow(const db::Element* member, std::string warning) {
  bad_.push_back({inTexts(member), std::move(warning)});
}

void MemberActivities::Replay(db::Context& ctx, const std::vector<std::string>& names,
                              const MemberSums& row) const {
  if (names.empty()) return;
  // When members::MembersIn gives a value, only bad rows whose texts match a wanted name warn;
  // otherwise every bad row warns.
  const bool onlyTheirs = members::MembersIn(ctx, names).has_value();
  const std::unordered_set<std::string_view> wanted(names.begin(), names.end());
  for (const BadRow& bad : bad_) {
    const bool theirs = std::any_of(bad.texts.begin(), bad.texts.end(),
                                    [&](const std::string& t) { return wanted.contains(t); });
    if (!onlyTheirs || theirs) ctx.log.Warn(bad.warning);
  }
  // names_ is unset when no row with counters reached the member tables, so there are no keys to
  // hand over.
  if (!names_) return;
  std::vector<std::string> texts;
  // The name ids of each visited key are turned into texts through the last rows::Names that was
  // set; the texts buffer is reused between keys.
  sums_.Each([&](std::span<const rows::NameId> key, const Kept& kept) {
    texts.clear();
    for (rows::NameId id : key) texts.push_back(names_->Name(id));
    row(texts, kept.sums);
  });
}

ObservedQuestion::ObservedQuestion(Source source, const catalogue::Catalogue& catalogue,
                                   const scope::Window& window, logging::Logger& log, bool keepMembers)
    : source_(source),
      tally_(catalogue),
      from_(scope::ToMS(window.From)),
      to_(scope::ToMS(window.To)),
      log_(log),
      keepMembers_(keepMembers) {}

void ObservedQuestion::Ask(db::FieldSet& fields) {
  const Fields f = fieldsOf(source_);
  // Counters are asked with their elements so DecodeCounters can walk the array; the member field
  // is asked only when member tables are kept.
  counters_ = fields.AskWithElements(kCounters);
  day_ = fields.Ask(f.day);
  kind_ = fields.Ask(f.kind);
  if (keepMembers_) member_ = fields.Ask(f.member);
}

bool ObservedQuestion::Counts(const rows::Row& row) const {
  if (!row.InRange(day_, from_, to_)) return false;
  if (source_ == Source::Session) return db::match::In(row.Get(kind_), kSequenceTypes);
  return db::match::In(row.Get(kind_), kAssetEntity);
}

void ObservedQuestion::Take(const rows::Row& row) {
  if (!Counts(row)) return;
  if (auto ok = DecodeCounters(row.Get(counters_), row.Elements(counters_), decoded_); !ok) {
    std::string warning = errs::GetWarning(db::labels::kPaginate, "", ok.error()).text;
    log_.Warn(warning);
    if (keepMembers_) members_.AddBadRow(row.Get(member_), std::move(warning));
    return;
  }
  const db::Element* day = row.Get(day_);
  // The day is set before the counters are added, so they count on it; a row without the field is
  // passed nullopt.
  tally_.OnDay(day ? day->Millis() : std::nullopt);
  MemberActivities::Kept* member = nullptr;
  // A row with no counters creates no member key, and a row with an empty key adds to no member's
  // sums.
  if (keepMembers_ && !decoded_.empty()) {
    members_.SetNames(row.names());
    if (const rows::Key& key = row.KeyOf(member_); !key.empty()) member = &members_.Of(key);
  }
  for (const auto& [type, n] : decoded_) {
    const int activity = tally_.Add(type, n);
    if (member && activity != Attribution::kFiltered) MemberActivities::Add(*member, activity, n);
  }
}

Gathered ObservedQuestion::Result() const { return Gathered{tally_.Observed(), tally_.ByDay(), read_}; }

void EventQuestion::Ask(db::FieldSet& fields) {
  id_ = fields.Ask("_id");
  n_ = fields.Ask("n");
}

void EventQuestion::Begin(const std::string& collection) {
  read_.push_back(collection);
  // An event outside sequences counts on its collection's date.
  if (auto midnight = db::EventCollectionMidnight(collection)) {
    tally_.CountOnDay(*midnight / scope::kMsPerDay);
  } else {
    tally_.CountDaysBy("");  // no date: on no day (the window's names all have one)
  }
}

void EventQuestion::Take(const rows::Row& row) {
  const db::Element* id = row.Get(id_);
  auto group = id ? id->Sub() : std::nullopt;
  // A row whose _id is missing or is not a document counts nothing.
  if (!group || !id->IsDocument()) return;
  // A group of the events another question asked for has "s": false.
  if (auto outside = group->Find("s"); outside && outside->AsValue().text != "true") return;
  auto b = group->Find("b");
  auto n = db::ReadInt64(row.Get(n_), "n");
  // A group without "b" is passed a null type, and a missing or unreadable n counts as zero.
  tally_.AddEvents(b ? &*b : nullptr, n ? *n : 0);
}

Gathered EventQuestion::Result() const { return Gathered{tally_.Observed(), tally_.ByDay(), read_}; }

}  // namespace stages::activities
