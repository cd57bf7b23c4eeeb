// The sentence of a state: its numbers with thousands separated, its day
// as "Dec 07".
#include <gtest/gtest.h>

#include "sources/sources.h"

namespace {

using sources::State;

// One row: a state, its Numbers, and the sentence Describe must return.
struct Sentence {
  State What;
  sources::Numbers Figures;
  const char* Text;
};

// In these rows the third figure reads as the usual daily count and the fourth as the current one.
// A whole-number rate such as 999.5 prints as 1,000, while the small rate 2.5 keeps its fraction.
// Silent with a usual count of 0 says none on most days. PartlySilent without a first day says
// never seen.
TEST(SourceDescribe, Sentences) {
  const Sentence cases[] = {
      {State::Silent, {"2024-12-07", "2024-12-06", 1240, 0}, "no events since Dec 07, about 1,240 a day before"},
      {State::Silent, {"2024-03-01", "2024-02-27", 0, 0}, "no events since Mar 01, and none on most days before"},
      {State::NeverSeen, {}, "never seen in these days"},
      {State::Dropped, {{}, "2024-12-07", 1240, 1020}, "1,020 a day, usually 1,240 (dropped)"},
      {State::DroppedCritical, {{}, "2024-12-07", 1234567, 12}, "12 a day, usually 1,234,567 (dropped, critical)"},
      {State::NotEvaluated, {{}, "2024-12-07", 0, 1000}, "not evaluated: fewer than two earlier weeks"},
      {State::Healthy, {{}, "2024-12-07", 3, 2.5}, "2.5 a day, usually 3"},
      {State::Healthy, {{}, "2024-12-07", 999.5, 1000}, "1,000 a day, usually 1,000"},
      {State::PartlySilent, {"2024-01-09", "2024-12-07", 100, 90}, "some event types without events since Jan 09"},
      {State::PartlySilent, {{}, "2024-12-07", 100, 90}, "some event types never seen in these days"},
  };
  for (const Sentence& c : cases) EXPECT_EQ(sources::Describe(c.What, c.Figures), c.Text);
}

}  // namespace
