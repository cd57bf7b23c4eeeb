/*
 * Builds the run's error texts from a prefix, a label, an optional message and an optional cause,
 * and moves errors between kinds. Every Get* helper differs only in its prefix or fixed message
 * and calls getMessage, which keeps the cause's kind, so a wrapped Fatal stays fatal. Fatal raises
 * only a plain Error, and PlainFatal turns every kind except Abort into PlainFatal.
 */
#include "errs/errs.h"

namespace errs {

Error getMessage(const std::string& prefix, const std::string& pkgFuncLabel,
                 const std::string& message, const std::optional<Error>& err) {
  // An Abort cause comes back untouched, dropping label and message, so main sees its original
  // text.
  if (err && err->kind == Kind::Abort) return *err;
  // For example, "Error", "timeline.loadCount", "Database query failed" and a cause "timeout" give
  // "Error: timeline.loadCount - Database query failed: timeout".
  std::string text = prefix + ": " + pkgFuncLabel;
  if (!message.empty()) text += " - " + message;
  if (err) text += ": " + err->text;
  return Error{std::move(text), err ? err->kind : Kind::Error};
}

Error Fatal(Error e) {
  // Fatal, PlainFatal and Abort keep their kinds.
  if (e.kind == Kind::Error) e.kind = Kind::Fatal;
  return e;
}

Error PlainFatal(Error e) {
  // Unlike Fatal, this also turns a Fatal into PlainFatal.
  if (e.kind != Kind::Abort) e.kind = Kind::PlainFatal;
  return e;
}

Error Abort(std::string text) { return Error{std::move(text), Kind::Abort}; }

Error GetError(const std::string& label, const std::string& message,
               const std::optional<Error>& err) {
  return getMessage(errorPrefix, label, message, err);
}

Error GetWarning(const std::string& label, const std::string& message,
                 const std::optional<Error>& err) {
  return getMessage(warningPrefix, label, message, err);
}

Error GetDBQueryError(const std::string& label, const std::optional<Error>& err) {
  return GetError(label, "Database query failed", err);
}

Error GetDBCursorError(const std::string& label, const std::optional<Error>& err) {
  return GetError(label, "Database cursor error", err);
}

Error GetDBQueryDecodeError(const std::string& label, const std::optional<Error>& err) {
  return GetError(label, "Database query result decoding failed", err);
}

Error GetPaginateError(const std::string& label, const std::optional<Error>& err) {
  return GetError(label, "Could not paginate", err);
}

Error GetStringSliceConversionError(const std::string& label,
                                    const std::optional<Error>& err) {
  return GetError(label, "Could not convert database result to slice of strings", err);
}

Error GetMaxHostsError(const std::string& label, const std::optional<Error>& err) {
  return GetError(label, "Cannot process this many hosts", err);
}

}  // namespace errs
