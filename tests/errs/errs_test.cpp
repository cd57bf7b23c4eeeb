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
  for (const auto& c : cases) {
    EXPECT_EQ(getMessage(c.prefix, c.label, c.message, c.cause).text, c.text);
  }
}

TEST(GetMessage, CausesNest) {
  Error inner = GetDBQueryError("ds.Paginate", Plain("timeout"));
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
  for (const auto& c : cases) EXPECT_EQ(c.fn("p.f", Plain("c")).text, c.text);
  EXPECT_EQ(GetDBQueryError("p.f", std::nullopt).text, "Error: p.f - Database query failed");
}

}  // namespace
}  // namespace errs
