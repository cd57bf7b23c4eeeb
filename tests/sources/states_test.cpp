// The state of one event type from its days: silence, drops against the same
// weekdays, days that are partial or missing, and records that follow one
// another.
#include <gtest/gtest.h>

#include "sources/record.h"
#include "sources/sources.h"

namespace {

using namespace sourcestest;
using sources::State;

struct Case {
  const char* Name;
  std::vector<int64_t> Counts;  // from Monday 2024-01-01; M: missing
  bool PartialLast;
  State What;
  std::optional<std::string> Since;
  double Usual, Now;
};

const std::vector<int64_t> kFourWeeks = Repeat({1000}, 28);  // Jan 01 .. Jan 28

// Every case is one event type of an activity, so that it is needed.
const Case kCases[] = {
    // Weekday baselines: Now is Fri, Sat, Sun; the baseline the same days of
    // the four weeks before, so low weekends are not a drop.
    {"monday heavy with low weekends is healthy", Repeat({1000, 300, 300, 300, 300, 20, 20}, 5), false,
     State::Healthy, {}, 20, 20},
    {"a real drop", Cat({kFourWeeks, {1000, 1000, 1000, 1000, 400, 400, 400}}), false, State::Dropped, {}, 1000, 400},
    {"exactly half is not a drop", Cat({kFourWeeks, {1000, 1000, 1000, 1000, 500, 500, 500}}), false,
     State::Healthy, {}, 1000, 500},
    {"exactly a tenth is a drop, not critical", Cat({kFourWeeks, {1000, 1000, 1000, 1000, 100, 100, 100}}), false,
     State::Dropped, {}, 1000, 100},
    {"under a tenth is critical", Cat({kFourWeeks, {1000, 1000, 1000, 1000, 99, 99, 99}}), false,
     State::DroppedCritical, {}, 1000, 99},
    {"Now is the median of the last three days", Cat({kFourWeeks, {1000, 1000, 1000, 1000, 1000, 10, 10}}), false,
     State::DroppedCritical, {}, 1000, 10},
    // Four earlier weeks, not five: the 9s of the first week would make the
    // baseline's median 100 and 60 healthy.
    {"the baseline reaches back four weeks", Cat({Repeat({9}, 7), Repeat({1000}, 14), Repeat({100}, 14), {60, 60, 60}}),
     false, State::Dropped, {}, 550, 60},
    {"a weekly source on its day: 0 now and usually is healthy", Repeat({0, 0, 0, 0, 0, 0, 7}, 5), false,
     State::Healthy, {}, 0, 0},
    // Fewer than two earlier days of the same weekdays.
    {"under a week is not evaluated", Repeat({1000}, 5), false, State::NotEvaluated, {}, 0, 1000},
    {"eight days give one earlier day: not evaluated", Repeat({1000}, 8), false, State::NotEvaluated, {}, 1000, 1000},
    {"nine days give two earlier days", Repeat({1000}, 9), false, State::Healthy, {}, 1000, 1000},
    // Silence.
    {"two complete days without events are silent", Cat({kFourWeeks, {0, 0}}), false, State::Silent,
     "2024-01-29", 1000, 0},
    {"one is not yet", Cat({kFourWeeks, {0}}), false, State::Healthy, {}, 1000, 1000},
    {"Usual looks back 28 days before the silence", Cat({Repeat({5000}, 10), Repeat({100}, 28), {0, 0}}), false,
     State::Silent, "2024-02-08", 100, 0},
    {"Usual leaves missing days out", Cat({Repeat({100}, 10), Repeat({M}, 18), {0, 0}}), false, State::Silent,
     "2024-01-29", 100, 0},
    // A sparse source: the rule asks for two complete days, so a source
    // that sends every third day is silent whenever the days end in its gap.
    {"a sparse source two days into its gap is silent", Repeat({5, 0, 0}, 10), false, State::Silent, "2024-01-29",
     0, 0},
    {"a sparse source one day into its gap is not", Cat({Repeat({5, 0, 0}, 9), {5, 0}}), false, State::Healthy, {},
     0, 0},
    // A partial last day (a window that ends now).
    {"a partial day without events is not a silent day", Cat({kFourWeeks, {1000, 0, 0}}), true, State::Healthy, {},
     1000, 1000},
    {"nor does it break a silence", Cat({kFourWeeks, {0, 0, 0}}), true, State::Silent, "2024-01-29", 1000, 0},
    {"an event on a partial day is seen: dropped, not silent", Cat({kFourWeeks, {0, 0, 30}}), true,
     State::DroppedCritical, {}, 1000, 0},
    // Missing days neither break nor lengthen a silence.
    {"a missing day inside a silence", Cat({kFourWeeks, {0, M, 0}}), false, State::Silent, "2024-01-29", 1000, 0},
    {"a missing day does not lengthen one", Cat({kFourWeeks, {0, M}}), false, State::Healthy, {}, 1000, 1000},
    {"missing days at the end of a silence", Cat({kFourWeeks, {0, 0, M, M}}), false, State::Silent, "2024-01-29",
     1000, 0},
    // With missing days between them, a day of the three is another's
    // weekday a week before: it is not its own baseline.
    {"a day of the three is not their baseline", Cat({{1000, 100}, Repeat({M}, 5), {100, 100}}), false,
     State::NotEvaluated, {}, 1000, 100},
    {"missing days are not the last three", Cat({kFourWeeks, {400, 400, 400, M, M}}), false, State::Dropped, {},
     1000, 400},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class SourceStates : public ::testing::TestWithParam<Case> {};

TEST_P(SourceStates, OfOneEventType) {
  const Case& c = GetParam();
  Record builder;
  builder.Counts("t", c.Counts).Activity("t", "A");
  if (c.PartialLast) builder.Partial(int(c.Counts.size()) - 1);
  const document::RunRecord record = builder.Build();
  const sources::Assessment a = sources::Assess({&record});
  ASSERT_EQ(a.EventTypes.size(), 1u);
  const sources::EventTypeState& t = a.EventTypes[0];
  EXPECT_EQ(sources::StateKey(t.What), std::string(sources::StateKey(c.What)));
  EXPECT_EQ(t.Figures.Since, c.Since);
  EXPECT_DOUBLE_EQ(t.Figures.Usual, c.Usual);
  EXPECT_DOUBLE_EQ(t.Figures.Now, c.Now);
  ASSERT_EQ(t.Strip.size(), c.Counts.size());
  EXPECT_EQ(t.Strip.back().Complete, !c.PartialLast);
}

INSTANTIATE_TEST_SUITE_P(Days, SourceStates, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.Name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
});

TEST(SourceStates, LastSeenIsTheLastDayWithAnEventEvenPartial) {
  const document::RunRecord r = Record().Counts("t", Cat({kFourWeeks, {0, 0, 30}})).Activity("t", "A").Partial(30).Build();
  EXPECT_EQ(sources::Assess({&r}).EventTypes[0].Figures.LastSeen, "2024-01-31");
}

// The strip: every day, oldest first, a missing day without a count.
TEST(SourceStates, StripHoldsEveryDay) {
  const document::RunRecord r = Record().Counts("t", {3, M, 0, 5}).Activity("t", "A").Partial(3).Build();
  const sources::Assessment a = sources::Assess({&r});
  ASSERT_EQ(a.Days, (std::vector<std::string>{"2024-01-01", "2024-01-02", "2024-01-03", "2024-01-04"}));
  const std::vector<sources::StripDay>& strip = a.EventTypes[0].Strip;
  ASSERT_EQ(strip.size(), 4u);
  EXPECT_EQ(strip[0].Count, 3);
  EXPECT_EQ(strip[1].Count, std::nullopt);
  EXPECT_EQ(strip[2].Count, 0);
  EXPECT_EQ(strip[3].Day, "2024-01-04");
  EXPECT_FALSE(strip[3].Complete);
}

// Records, oldest first, merge into one series.
TEST(SourceRecords, SilenceThatBeganInAnEarlierRecord) {
  const document::RunRecord older = Record("2024-01-01").Counts("t", Cat({Repeat({1000}, 12), {0, 0}})).Activity("t", "A").Build();
  // The later record knows one more event type, ahead of "t" by name: its
  // days count by the record's own index.
  const document::RunRecord newer =
      Record("2024-01-15").Counts("t", Repeat({0}, 7)).Counts("a-new", Repeat({9}, 7)).Activity("t", "A").Build();
  const sources::Assessment a = sources::Assess({&older, &newer});
  EXPECT_EQ(a.Days.size(), 21u);
  auto t = std::find_if(a.EventTypes.begin(), a.EventTypes.end(), [](const auto& e) { return e.EventType == "t"; });
  ASSERT_NE(t, a.EventTypes.end());
  EXPECT_EQ(t->What, State::Silent);
  EXPECT_EQ(t->Figures.Since, "2024-01-13");
  EXPECT_EQ(t->Figures.LastSeen, "2024-01-12");
  EXPECT_DOUBLE_EQ(t->Figures.Usual, 1000);
  // "a-new" is no activity's and had events: listed; "t" counted 0 on its days.
  EXPECT_EQ(a.EventTypes.size(), 2u);
  EXPECT_EQ(t->Strip[20].Count, 0);
}

TEST(SourceRecords, TheLaterRecordsDayIsTakenUnlessPartial) {
  // The older record's end-day event collection (Jan 15, partial, 3 events)
  // gives way to the newer record's complete Jan 15.
  const document::RunRecord older = Record("2024-01-01").Counts("t", Cat({Repeat({1000}, 14), {3}})).Activity("t", "A").Partial(14).Build();
  const document::RunRecord newer = Record("2024-01-15").Counts("t", {0, 0}).Activity("t", "A").Build();
  sources::Assessment a = sources::Assess({&older, &newer});
  EXPECT_EQ(a.EventTypes[0].What, State::Silent);
  EXPECT_EQ(a.EventTypes[0].Figures.Since, "2024-01-15");
  EXPECT_TRUE(a.EventTypes[0].Strip[14].Complete);

  // A newer record that holds Jan 14 only in part leaves the older one's
  // complete Jan 14 (1000 events) in place.
  const document::RunRecord partial = Record("2024-01-14").Counts("t", {0, 0, 0}).Activity("t", "A").Partial(0).Build();
  const document::RunRecord complete = Record("2024-01-01").Counts("t", Repeat({1000}, 14)).Activity("t", "A").Build();
  a = sources::Assess({&complete, &partial});
  EXPECT_EQ(a.EventTypes[0].Figures.LastSeen, "2024-01-14");
  EXPECT_EQ(a.EventTypes[0].Figures.Since, "2024-01-15");
}

TEST(SourceRecords, NoneGiveNothing) {
  const sources::Assessment a = sources::Assess({});
  EXPECT_TRUE(a.Days.empty());
  EXPECT_TRUE(a.EventTypes.empty());
}

// Needed: of an activity, or watched by a rule whose event types are known.
TEST(SourceListed, NeverSeenOnlyWhenNeeded) {
  const std::vector<int64_t> none = Repeat({0}, 9);
  const document::RunRecord r = Record()
                                    .Counts("mapped", none).Activity("mapped", "A")
                                    .Counts("ruled", none).Rule("R", "C", std::vector<std::string>{"ruled"})
                                    .Counts("unused", none)
                                    .Counts("behind-unknown-rule", none).Rule("U", "C", std::nullopt)
                                    .Counts("noisy", Repeat({4}, 9))
                                    .Build();
  const sources::Assessment a = sources::Assess({&r});
  std::map<std::string, State> got;
  for (const auto& e : a.EventTypes) got[e.EventType] = e.What;
  EXPECT_EQ(got, (std::map<std::string, State>{
                     {"mapped", State::NeverSeen}, {"ruled", State::NeverSeen}, {"noisy", State::Healthy}}));
}

// A source with no collection on a day is missing then; one not read is not.
TEST(SourceListed, MissingSources) {
  const document::RunRecord r = Record()
                                    .Counts("t", {5, 5, M, 5})
                                    .Activity("t", "A")
                                    .SourceMissing(1, document::Source::Sessions)
                                    .EventsNotRead()
                                    .Build();
  const sources::Assessment a = sources::Assess({&r});
  ASSERT_EQ(a.Missing.size(), 2u);
  EXPECT_EQ(a.Missing[0].Source, document::Source::Sessions);
  EXPECT_EQ(a.Missing[0].Days, (std::vector<std::string>{"2024-01-02", "2024-01-03"}));
  EXPECT_EQ(a.Missing[1].Source, document::Source::AssetSequences);
  EXPECT_EQ(a.Missing[1].Days, (std::vector<std::string>{"2024-01-03"}));
  // Jan 02 had asset sequences: a day with data. Jan 03 had nothing.
  EXPECT_TRUE(a.EventTypes[0].Strip[1].Count.has_value());
  EXPECT_FALSE(a.EventTypes[0].Strip[2].Count.has_value());
}

}  // namespace
