// Gathering event counts from the window's sessions, asset sequences and
// events outside any sequence.
#pragma once

#include <string>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "db/db.h"
#include "db/paginate.h"
#include "errs/errs.h"
#include "stages/activities/tally.h"

namespace stages::activities {

enum class Source { Session, Asset, NoSequence };

// Rows are counted as they are decoded, so Paginate keeps only this marker
// per row instead of every row's counters.
struct Tallied {};

// The row decoder handed to Paginate for the source: decodes the row and adds
// it to `tally`. A row that does not decode counts nothing and gives the
// composed "activities.decodeSessionAsset" error.
db::DecodeFunc<Tallied> rowDecoder(Source source, Tally& tally);

// The source's pipeline: its window match, the extra stages, then a
// projection to the one field a row is decoded from.
std::vector<db::Doc> sourcePipeline(const db::Context& ctx, Source source,
                                const std::vector<db::Doc>& extraStages,
                                const char* keepField = nullptr);

// The field whose instant gives a row's day: "login_time" of a session,
// "day" of an asset sequence; nullptr for events outside sequences, which
// count on their collection's date.
const char* DayField(Source source);

// Runs the source's pipeline over each of the window's collections through
// Paginate and adds every row to `tally`, by day too (the day field kept
// beside the counters). Gives the collections read. A paging failure is the
// composed "activities.getObserved" error; a collection list that cannot be
// had aborts the run (errs::Abort).
errs::Result<std::vector<std::string>> gather(db::Context& ctx, Source source,
                                              const std::vector<db::Doc>& extraStages, Tally& tally);

// The same over the given collections of the source, with `keepField` kept
// beside the counters, every row to `decode`.
errs::Result<void> gatherRows(db::Context& ctx, Source source, const std::vector<std::string>& collectionNames,
                              const std::vector<db::Doc>& extraStages, const char* keepField,
                              const db::DecodeFunc<Tallied>& decode);

}  // namespace stages::activities
