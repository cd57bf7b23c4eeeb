// The one loop that reads the rows of a query (an aggregation or a find):
// each row goes to the caller's handler, and what a row that does not decode
// does is stated at the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/bson.h"
#include "db/client.h"
#include "db/context.h"
#include "db/fields.h"
#include "errs/errs.h"

namespace db {

// What a row loop sends: an aggregation (with the run's disk-use option) or a
// find (with its options: a projection, a limit). The query keeps its own
// copies of the documents.
class Query {
 public:
  static Query Aggregation(std::vector<Doc> pipeline);
  static Query Find(Doc filter, Doc opts = Doc());

  // Opens the cursor; a failure is the driver's plain text.
  errs::Result<Cursor> Open(const Context& ctx, const Collection& coll) const;

 private:
  Query() = default;
  bool find_ = false;
  std::vector<Doc> pipeline_;
  Doc filter_;
  Doc opts_;
};

// How a row loop tells its failures, and what it does with a row that does
// not decode (a handler that gives an error). With a label, a failing query
// reads "Error: <label> - Database query failed: <cause>" and a cursor that
// fails once the rows run out "Error: <label> - Database cursor error:
// <cause>".
class RowRule {
 public:
  // The row is left out and the warning "Warning: <label>: <cause>" (or
  // "Warning: <label> - <message>: <cause>") logged; reading goes on.
  static RowRule SkipWithWarning(std::string label, std::string message = "");
  // Reading stops with "Error: <label> - Database query result decoding
  // failed: <cause>"; the rest of the rows is not read.
  static RowRule FailWithError(std::string label);
  // Failures are the plain texts of the driver and of the handler, for a
  // caller that composes its own messages; a row that does not decode stops
  // reading.
  static RowRule PlainFailures();

  bool skips() const { return kind_ == Kind::Skip; }
  errs::Error QueryFailed(const errs::Error& cause) const;
  errs::Error CursorFailed(const errs::Error& cause) const;
  // The warning of a skipped row, or the error that stops reading.
  errs::Error BadRow(const errs::Error& cause) const;

 private:
  enum class Kind { Skip, Fail, Plain };
  RowRule(Kind kind, std::string label, std::string message)
      : kind_(kind), label_(std::move(label)), message_(std::move(message)) {}
  Kind kind_;
  std::string label_;
  std::string message_;
};

// Decodes one row and keeps what it needs; the row is valid only during the
// call. An error means the row did not decode. A corrupt row (View::Corruption)
// never reaches the handler: it is a row that did not decode, with that error.
using RowHandler = std::function<errs::Result<void>(const View& row)>;

// Runs `query` on `coll` and hands every row, in the order the server sends
// them, to `handle`. Gives the number of rows the cursor delivered, rows left
// out included; fails as `rule` says. The cursor is read to its end (or to the
// row that stops it) and closed.
errs::Result<int64_t> ReadRows(Context& ctx, const Collection& coll, const Query& query,
                               const RowRule& rule, const RowHandler& handle);

// The same loop for a pass: each row walked once into `fields`
// (FieldRow::Read), the check and the search for the asked fields in one,
// then handed over as `fields`. A corrupt row never reaches the handler.
using FieldHandler = std::function<errs::Result<void>(const FieldRow& row)>;
errs::Result<int64_t> ReadRows(Context& ctx, const Collection& coll, const Query& query,
                               const RowRule& rule, FieldRow& fields, const FieldHandler& handle);

}  // namespace db
