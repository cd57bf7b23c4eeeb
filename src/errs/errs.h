// Message composition and the error values passed between layers.
#pragma once

#include <optional>
#include <string>

#include "errs/expected.h"

namespace errs {

inline constexpr const char* errorPrefix = "Error";
inline constexpr const char* warningPrefix = "Warning";

// An error is the composed text of a message; texts nest as callers wrap them.
struct Error {
  std::string text;
  const std::string& what() const { return text; }
};

template <class T>
using Result = Expected<T, Error>;

// What a stage hands back to main to end the run with status 1. A timeline
// failure is written as a plain standard-error line instead of a log line.
struct Fatal {
  std::string text;
  bool plainStderr = false;
};

template <class T>
using StageResult = Expected<T, Fatal>;

// Thrown where the run must abort at once (exit status 2, "panic: " and the
// text on standard error, nothing logged). Only main catches it.
struct Panic {
  std::string text;
};

// "prefix: label", then " - message" when there is one, then ": cause".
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
