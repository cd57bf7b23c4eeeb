// Random reports through the encoder and back through an independent JSON
// parser: every text, number and flag must come back. Texts mix control
// characters, quotes, backslashes, characters outside the basic plane and
// ill-formed UTF-8; numbers take the doubles and 64-bit integers at their
// limits. The seed is fixed, so a failure is the same on every run.
#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "document/report_json.h"

namespace document {
namespace {

using nlohmann::json;

// A text and what it reads as once encoded and parsed back.
struct Text {
  // The bytes placed in the report. read holds the same text with each byte that does not begin a
  // valid sequence replaced by U+FFFD, which is what the parser must return.
  std::string raw;
  std::string read;
};

// Encodes one code point with ICU's unchecked append, which does no range check. Callers pass only
// scalar values: CodePoint redraws surrogates, and 0xFFFD is valid. U8_MAX_LENGTH bytes hold any
// result.
std::string Utf8(uint32_t cp) {
  uint8_t buf[U8_MAX_LENGTH];
  int32_t n = 0;
  U8_APPEND_UNSAFE(buf, n, cp);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// The UTF-8 text each ill-formed byte must read back as. It is built once, when the test binary
// loads.
const std::string kReplacement = Utf8(0xFFFD);

// Ill-formed sequences, each with the number of bytes that do not begin a
// valid sequence (each becomes U+FFFD). Each ends in "z", so no piece that
// follows can complete it.
const std::pair<const char*, int> kIllFormed[] = {
    {"\x80z", 1},                // a lone continuation byte
    {"\xbf\xbfz", 2},
    {"\xc0\xafz", 2},            // overlong "/"
    {"\xc1\xbfz", 2},
    {"\xe0\x80\xafz", 3},        // overlong three-byte form
    {"\xed\xa0\x80z", 3},        // a high surrogate
    {"\xed\xbf\xbfz", 3},        // a low surrogate
    {"\xf4\x90\x80\x80z", 4},    // above U+10FFFF
    {"\xf5\x80z", 2},
    {"\xfez", 1},
    {"\xffz", 1},
    {"\xe2\x82z", 2},            // cut short
    {"\xf0\x9f\x98z", 3},
};

// Draws every random value from one mt19937_64. A given seed therefore yields the same reports in
// the same order on every run, as long as the order of draws is unchanged.
class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}

  // Uniform in [0, n-1]. n must be nonzero, because n - 1 would otherwise wrap to the largest
  // size_t.
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  bool Flag() { return Below(2) == 1; }

  // A quarter of the texts are forced empty. The rest have 0 to 23 pieces, and each piece has a
  // 1-in-8 chance of being an ill-formed entry, otherwise it is one encoded code point. Every
  // ill-formed entry ends in z, so the next piece cannot complete it, and read can be built piece
  // by piece.
  Text String() {
    Text t;
    const size_t pieces = Below(4) == 0 ? 0 : Below(24);
    for (size_t i = 0; i < pieces; ++i) {
      if (Below(8) == 0) {
        const auto& [raw, bad] = kIllFormed[Below(std::size(kIllFormed))];
        t.raw += raw;
        for (int k = 0; k < bad; ++k) t.read += kReplacement;
        t.read += 'z';
      } else {
        const std::string s = Utf8(CodePoint());
        t.raw += s;
        t.read += s;
      }
    }
    // A text that ends inside a sequence.
    if (Below(16) == 0) {
      t.raw += "\xf0\x9f";
      t.read += kReplacement + kReplacement;
    }
    return t;
  }

  // Draws only finite doubles, choosing one of five ways at random: a listed edge, a raw 64-bit
  // pattern over every exponent, a pattern with a zero exponent field (a subnormal or a zero of
  // either sign), a real in ±1e6, or a whole number in ±1e20. NaN and infinities from the raw
  // patterns are drawn again.
  double Double() {
    // The edges include the formatter's thresholds at 1e-6 and 1e21 and the doubles next to them,
    // the limits of double, and doubles nearest the int64 and uint64 limits.
    static const double kEdges[] = {
        0.0, -0.0, 1.0, -1.0, 0.1, 1e-6, 9.999999999999999e-7, 1e-7, 1e21, 9.999999999999999e20,
        1e22, 123456789012345683968.0, 9007199254740992.0, 9007199254740993.0,
        9223372036854775807.0, -9223372036854775808.0, 18446744073709551615.0,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::epsilon(),
        5e-324, 2.2250738585072009e-308, 1.7976931348623157e308, 0.125, 3e9,
    };
    for (;;) {
      double v;
      switch (Below(5)) {
        case 0: v = kEdges[Below(std::size(kEdges))]; break;
        case 1: v = std::bit_cast<double>(rng_()); break;  // any exponent
        case 2: v = std::bit_cast<double>(rng_() & 0x800FFFFFFFFFFFFFull); break;  // subnormal
        case 3: v = std::uniform_real_distribution<double>(-1e6, 1e6)(rng_); break;
        default: v = std::trunc(std::uniform_real_distribution<double>(-1e20, 1e20)(rng_));
      }
      if (std::isfinite(v)) return v;
    }
  }

  // Half the time returns a listed edge, such as the int64 limits. Otherwise it returns a full
  // 64-bit draw read as signed, so negative and positive values are equally likely.
  int64_t Int() {
    static const int64_t kEdges[] = {
        0, 1, -1, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
        std::numeric_limits<int64_t>::max() - 1, std::numeric_limits<int64_t>::min() + 1,
        9007199254740993, -9007199254740993, 4294967296, -2147483649,
    };
    if (Flag()) return kEdges[Below(std::size(kEdges))];
    return static_cast<int64_t>(rng_());
  }

 private:
  // Picks one of six classes with equal chance: C0 controls, characters with special escapes,
  // printable ASCII, two-byte, three-byte and four-byte code points.
  uint32_t CodePoint() {
    static const uint32_t kSpecial[] = {'"', '\\', '/', '<', '>', '&', '\'', 0x7F, 0x80, 0x85,
                                        0x2028, 0x2029, 0xFEFF, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    switch (Below(6)) {
      case 0: return static_cast<uint32_t>(Below(0x20));  // C0 controls
      case 1: return kSpecial[Below(std::size(kSpecial))];
      case 2: return static_cast<uint32_t>(0x20 + Below(0x5F));  // printable ASCII
      case 3: return static_cast<uint32_t>(0x80 + Below(0x800 - 0x80));
      case 4: {
        uint32_t cp;
        // Surrogates are redrawn because they are not scalar values. Their encoded bytes would be
        // replaced on output, so raw would no longer equal read.
        do cp = static_cast<uint32_t>(0x800 + Below(0x10000 - 0x800));
        while (cp >= 0xD800 && cp <= 0xDFFF);
        return cp;
      }
      default: return static_cast<uint32_t>(0x10000 + Below(0x110000 - 0x10000));
    }
  }

  std::mt19937_64 rng_;
};

// A random report and, beside it, the texts as they must read back.
struct Sample {
  // Checker walks texts with a single cursor. RandomReport must therefore call Take in the order
  // the encoder writes the text fields, and Checker must read them in that same order.
  Report report;
  std::vector<Text> texts;  // in the order the encoder writes them

  // Draws a text, records both of its forms, and returns the raw form for the report.
  std::string Take(Generator& g) {
    texts.push_back(g.String());
    return texts.back().raw;
  }
};

// Fills every field at random: 0 to 2 time-range dates, 0 to 3 populations, applications and
// metrics, and 0 to 2 risk statistics with 0 to 2 events each. Texts are taken in output order:
// unit, dates, customer, then each list's texts entry by entry.
Sample RandomReport(Generator& g) {
  Sample s;
  Report& r = s.report;
  Stats& st = r.Stats;
  for (int64_t* v : {&st.TotalEvents, &st.TotalUsers, &st.MonitoredUsers, &st.TimelineCount,
                     &st.Notables, &st.TotalAssets, &st.MonitoredAssets}) {
    *v = g.Int();
  }
  st.TotalVolume.Unit = s.Take(g);
  st.TotalVolume.Value = g.Double();
  for (size_t i = g.Below(3); i > 0; --i) r.Metadata.TimeRange.push_back(s.Take(g));
  r.Metadata.CustomerName = s.Take(g);
  for (size_t i = g.Below(4); i > 0; --i) {
    PopulationOfInterest p;
    p.Type = s.Take(g);
    p.Name = s.Take(g);
    p.Active = g.Int();
    p.Monitored = g.Int();
    p.Count = g.Int();
    p.Coverage = g.Double();
    r.PopulationsOfInterest.push_back(p);
  }
  for (size_t i = g.Below(4); i > 0; --i) {
    AppUsers a;
    a.Name = s.Take(g);
    a.Count = g.Int();
    r.ApplicationUserCounts.push_back(a);
  }
  for (size_t i = g.Below(4); i > 0; --i) {
    ActivityUseCaseMetric m;
    m.ID = s.Take(g);
    m.Count = g.Int();
    m.Name = s.Take(g);
    r.ActivityUseCaseMetrics.push_back(m);
  }
  for (size_t i = g.Below(3); i > 0; --i) {
    RiskStat rs;
    rs.ID = s.Take(g);
    rs.Display = s.Take(g);
    rs.Coverage = g.Double();
    rs.Count = g.Int();
    for (size_t k = g.Below(3); k > 0; --k) {
      RiskStatEvent e;
      e.ID = s.Take(g);
      e.Display = s.Take(g);
      e.Checked = g.Flag();
      rs.Events.push_back(e);
    }
    r.RiskStatistics.push_back(rs);
  }
  return s;
}

// Compares what the parser read with the report, field by field.
class Checker {
 public:
  // Keeps a reference to the sample, so the sample must outlive the checker.
  explicit Checker(const Sample& s) : s_(s) {}

  // Each call consumes the next expected text. An ASSERT failure returns only from this helper, so
  // Check carries on, and the cursor count at the end still shows a mismatch.
  void Text(const json& j, const char* where) {
    ASSERT_LT(next_, s_.texts.size());
    const auto& want = s_.texts[next_++];
    ASSERT_TRUE(j.is_string()) << where;
    EXPECT_EQ(j.get<std::string>(), want.read) << where << ", raw " << json(want.read).dump();
  }

  // The parser stores non-negative integers as unsigned, so a value may come back as uint64. It is
  // then compared as uint64, and EXPECT_GE catches a negative expected value that was read back as
  // unsigned.
  static void Int(const json& j, int64_t want, const char* where) {
    ASSERT_TRUE(j.is_number_integer()) << where << ": " << j.dump();
    if (j.is_number_unsigned()) {
      EXPECT_GE(want, 0) << where;
      EXPECT_EQ(j.get<uint64_t>(), static_cast<uint64_t>(want)) << where;
    } else {
      EXPECT_EQ(j.get<int64_t>(), want) << where;
    }
  }

  // A whole double, and -0, may come back as an integer: compared as numbers.
  static void Double(const json& j, double want, const char* where) {
    // Zero of either sign is compared by value, because it may come back as integer 0. Every other
    // value must match bit for bit, so even a wrong last digit fails.
    ASSERT_TRUE(j.is_number()) << where << ": " << j.dump();
    const double got = j.get<double>();
    if (want == 0) {
      EXPECT_EQ(got, 0.0) << where;
    } else {
      EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
          << where << ": wrote " << want << ", read " << j.dump();
    }
  }

  // Reads the parsed JSON in the same order the texts were taken. The final check that every text
  // was consumed catches a text field that was dropped or added.
  void Check(const json& j) {
    const document::Report& r = s_.report;
    const json& st = j.at("generalStatistics");
    Int(st.at("totalEvents"), r.Stats.TotalEvents, "totalEvents");
    Int(st.at("totalUsers"), r.Stats.TotalUsers, "totalUsers");
    Int(st.at("monitoredUsers"), r.Stats.MonitoredUsers, "monitoredUsers");
    Int(st.at("timelineCount"), r.Stats.TimelineCount, "timelineCount");
    Int(st.at("notables"), r.Stats.Notables, "notables");
    Int(st.at("totalEntities"), r.Stats.TotalAssets, "totalEntities");
    Int(st.at("monitoredEntities"), r.Stats.MonitoredAssets, "monitoredEntities");
    Text(st.at("totalVolume").at("unit"), "unit");
    Double(st.at("totalVolume").at("value"), r.Stats.TotalVolume.Value, "volume");

    const json& range = j.at("metadata").at("timeRange");
    ASSERT_EQ(range.size(), r.Metadata.TimeRange.size());
    for (const json& date : range) Text(date, "timeRange");
    Text(j.at("metadata").at("customerName"), "customerName");

    const json& pops = j.at("populationsOfInterest");
    ASSERT_EQ(pops.size(), r.PopulationsOfInterest.size());
    for (size_t i = 0; i < pops.size(); ++i) {
      const auto& p = r.PopulationsOfInterest[i];
      Text(pops[i].at("popType"), "popType");
      Text(pops[i].at("name"), "population name");
      Int(pops[i].at("active"), p.Active, "active");
      Int(pops[i].at("monitored"), p.Monitored, "monitored");
      Int(pops[i].at("count"), p.Count, "population count");
      Double(pops[i].at("coverage"), p.Coverage, "population coverage");
    }

    const json& apps = j.at("applicationUserCounts");
    ASSERT_EQ(apps.size(), r.ApplicationUserCounts.size());
    for (size_t i = 0; i < apps.size(); ++i) {
      Text(apps[i].at("name"), "application");
      Int(apps[i].at("count"), r.ApplicationUserCounts[i].Count, "application count");
    }

    const json& metrics = j.at("activityUseCaseMetrics");
    ASSERT_EQ(metrics.size(), r.ActivityUseCaseMetrics.size());
    for (size_t i = 0; i < metrics.size(); ++i) {
      Text(metrics[i].at("id"), "metric id");
      Int(metrics[i].at("count"), r.ActivityUseCaseMetrics[i].Count, "metric count");
      Text(metrics[i].at("name"), "metric name");
    }

    const json& risks = j.at("riskStatistics");
    ASSERT_EQ(risks.size(), r.RiskStatistics.size());
    for (size_t i = 0; i < risks.size(); ++i) {
      const auto& rs = r.RiskStatistics[i];
      Text(risks[i].at("id"), "risk id");
      Text(risks[i].at("display"), "risk display");
      Double(risks[i].at("coverage"), rs.Coverage, "risk coverage");
      Int(risks[i].at("count"), rs.Count, "risk count");
      const json& events = risks[i].at("events");
      ASSERT_EQ(events.size(), rs.Events.size());
      for (size_t k = 0; k < events.size(); ++k) {
        Text(events[k].at("id"), "event id");
        Text(events[k].at("display"), "event display");
        // The checked flag is compared as a JSON boolean, not through Text, so it does not move
        // the text cursor.
        EXPECT_EQ(events[k].at("checked"), json(rs.Events[k].Checked));
      }
    }
    EXPECT_EQ(next_, s_.texts.size());
  }

 private:
  const Sample& s_;
  size_t next_ = 0;
};

// Runs 3000 reports from seed 18. The trace names the report's index, so a failure can be found
// again by running up to that index.
TEST(EncodeProperty, RandomReportsParseBackToTheirValues) {
  Generator g(18);
  for (int run = 0; run < 3000; ++run) {
    SCOPED_TRACE("report " + std::to_string(run) + " of seed 18");
    const Sample s = RandomReport(g);
    auto text = EncodeReport(s.report);
    ASSERT_TRUE(text) << text.error();
    json parsed;
    ASSERT_NO_THROW(parsed = json::parse(*text)) << *text;
    Checker(s).Check(parsed);
    if (HasFailure()) return;  // one report's failures are enough to read
  }
}

// Puts each non-finite value into each of the three double fields in turn. NaN is named without a
// sign, whatever its sign bit; infinities are named with theirs.
TEST(EncodeProperty, NotFiniteNumbersFailWithTheirName) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<double, const char*> values[] = {
      {std::nan(""), "unsupported value: NaN"},
      {-std::nan(""), "unsupported value: NaN"},
      {inf, "unsupported value: +Inf"},
      {-inf, "unsupported value: -Inf"},
  };
  for (const auto& [value, message] : values) {
    for (int field = 0; field < 3; ++field) {
      Report r;
      // One population and one risk statistic, so that both coverage fields exist to be set.
      r.PopulationsOfInterest.resize(1);
      r.RiskStatistics.resize(1);
      if (field == 0) r.Stats.TotalVolume.Value = value;
      if (field == 1) r.PopulationsOfInterest[0].Coverage = value;
      if (field == 2) r.RiskStatistics[0].Coverage = value;
      auto text = EncodeReport(r);
      ASSERT_FALSE(text) << "field " << field;
      EXPECT_EQ(text.error(), message) << "field " << field;
    }
  }
  // The first value that fails is the one named.
  Report r;
  // The volume is written before the populations, so its -Inf is named and the later NaN is not.
  r.Stats.TotalVolume.Value = -inf;
  r.PopulationsOfInterest.resize(1);
  r.PopulationsOfInterest[0].Coverage = std::nan("");
  auto text = EncodeReport(r);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "unsupported value: -Inf");
}

}  // namespace
}  // namespace document
