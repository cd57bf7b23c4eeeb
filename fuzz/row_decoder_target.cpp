// Row-decoder target: any bytes that hold a BSON document by their length
// framing (all the driver checks before handing a document over) go to every
// row decoder of the data stages, corrupt ones included. Each must give a value or an error whose
// text is not empty, never a crash, a sanitizer report or unbounded memory;
// every error, logged as the stages log it, stays one line.
#include <bson/bson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/models.h"
#include "catalogue/names.h"
#include "catalogue/rule_events.h"
#include "db/bson.h"
#include "db/db.h"
#include "db/distinct.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "db/fields.h"
#include "stages/activities/questions.h"
#include "stages/activities/tally.h"
#include "stages/assets/assets.h"
#include "stages/hosts/hosts.h"
#include "stages/members/members.h"
#include "stages/notables/questions.h"
#include "stages/notables/steps.h"
#include "stages/rows/rows.h"
#include "stages/timeline/timeline.h"
#include "stages/users/questions.h"
#include "stages/users/steps.h"
#include "stages/watchlists/watchlists.h"

namespace {

using Counters = std::vector<std::pair<std::string_view, int64_t>>;

// Levels below this only read the elements' own fields; the decoders never go
// deeper than a row's sub-document's members, and a value's JSON text at every
// level of a deeply nested document would cost its depth squared.
constexpr int kValueDepth = 2;

const catalogue::Catalogue& Catalogue() {
  static const catalogue::Catalogue* c = [] {
    auto* cat = new catalogue::Catalogue;
    cat->Activities = {{"Logins", {"local-logon", "remote-logon"}}, {"Files", {"file-read", ""}}};
    cat->FilteredOutActivities = {"noise"};
    return cat;
  }();
  return *c;
}

// The failure of a check: the fuzzer keeps the input that reached it.
void Check(bool ok) {
  if (!ok) std::abort();
}

// A value, or an error with a text: never an empty failure.
template <class T>
void CheckResult(const errs::Result<T>& r) {
  if (!r) Check(!r.error().text.empty());
}

// Every element at every depth, read the way the decoders read them, without
// recursion: a deeply nested document must not exhaust the stack.
void Walk(const db::View& root) {
  std::vector<std::pair<db::View, int>> pending;
  pending.emplace_back(root, 0);
  while (!pending.empty()) {
    auto [view, depth] = std::move(pending.back());
    pending.pop_back();
    for (const db::Element& e : view) {
      (void)e.Key();
      Check(e.TypeName() != nullptr);
      if (auto text = e.Text()) Check(!e.IsNull() && !e.IsDocument());
      if (auto n = e.WholeNumber()) Check(!e.IsNull());
      if (depth < kValueDepth) {
        const db::Value v = e.AsValue();
        Check(v.kind != db::Value::Kind::Null || v.text.empty());
      }
      auto sub = e.Sub();
      Check(sub.has_value() == (e.IsDocument() || e.IsArray()));
      if (sub && sub->get()) pending.emplace_back(*sub, depth + 1);
    }
  }
}

// The typed reads of the decoding rules, on the keys the stages read.
void TypedReads(const db::View& row) {
  for (std::string_view key : {"_id", "n", "rules", "hosts", "items", "b", "totalScore"}) {
    (void)row.Has(key);
    CheckResult(row.String(key));
    CheckResult(row.Int64(key));
    CheckResult(row.Strings(key));
    CheckResult(row.Sub(key));
    (void)stages::members::FieldTexts(row, key);
  }
  (void)row.ToJson();
}

void Activities(const db::View& row) {
  stages::activities::Tally tally(Catalogue());
  tally.CountDaysBy("login_time");
  CheckResult(tally.AddSessionAsset(row));
  tally.AddEvent(row);
  (void)tally.Observed();
  (void)tally.ByDay();

  Counters counters;
  auto decoded = stages::activities::DecodeCounters(row, counters);
  CheckResult(decoded);
  if (!decoded) Check(counters.empty());  // a row that fails counts nothing
}

// The passes' one decoder: the row walked once into the fields of every
// question of the sessions', asset sequences' and events' passes, then
// handed to each of them, as a pass does (a corrupt row to none).
void Passes(const db::View& row, logging::Logger& log) {
  using namespace stages;
  const scope::Window window{scope::Instant{0}, scope::Instant{int64_t(4102444800000)}};
  activities::ObservedQuestion sessions(activities::Source::Session, Catalogue(), window, log, true);
  activities::ObservedQuestion assets(activities::Source::Asset, Catalogue(), window, log, true);
  notables::NotableQuestion notableSessions(notables::Of::Sessions, window, "nid");
  notables::NotableQuestion notableAssets(notables::Of::AssetSequences, window);
  members::Seen users("user", "login_time", window);
  notables::MemberCounts byUser(notables::MemberCounts::By::Users, window);
  notables::MemberCounts byAddress(notables::MemberCounts::By::Addresses, window);
  timeline::CountQuestion timeline(timeline::CountQuestion::Of::Sessions, window);
  activities::EventQuestion events(Catalogue());
  users::ApplicationQuestion applications;
  const std::vector<rows::Question*> questions{&sessions, &assets,  &notableSessions, &notableAssets, &users,
                                               &byUser,   &byAddress, &timeline,      &events,        &applications};
  db::FieldSet fields;
  for (rows::Question* q : questions) q->Ask(fields);
  db::FieldRow fieldRow(fields);
  rows::Names names;
  rows::Row pass(fieldRow, names);
  for (rows::Question* q : questions) q->Begin("events_20240305_1");
  const auto corrupt = fieldRow.Read(row);
  Check(corrupt.has_value() == row.Corruption().has_value());
  if (corrupt) return;
  pass.Next();
  for (rows::Question* q : questions) q->Take(pass);
  (void)sessions.Result();
  (void)events.Result();
  for (const auto* found : {&notableSessions.found(), &notableAssets.found()}) {
    if (found->failure) Check(!found->failure->text.empty());
  }
  (void)users.Among({"", "a"});
  for (const rows::Question* q : {&byUser, &byAddress}) (void)q;
  byUser.Replay({"a"}, [](const std::vector<std::string>&, int64_t) {});
}

void Notables(const db::View& row, logging::Logger& log) {
  auto notable = stages::notables::decodeNotable(row);
  CheckResult(notable);
  if (!notable) log.Log(logging::Level::Error, notable.error().text);
  auto triggered = stages::notables::decodeTriggeredRule(row);
  CheckResult(triggered);
}

void Users(const db::View& row, logging::Logger& log) {
  CheckResult(stages::users::decodeUser(row));
  stages::users::UsersPerApplication table;
  auto pair = stages::users::addPairRow(row, table);
  CheckResult(pair);
  if (!pair) {
    Check(table.empty());
    log.Warn(pair.error().text);
  }
}

// The context rows behind users, assets and zones: distinct "key" values made
// texts; a zone's keys are address blocks.
void ContextRows(const db::View& row, logging::Logger& log) {
  std::vector<db::Value> values;
  db::AddDistinctValue(row, values);
  Check(values.size() <= 1);
  auto keys = db::ConvertToStringSlice(log, values);
  CheckResult(keys);
  if (!keys) return;
  for (const std::string& key : *keys) CheckResult(stages::hosts::getIPRange(key));
  // One block at most: each may hold up to kMaxEnumeratedAddresses addresses.
  if (!keys->empty()) {
    auto addresses = stages::hosts::EnumerateIPRange(keys->front());
    CheckResult(addresses);
    if (addresses) Check(addresses->size() <= stages::hosts::kMaxEnumeratedAddresses);
  }
}

void Hosts(const db::View& row) {
  CheckResult(stages::hosts::decodeKnownIP(row));
  std::unordered_set<std::string> seen;
  std::vector<std::string> ips;
  auto address = stages::hosts::addAddressRow(row, seen, ips);
  CheckResult(address);
  Check(ips.size() <= 1);
  std::vector<stages::hosts::HostAddress> pairs;
  CheckResult(stages::hosts::addHostAddressRow(row, pairs));
  for (const auto& p : pairs) CheckResult(p.address);
}

void Watchlists(const db::View& row, logging::Logger& log) {
  auto watchlist = stages::watchlists::DecodeWatchlist(row);
  CheckResult(watchlist);
  if (!watchlist) {
    log.Warn(watchlist.error().text);
    return;
  }
  log.Info("Watchlist: " + watchlist->Title);
  CheckResult(stages::assets::GetAssetsFromWatchlistItems(watchlist->Items));
}

// A model document as the catalogue stage's model lookup finds it.
void Models(const db::View& row, logging::Logger& log) {
  const catalogue::ModelDef model = catalogue::decodeModelDef(row);
  const catalogue::ModelLookup lookup = [&](const std::string&) -> errs::Result<catalogue::ModelDef> {
    return model;
  };
  auto events = catalogue::getEventTypesForModel("rule", model.ModelId, lookup, log);
  CheckResult(events);
}

// Every message of the capture is one line: as many line feeds as messages.
void CheckOneLinePerMessage(const std::string& lines, size_t messages) {
  size_t feeds = 0;
  for (char c : lines) feeds += c == '\n';
  Check(feeds == messages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bson_t doc;
  if (!bson_init_static(&doc, data, size)) return 0;
  const db::View row(&doc);

  // Every level is written, into `lines` only.
  logging::Logger log;
  log.SetOutputs({});
  log.SetLevel(logging::Level::Debug);
  std::string lines;
  size_t messages = 0;
  log.CaptureTo(&lines);
  log.Listen([&](logging::Level, std::string_view) { ++messages; });

  // The row loop refuses a corrupt row before any decoder sees it; the
  // decoders must stay safe on one all the same.
  if (auto corrupt = row.Corruption()) Check(!corrupt->text.empty());
  Walk(row);
  TypedReads(row);
  Activities(row);
  Passes(row, log);
  Notables(row, log);
  Users(row, log);
  ContextRows(row, log);
  Hosts(row);
  CheckResult(stages::assets::DecodeAsset(row));
  Watchlists(row, log);
  Models(row, log);

  CheckOneLinePerMessage(lines, messages);
  return 0;
}
