// The run's one error type and its kinds, and the composition of messages
// ("Error: <label> - <message>: <cause>"); only main turns an error into the
// run's output and exit status.
#pragma once

#include <optional>
#include <string>

#include "errs/expected.h"

namespace errs {

inline constexpr const char* errorPrefix = "Error";
inline constexpr const char* warningPrefix = "Warning";

// How far an error reaches. A stage's error ends the run at `main`, the one
// place that turns an error into an exit status and its output:
//   Error       a failure a caller wraps, reports or goes on from;
//   Fatal       ends the run: status 1, the text as a fatal log line;
//   PlainFatal  the same, the text as a plain standard-error line (the
//               timeline's failures);
//   Abort       ends the run at once: status 2, "panic: " and the text on
//               standard error, nothing logged. Wrapping passes it on as it
//               is, so the text that reaches main is the text it was made with.
enum class Kind { Error, Fatal, PlainFatal, Abort };

// An error is the composed text of a message and its kind; texts nest as
// callers wrap them.
struct Error {
  std::string text;
  Kind kind = Kind::Error;
  const std::string& what() const { return text; }
};

template <class T>
using Result = Expected<T, Error>;

// The error, now ending the run (kind Fatal); one already ending it keeps its kind.
Error Fatal(Error e);
// The error ending the run as a plain standard-error line; an abort stays one.
Error PlainFatal(Error e);
// An error that aborts the run with `text`.
Error Abort(std::string text);

// "prefix: label", then " - message" when there is one, then ": cause"; the
// kind is the cause's. An abort cause comes back as it is.
Error getMessage(const std::string& prefix, const std::string& pkgFuncLabel,
                 const std::string& message, const std::optional<Error>& err);

Error GetError(const std::string& label, const std::string& message,
               const std::optional<Error>& err = std::nullopt);
Error GetWarning(const std::string& label, const std::string& message,
                 const std::optional<Error>& err = std::nullopt);
Error GetDBQueryError(const std::string& label, const std::optional<Error>& err);
Error GetDBCursorError(const std::string& label, const std::optional<Error>& err);
Error GetDBQueryDecodeError(const std::string& label, const std::optional<Error>& err);
Error GetPaginateError(const std::string& label, const std::optional<Error>& err);
Error GetStringSliceConversionError(const std::string& label, const std::optional<Error>& err);
Error GetMaxHostsError(const std::string& label, const std::optional<Error>& err);

// The result as it is, or its error wrapped once more under `label`.
template <class T>
Result<T> Wrapped(Result<T> r, const std::string& label) {
  if (!r) return Fail(GetError(label, "", r.error()));
  return r;
}

// An error from a plain text (a driver message, a file error).
inline Error Plain(std::string text) { return Error{std::move(text)}; }

}  // namespace errs
