/*
 * Checks how errs composes error texts. getMessage joins a prefix, a label, an optional message
 * and an optional cause, and the Get* helpers fix the message. Wrapping puts a cause's whole text
 * after a colon. Fatal, PlainFatal and Abort set a kind that survives wrapping, and an abort keeps
 * its own text. Wrapped leaves a success untouched.
 */
#include "errs/errs.h"

#include <gtest/gtest.h>

#include <functional>

namespace errs {
namespace {

TEST(GetMessage, ComposesPrefixLabelMessageAndCause) {
  struct Case {
    const char* prefix;
    const char* label;
    const char* message;
    std::optional<Error> cause;
    const char* text;
  } cases[] = {
      {warningPrefix, "ds.ConvertToStringSlice", "Value was nil", std::nullopt,
       "Warning: ds.ConvertToStringSlice - Value was nil"},
      {errorPrefix, "ds.Paginate", "Database query failed", Plain("timeout"),
       "Error: ds.Paginate - Database query failed: timeout"},
      {errorPrefix, "timeline.loadCount", "", Plain("boom"), "Error: timeline.loadCount: boom"},
      {warningPrefix, "ds.Paginate", "", std::nullopt, "Warning: ds.Paginate"},
      // An empty cause text is still a cause.
      {errorPrefix, "main", "x", Plain(""), "Error: main - x: "},
  };
  // From the cases: label "ds.Paginate", message "Database query failed" and cause "timeout" give
  // "Error: ds.Paginate - Database query failed: timeout". An empty message drops the " - " part,
  // and a missing cause drops the ": " part.
  for (const auto& c : cases) {
    EXPECT_EQ(getMessage(c.prefix, c.label, c.message, c.cause).text, c.text);
  }
}

TEST(GetMessage, CausesNest) {
  Error inner = GetDBQueryError("ds.Paginate", Plain("timeout"));
  // Each layer puts the whole text of the layer below after its own ": ", so inner prefixes and
  // labels repeat inside the outer text.
  Error outer = GetError("users.loadADUsers", "", GetPaginateError("ds.Paginate", inner));
  EXPECT_EQ(outer.text,
            "Error: users.loadADUsers: Error: ds.Paginate - Could not paginate: Error: ds.Paginate "
            "- Database query failed: timeout");
}

TEST(FixedCompositions, Table) {
  using Fn = std::function<Error(const std::string&, const std::optional<Error>&)>;
  struct Case {
    Fn fn;
    const char* text;
  } cases[] = {
      {[](auto& l, auto& e) { return GetError(l, "m", e); }, "Error: p.f - m: c"},
      {[](auto& l, auto& e) { return GetWarning(l, "m", e); }, "Warning: p.f - m: c"},
      {GetDBQueryError, "Error: p.f - Database query failed: c"},
      {GetDBCursorError, "Error: p.f - Database cursor error: c"},
      {GetDBQueryDecodeError, "Error: p.f - Database query result decoding failed: c"},
      {GetPaginateError, "Error: p.f - Could not paginate: c"},
      {GetStringSliceConversionError,
       "Error: p.f - Could not convert database result to slice of strings: c"},
      {GetMaxHostsError, "Error: p.f - Cannot process this many hosts: c"},
  };
  // Every helper gets label "p.f" and cause "c", so the expected texts differ only in the fixed
  // message.
  for (const auto& c : cases) EXPECT_EQ(c.fn("p.f", Plain("c")).text, c.text);
  // With no cause, the text ends at the message and has no trailing colon.
  EXPECT_EQ(GetDBQueryError("p.f", std::nullopt).text, "Error: p.f - Database query failed");
}

// A kind only ever rises as an error is wrapped or marked on its way to main,
// and an abort reaches main with the text it was made with.
TEST(Kinds, WrappingAndMarkingKeepWhatEndsTheRun) {
  struct Case {
    const char* what;
    Error got;
    Kind kind;
    const char* text;
  } cases[] = {
      {"a plain cause", GetError("p.f", "m", Plain("c")), Kind::Error, "Error: p.f - m: c"},
      {"no cause", GetWarning("p.f", "m"), Kind::Error, "Warning: p.f - m"},
      {"a fatal cause", GetError("p.f", "", Fatal(Plain("c"))), Kind::Fatal, "Error: p.f: c"},
      {"an abort cause", GetError("p.f", "m", Abort("gone")), Kind::Abort, "gone"},
      {"an abort under two layers", GetPaginateError("p.g", GetDBQueryError("p.f", Abort("gone"))),
       Kind::Abort, "gone"},
      {"fatal", Fatal(Plain("c")), Kind::Fatal, "c"},
      {"plain fatal", PlainFatal(Plain("c")), Kind::PlainFatal, "c"},
      {"plain fatal of a fatal", PlainFatal(Fatal(Plain("c"))), Kind::PlainFatal, "c"},
      {"fatal of a plain fatal", Fatal(PlainFatal(Plain("c"))), Kind::PlainFatal, "c"},
      {"fatal of an abort", Fatal(Abort("gone")), Kind::Abort, "gone"},
      {"plain fatal of an abort", PlainFatal(Abort("gone")), Kind::Abort, "gone"},
  };
  // From the cases, the kinds rank Error lowest, then Fatal, then PlainFatal, with Abort highest,
  // and nesting keeps the higher kind. For example, Fatal of a PlainFatal gives PlainFatal.
  // Marking adds no text, and an abort's text survives any wrapping.
  for (const auto& c : cases) {
    EXPECT_EQ(c.got.kind, c.kind) << c.what;
    EXPECT_EQ(c.got.text, c.text) << c.what;
  }
}

TEST(Wrapped, AddsOneLayerToAFailureOnly) {
  EXPECT_EQ(*Wrapped(Result<int>(7), "p.f"), 7);
  // Fail turns an error into a failed Result. Wrapped then adds one message-less "Error: p.f"
  // layer to it.
  Result<int> failed = Wrapped(Result<int>(Fail(Plain("c"))), "p.f");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "Error: p.f: c");
}

}  // namespace
}  // namespace errs
