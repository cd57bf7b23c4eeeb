/*
 * Reads event counters from the database through paged aggregation. gather lists a source's
 * collections, builds one pipeline (window match, the caller's stages, projection) and runs it
 * over each collection; every row is decoded straight into the shared Tally instead of being kept.
 * Sessions and asset sequences take their day from a kept field. Events outside sequences are read
 * one collection at a time, so the tally can be set to each collection's date first.
 */
#include "stages/activities/gather.h"

#include "db/db.h"
#include "db/paginate.h"
#include "scope/calendar.h"
#include "stages/activities/labels.h"

namespace stages::activities {

namespace {

const char* const kSequenceTypes[] = {"session", "lockout", "web", "endpoint", "database", "file"};

// Sessions match on the six sequence types and on login_time within the deployment's window
// filter, and asset sequences on entity "asset" with day in the window. The third source has no
// time filter here and keeps only rows where neither "a" nor "entity_asset_id" exists.
db::Doc firstMatch(const db::Context& ctx, Source source) {
  switch (source) {
    case Source::Session: {
      db::Arr types;
      for (const char* t : kSequenceTypes) types.Append(t);
      return db::Doc()
          .Append("sequence_type", db::Doc().Append("$in", types))
          .Append("login_time", ctx.deployment.WindowFilter());
    }
    case Source::Asset:
      return db::Doc().Append("entity_name", "asset").Append("day", ctx.deployment.WindowFilter());
    case Source::NoSequence:
      break;
  }
  return db::Doc()
      .Append("a", db::Doc().Append("$exists", false))
      .Append("entity_asset_id", db::Doc().Append("$exists", false));
}

// Sequences are large documents and only their counters are read, so the
// rest never crosses the network.
db::Doc projection(Source source, const char* keepField) {
  // "_id" is excluded explicitly, since a projection keeps it otherwise.
  db::Doc keep = db::Doc().Append("_id", int32_t{0});
  if (keepField) keep.Append(keepField, int32_t{1});
  keep.Append(source == Source::NoSequence ? "b" : "event_types_with_counters", int32_t{1});
  return db::Doc().Append("$project", keep);
}

// The window's collections of the source, in the order they are read.
// A source whose collections cannot be listed aborts the run.
errs::Result<std::vector<std::string>> collections(db::Context& ctx, Source source) {
  switch (source) {
    case Source::Session: return ctx.deployment.Sessions();
    case Source::Asset: return ctx.deployment.AssetSequences();
    case Source::NoSequence: break;
  }
  // Only the events listing's failure is wrapped in errs::Abort; the session and asset listings'
  // results pass through unchanged.
  auto names = ctx.deployment.Events();
  if (!names) return errs::Fail(errs::Abort(names.error().text));
  return names;
}

// Where a source's rows are and the field that gives their day.
struct Place {
  const char* database;
  const char* dayField;
};

Place place(Source source) {
  switch (source) {
    case Source::Session: return {"container_db", "login_time"};
    case Source::Asset: return {"entity_sequence_db", "day"};
    case Source::NoSequence: break;
  }
  return {"event_db", nullptr};
}

}  // namespace

// Both decoders capture tally by reference, so it must outlive every Paginate call that uses them.
// Event rows are added with no failure path, while a failed AddSessionAsset makes the session or
// asset decoder fail.
db::DecodeFunc<Tallied> rowDecoder(Source source, Tally& tally) {
  if (source == Source::NoSequence) {
    return [&tally](const db::View& row) -> errs::Result<Tallied> {
      tally.AddEvent(row);
      return Tallied{};
    };
  }
  return [&tally](const db::View& row) -> errs::Result<Tallied> {
    if (auto ok = tally.AddSessionAsset(row); !ok) return errs::Fail(ok.error());
    return Tallied{};
  };
}

std::vector<db::Doc> sourcePipeline(const db::Context& ctx, Source source,
                                const std::vector<db::Doc>& extraStages, const char* keepField) {
  std::vector<db::Doc> pipeline;
  pipeline.reserve(extraStages.size() + 2);
  pipeline.push_back(db::Doc().Append("$match", firstMatch(ctx, source)));
  pipeline.insert(pipeline.end(), extraStages.begin(), extraStages.end());
  pipeline.push_back(projection(source, keepField));
  return pipeline;
}

errs::Result<std::vector<std::string>> gather(db::Context& ctx, Source source,
                                              const std::vector<db::Doc>& extraStages, Tally& tally) {
  auto names = collections(ctx, source);
  if (!names) return errs::Fail(names.error());
  const db::DecodeFunc<Tallied> decode = rowDecoder(source, tally);
  // CountDaysBy is set before any row flows, so that each row's day is read from this field, which
  // is also the keepField projected beside the counters.
  if (const char* field = DayField(source)) {
    tally.CountDaysBy(field);
    if (auto ok = gatherRows(ctx, source, *names, extraStages, field, decode); !ok) return errs::Fail(ok.error());
    return names;
  }
  // An event outside sequences counts on its collection's date.
  for (const std::string& name : *names) {
    // Each collection's date must be set just before its own rows are read, which is why
    // gatherRows is called once per name instead of with the whole list.
    if (auto midnight = db::EventCollectionMidnight(name)) {
      tally.CountOnDay(*midnight / scope::kMsPerDay);
    } else {
      tally.CountDaysBy("");  // no date: on no day (the window's names all have one)
    }
    if (auto ok = gatherRows(ctx, source, {name}, extraStages, nullptr, decode); !ok) return errs::Fail(ok.error());
  }
  return names;
}

const char* DayField(Source source) { return place(source).dayField; }

errs::Result<void> gatherRows(db::Context& ctx, Source source, const std::vector<std::string>& collectionNames,
                              const std::vector<db::Doc>& extraStages, const char* keepField,
                              const db::DecodeFunc<Tallied>& decode) {
  // The pipeline is built once and reused for every collection, since it depends only on the
  // source.
  const std::vector<db::Doc> pipeline = sourcePipeline(ctx, source, extraStages, keepField);
  for (const std::string& name : collectionNames) {
    // The Tallied markers are discarded, since the counts are already in the tally. A failure
    // stops the loop, and the counts of earlier collections stay in the tally.
    auto rows = db::Paginate<Tallied>(ctx, ctx.client.collection(place(source).database, name), pipeline,
                                  std::nullopt, decode);
    if (!rows) return errs::Fail(errs::GetPaginateError(labels::kGetObserved, rows.error()));
  }
  return {};
}

}  // namespace stages::activities
