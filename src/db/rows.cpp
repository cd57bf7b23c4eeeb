// The row loop.
#include "db/rows.h"

namespace db {

Query Query::Aggregation(std::vector<Doc> pipeline) {
  Query q;
  q.pipeline_ = std::move(pipeline);
  return q;
}

Query Query::Find(Doc filter, Doc opts) {
  Query q;
  q.find_ = true;
  q.filter_ = std::move(filter);
  q.opts_ = std::move(opts);
  return q;
}

errs::Result<Cursor> Query::Open(const Context& ctx, const Collection& coll) const {
  // `find_` alone picks the call: a find ignores `pipeline_`, and an aggregation ignores `filter_`
  // and `opts_` and takes its disk-use option from the run's configuration.
  if (find_) return coll.Find(filter_, opts_);
  return coll.Aggregate(pipeline_, ctx.conf.Environment.AllowDiskUse);
}

RowRule RowRule::SkipWithWarning(std::string label, std::string message) {
  return RowRule(Kind::Skip, std::move(label), std::move(message));
}

RowRule RowRule::FailWithError(std::string label) { return RowRule(Kind::Fail, std::move(label), ""); }

RowRule RowRule::PlainFailures() { return RowRule(Kind::Plain, "", ""); }

errs::Error RowRule::QueryFailed(const errs::Error& cause) const {
  return kind_ == Kind::Plain ? cause : errs::GetDBQueryError(label_, cause);
}

errs::Error RowRule::CursorFailed(const errs::Error& cause) const {
  return kind_ == Kind::Plain ? cause : errs::GetDBCursorError(label_, cause);
}

// A Plain rule falls out of the switch and returns the handler's own error unchanged; for Skip the
// result is a warning that the loop logs rather than returns.
errs::Error RowRule::BadRow(const errs::Error& cause) const {
  switch (kind_) {
    case Kind::Skip: return errs::GetWarning(label_, message_, cause);
    case Kind::Fail: return errs::GetDBQueryDecodeError(label_, cause);
    case Kind::Plain: break;
  }
  return cause;
}

namespace {

// The loop itself; `take(row)` checks a row and hands it on.
template <class Take>
errs::Result<int64_t> Loop(Context& ctx, const Collection& coll, const Query& query, const RowRule& rule,
                           const Take& take) {
  // A cursor that does not open fails the read before any row is counted, with the cause composed
  // by `rule`.
  auto cursor = query.Open(ctx, coll);
  if (!cursor) return errs::Fail(rule.QueryFailed(cursor.error()));
  int64_t delivered = 0;
  View row(nullptr);
  while (cursor->Next(&row)) {
    // Counted before the handler runs, so rows that fail and are skipped still count; Paginate
    // relies on this to advance "$skip" by what the server sent, not by what decoded.
    ++delivered;
    errs::Result<void> ok = take(row);
    if (ok) continue;
    // For Fail and Plain the first bad row returns at once and the rest of the cursor is not read.
    if (!rule.skips()) return errs::Fail(rule.BadRow(ok.error()));
    // Skip: the warning is logged and the loop moves on to the next row.
    ctx.log.Warn(rule.BadRow(ok.error()).text);
  }
  // Checked only once Next gives false, so a cursor error met midway surfaces here, after earlier
  // rows were already handed to the handler.
  if (auto err = cursor->Error()) return errs::Fail(rule.CursorFailed(*err));
  return delivered;
}

}  // namespace

errs::Result<int64_t> ReadRows(Context& ctx, const Collection& coll, const Query& query,
                               const RowRule& rule, const RowHandler& handle) {
  return Loop(ctx, coll, query, rule, [&](const View& row) -> errs::Result<void> {
    // Corruption is tested before the handler, so a corrupt row follows the same rule as a row
    // that fails to decode.
    if (auto corrupt = row.Corruption()) return errs::Fail(*corrupt);
    return handle(row);
  });
}

errs::Result<int64_t> ReadRows(Context& ctx, const Collection& coll, const Query& query,
                               const RowRule& rule, FieldRow& fields, const FieldHandler& handle) {
  return Loop(ctx, coll, query, rule, [&](const View& row) -> errs::Result<void> {
    // The one FieldRow is read into again for each row, so the handler has to take what it needs
    // during its call.
    if (auto corrupt = fields.Read(row)) return errs::Fail(*corrupt);
    return handle(fields);
  });
}

}  // namespace db
