// The reporting window: the configured bounds (a date or "NOW", a date or a
// number of days) fixed at the run's start as two instants, with the
// calendar arithmetic and date texts the run uses.
#pragma once

#include <cstdint>
#include <string>

#include "errs/errs.h"
#include "logging/logger.h"

namespace scope {

// An instant as whole milliseconds since the Unix epoch, with the zone it is
// shown and stepped in: the process's local zone (TZ honoured) or UTC.
struct Instant {
  int64_t ms = 0;
  bool local = false;

  friend bool operator==(const Instant&, const Instant&) = default;
};

// The window as configured (Scope.To and Scope.From as written).
struct Bounds {
  std::string To = "NOW";
  std::string From = "30";
};

struct Window {
  Instant From;  // inclusive
  Instant To;    // exclusive
  bool EndsNow = false;  // To is the time of the run (Scope.To = "NOW")
};

int64_t ToMS(const Instant& t);
// The calendar date in the instant's own zone: "20240305".
std::string ToDate(const Instant& t);
// `t` moved by `days` calendar days in its own zone, keeping the clock time.
Instant AddDays(const Instant& t, int64_t days);
// "2024-03-05 00:00:00 +0000 UTC" (a fraction of a second only when not whole).
std::string Format(const Instant& t);
// Midnight UTC of a "YYYY-MM-DD" date (years 1 to 9999), or an error text.
errs::Expected<Instant, std::string> ParseDate(const std::string& text);

// The current instant, local.
Instant Now();

// The window for the configured bounds at the instant `now`
// (local). Fails with the composed "scope.init" message.
errs::Result<Window> Compute(const Bounds& bounds, Instant now);
// The stage: computes the window at the current time and logs it.
errs::Result<Window> Load(const Bounds& bounds, logging::Logger& log);

}  // namespace scope
