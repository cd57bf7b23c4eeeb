#include "stages/pass/pass.h"

#include <algorithm>
#include <functional>

#include "db/chunks.h"
#include "db/db.h"
#include "db/labels.h"
#include "db/rows.h"
#include "stages/activities/labels.h"
#include "stages/pass/expressions.h"

namespace stages::pass {

namespace {

constexpr size_t kApplicationCollections = 4;

// The pipeline of one collection, made once the questions have asked for
// their fields.
using PipelineOf = std::function<std::vector<db::Doc>(size_t collection)>;

// One pass: every collection of `collections` read once with its pipeline,
// each row walked once and handed to every question in turn.
errs::Result<void> readEach(db::Context& ctx, const char* database, const std::vector<std::string>& collections,
                            const std::vector<rows::Question*>& questions, const db::FieldSet& fields,
                            const PipelineOf& pipelineOf, rows::Names& names, const db::RowRule& rule) {
  db::FieldRow fieldRow(fields);
  rows::Row row(fieldRow, names);
  const db::FieldHandler hand = [&](const db::FieldRow&) -> errs::Result<void> {
    row.Next();
    for (rows::Question* q : questions) q->Take(row);
    return {};
  };
  for (size_t i = 0; i < collections.size(); ++i) {
    for (rows::Question* q : questions) q->Begin(collections[i]);
    auto read = db::ReadRows(ctx, ctx.client.collection(database, collections[i]),
                             db::Query::Aggregation(pipelineOf(i)), rule, fieldRow, hand);
    if (!read) return errs::Fail(read.error());
  }
  return {};
}

db::FieldSet askAll(const std::vector<rows::Question*>& questions) {
  db::FieldSet fields;
  for (rows::Question* q : questions) q->Ask(fields);
  return fields;
}

// A failed read is the activities stage's, the first to read each source.
errs::Error activitiesFailure(const errs::Error& e) {
  return errs::Fatal(errs::GetPaginateError(stages::activities::labels::kGetObserved, e));
}

const db::RowRule& readRule() {
  static const db::RowRule rule = db::RowRule::SkipWithWarning(db::labels::kPaginate);
  return rule;
}

// The projection of the asked fields: `when(name)` gives the condition under
// which the field is sent (none: always); the notable's id is the row's
// "_id" under its own name, since a server keeps "_id" unless told to drop
// it for every row.
db::Doc projection(const db::FieldSet& fields, const std::function<std::optional<db::Doc>(const std::string&)>& when) {
  db::Doc p = db::Doc().Append("_id", int32_t{0});
  for (size_t slot = 0; slot < fields.size(); ++slot) {
    const std::string& name = fields.Name(slot);
    const std::string source = name == kNotableId ? "_id" : name;
    if (auto cond = when(name)) {
      p.Append(name, expr::FieldWhen(source, *cond));
    } else if (source != name) {
      p.Append(name, "$" + source);
    } else {
      p.Append(name, int32_t{1});
    }
  }
  return p;
}

bool isNotableField(const std::string& name) {
  return name == kNotableId || name == "totalScore" || name == "type" || name == "rules";
}

}  // namespace

SessionQuestions::SessionQuestions(const catalogue::Catalogue& catalogue, const scope::Window& window,
                                   logging::Logger& log, bool populations)
    : observed(activities::Source::Session, catalogue, window, log, populations),
      notables(notables::Of::Sessions, window, kNotableId),
      users("user", "login_time", window),
      timeline(timeline::CountQuestion::Of::Sessions, window) {
  if (populations) {
    byUser.emplace(notables::MemberCounts::By::Users, window);
    byAddress.emplace(notables::MemberCounts::By::Addresses, window);
  }
}

std::vector<rows::Question*> SessionQuestions::All() {
  std::vector<rows::Question*> all{&observed, &notables, &users, &timeline};
  if (byUser) all.push_back(&*byUser);
  if (byAddress) all.push_back(&*byAddress);
  return all;
}

AssetQuestions::AssetQuestions(const catalogue::Catalogue& catalogue, const scope::Window& window,
                               logging::Logger& log, bool populations)
    : observed(activities::Source::Asset, catalogue, window, log, populations),
      notables(notables::Of::AssetSequences, window, kNotableId),
      hosts("entity_value", "day", window),
      timeline(timeline::CountQuestion::Of::AssetSequences, window) {}

std::vector<rows::Question*> AssetQuestions::All() { return {&observed, &notables, &hosts, &timeline}; }

Passes::Passes(db::Context& ctx, const catalogue::Catalogue& catalogue)
    : sessions_(catalogue, ctx.window, ctx.log, !ctx.conf.Customer.PopulationsOfInterest.empty()),
      assets_(catalogue, ctx.window, ctx.log, !ctx.conf.Customer.PopulationsOfInterest.empty()) {
  if (ctx.conf.Environment.SearchEvents) events_.emplace(catalogue);
}

errs::Result<std::unique_ptr<Passes>> Passes::Read(db::Context& ctx, const catalogue::Catalogue& catalogue) {
  std::unique_ptr<Passes> p(new Passes(ctx, catalogue));
  if (auto ok = p->ReadSessions(ctx); !ok) return errs::Fail(ok.error());
  if (auto ok = p->ReadAssetSequences(ctx); !ok) return errs::Fail(ok.error());
  if (p->events_) {
    if (auto ok = p->ReadEvents(ctx); !ok) return errs::Fail(ok.error());
  }
  return p;
}

// Sessions that began in the window: the one condition every question of
// sessions shares, so the server applies it. Counters are sent for the six
// sequence types the activities count, the notables' fields for a risk
// score of 90 or more.
errs::Result<void> Passes::ReadSessions(db::Context& ctx) {
  auto collections = ctx.deployment.Sessions();
  if (!collections) return errs::Fail(collections.error());
  const std::vector<rows::Question*> questions = sessions_.All();
  const db::FieldSet fields = askAll(questions);
  const db::Doc notable = expr::AtLeast("risk_score", db::kNotableScore);
  const db::Doc counted = expr::MayEqual("sequence_type", activities::kSequenceTypes);
  const db::Doc project = projection(fields, [&](const std::string& name) -> std::optional<db::Doc> {
    if (isNotableField(name) || name == "src_ip") return notable;
    if (name == activities::kCounters) return counted;
    return std::nullopt;
  });
  const std::vector<db::Doc> pipeline{
      db::Doc().Append("$match", db::Doc().Append("login_time", ctx.deployment.WindowFilter())),
      db::Doc().Append("$project", project)};
  auto ok = readEach(ctx, "container_db", *collections, questions, fields,
                     [&](size_t) { return pipeline; }, sessions_.names, readRule());
  if (!ok) return errs::Fail(activitiesFailure(ok.error()));
  return {};
}

// Every asset sequence of the window's collections: the timeline counts
// them all, whatever their day. Their fields are sent for those of the
// window only; the rest come as empty rows, counted and nothing more.
errs::Result<void> Passes::ReadAssetSequences(db::Context& ctx) {
  auto collections = ctx.deployment.AssetSequences();
  if (!collections) return errs::Fail(collections.error());
  const std::vector<rows::Question*> questions = assets_.All();
  const db::FieldSet fields = askAll(questions);
  const db::Doc inWindow =
      expr::MayBeInRange("day", scope::ToMS(ctx.window.From), scope::ToMS(ctx.window.To));
  const db::Doc notable = expr::And(inWindow, expr::AtLeast("risk_score", db::kNotableScore));
  const db::Doc counted = expr::And(inWindow, expr::MayEqual("entity_name", activities::kAssetEntity));
  const db::Doc project = projection(fields, [&](const std::string& name) -> std::optional<db::Doc> {
    if (isNotableField(name)) return notable;
    if (name == activities::kCounters) return counted;
    return inWindow;
  });
  const std::vector<db::Doc> pipeline{db::Doc().Append("$project", project)};
  auto ok = readEach(ctx, "entity_sequence_db", *collections, questions, fields,
                     [&](size_t) { return pipeline; }, assets_.names, readRule());
  if (!ok) return errs::Fail(activitiesFailure(ok.error()));
  return {};
}

namespace {

db::Doc outsideSequences() {
  return db::Doc()
      .Append("a", db::Doc().Append("$exists", false))
      .Append("entity_asset_id", db::Doc().Append("$exists", false));
}

db::Doc applicationEvents() {
  db::Arr types;
  for (std::string_view t : users::kApplicationEvents) types.Append(t);
  return db::Doc().Append("b", db::Doc().Append("$in", types));
}

db::Doc countEach(db::Doc id) {
  return db::Doc().Append("$group",
                          db::Doc().Append("_id", id).Append("n", db::Doc().Append("$sum", int32_t{1})));
}

}  // namespace

// Events outside sequences, counted per type by the server: a few groups
// cross the network instead of every event. The newest four collections
// also serve the application users: their events of the two application
// types come grouped per application and user ("g"), every user's, as the
// directory is read later; the users stage keeps its directory's.
errs::Result<void> Passes::ReadEvents(db::Context& ctx) {
  auto collections = ctx.deployment.Events();
  if (!collections) return errs::Fail(errs::Abort(collections.error().text));
  const std::vector<rows::Question*> questions{&events_->outside, &events_->applications};
  const db::FieldSet fields = askAll(questions);
  const db::Doc outside = expr::And(expr::IsMissing("a"), expr::IsMissing("entity_asset_id"));
  const db::Doc application = expr::MayEqual("b", users::kApplicationEvents);
  const PipelineOf pipelineOf = [&](size_t i) -> std::vector<db::Doc> {
    if (i >= kApplicationCollections) {
      return {db::Doc().Append("$match", outsideSequences()), countEach(db::Doc().Append("b", "$b"))};
    }
    db::Arr either = db::Arr().Append(outsideSequences()).Append(applicationEvents());
    db::Doc id = db::Doc()
                     .Append("s", outside)
                     .Append("b", expr::FieldWhen("b", outside))
                     .Append("app", expr::FieldWhen("app", application))
                     .Append("g", expr::FieldWhen("g", application));
    return {db::Doc().Append("$match", db::Doc().Append("$or", either)), countEach(std::move(id))};
  };
  auto ok = readEach(ctx, "event_db", *collections, questions, fields, pipelineOf, events_->names, readRule());
  if (!ok) return errs::Fail(activitiesFailure(ok.error()));
  return {};
}

errs::Result<std::vector<std::string>> Passes::Collections(db::Context& ctx) { return ctx.deployment.Events(); }

// The users stage's read of one of the newest event collections, when no
// pass read it: the directory's users in "$in" where they fit one query,
// else every user's groups, the stage keeping its directory's.
errs::Result<users::ApplicationGroups::Groups> Passes::Of(db::Context& ctx, size_t i,
                                                         const std::vector<std::string>& adUsers,
                                                         const db::RowRule& rule) {
  if (events_) return Groups{&events_->applications.Groups(i), false};
  auto collections = ctx.deployment.Events();
  if (!collections) return errs::Fail(collections.error());
  applications_.Begin((*collections)[i]);
  const auto chunks = db::ChunkNames(adUsers);
  directoryOnly_.push_back(chunks.size() <= 1);
  if (chunks.empty()) return Groups{&applications_.Groups(i), true};  // no user: nothing to find
  db::Doc match = applicationEvents();
  if (chunks.size() == 1) match.Append("g", db::Doc().Append("$in", db::Arr::Strings(adUsers)));
  const std::vector<db::Doc> pipeline{
      db::Doc().Append("$match", match),
      db::Doc().Append("$project",
                       db::Doc().Append("b", int32_t{1}).Append("app", int32_t{1}).Append("g", int32_t{1})),
      db::Doc().Append("$group", db::Doc().Append("_id", db::Doc().Append("app", "$app").Append("user", "$g")))};
  users::ApplicationQuestion* question = &applications_;
  db::FieldSet fields = askAll({question});
  db::FieldRow fieldRow(fields);
  rows::Row row(fieldRow, applicationNames_);
  auto read = db::ReadRows(ctx, ctx.client.collection("event_db", (*collections)[i]), db::Query::Aggregation(pipeline),
                           rule, fieldRow, [&](const db::FieldRow&) -> errs::Result<void> {
                             row.Next();
                             question->Take(row);
                             return {};
                           });
  if (!read) return errs::Fail(read.error());
  return Groups{&applications_.Groups(i), directoryOnly_.back()};
}

activities::Sources Passes::Activities() const {
  activities::Sources s{sessions_.observed.Result(), assets_.observed.Result(), std::nullopt};
  if (events_) s.events = events_->outside.Result();
  return s;
}

populations::Kept Passes::ForPopulations() const {
  populations::Kept k;
  k.sessionUsers = &sessions_.users;
  k.assetHosts = &assets_.hosts;
  k.activitiesByUser = sessions_.observed.Members();
  k.activitiesByHost = assets_.observed.Members();
  k.notablesByUser = sessions_.byUser ? &*sessions_.byUser : nullptr;
  k.notablesByAddress = sessions_.byAddress ? &*sessions_.byAddress : nullptr;
  return k;
}

Passes::Kept Passes::KeptSizes() const {
  Kept k;
  k.names = sessions_.names.size() + assets_.names.size();
  for (const activities::MemberActivities* m : {sessions_.observed.Members(), assets_.observed.Members()})
    if (m) k.memberKeys += m->Keys();
  for (const auto* c : {&sessions_.byUser, &sessions_.byAddress})
    if (*c) k.memberKeys += (*c)->Keys();
  return k;
}

}  // namespace stages::pass
