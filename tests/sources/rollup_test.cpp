// Parsers rolled up from their event types, what a source that stops
// blinds, and the order the sources are listed in.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "sources/record.h"
#include "sources/sources.h"

namespace {

using namespace sourcestest;
using sources::State;

// Monday Jan 01 to Sunday Feb 04.
const std::vector<int64_t> kHealthy = Repeat({1000}, 35);
const std::vector<int64_t> kSilent = Cat({Repeat({1000}, 33), {0, 0}});  // since Feb 03
const std::vector<int64_t> kNever = Repeat({0}, 35);
const std::vector<int64_t> kDropped = Cat({Repeat({1000}, 32), {400, 400, 400}});

// Activities and the use cases they serve:
//   Firewall (fw-allow, fw-deny: both silent)       Network, Perimeter
//   Web (web-get, web-head healthy; web-post dropped) Network
//   Remote Access (vpn-login silent, vpn-logout)    Remote
//   DNS (dns-query, dns-zone: never seen)           Resolver
// and "custom", silent, of no activity and unknown parsers.
document::RunRecord Deployment() {
  using Types = std::vector<std::string>;
  return Record()
      .Counts("fw-allow", kSilent).Activity("fw-allow", "Firewall", {"Network", "Perimeter"}).Parsers("fw-allow", {"fw"})
      .Counts("fw-deny", kSilent).Activity("fw-deny", "Firewall", {"Network", "Perimeter"}).Parsers("fw-deny", {"fw"})
      .Counts("web-get", kHealthy).Activity("web-get", "Web", {"Network"}).Parsers("web-get", {"proxy"})
      .Counts("web-head", kHealthy).Activity("web-head", "Web", {"Network"}).Parsers("web-head", {"proxy", "web-extra"})
      .Counts("web-post", kDropped).Activity("web-post", "Web", {"Network"}).Parsers("web-post", {"proxy"})
      .Counts("vpn-login", kSilent).Activity("vpn-login", "Remote Access", {"Remote"}).Parsers("vpn-login", {"vpn"})
      .Counts("vpn-logout", kHealthy).Activity("vpn-logout", "Remote Access", {"Remote"}).Parsers("vpn-logout", {"vpn"})
      .Counts("dns-query", kNever).Activity("dns-query", "DNS", {"Resolver"}).Parsers("dns-query", {"dns"})
      .Counts("dns-zone", kNever).Activity("dns-zone", "DNS", {"Resolver"}).Parsers("dns-zone", {"dns"})
      .Counts("custom", kSilent)
      .Rule("Deny burst", "Firewall rules", Types{"fw-deny"})
      .Rule("Deny then browse", "Firewall rules", Types{"fw-deny", "web-get"})
      .Rule("Configured", "Firewall rules", std::nullopt)
      .Rule("Odd login", "Remote", Types{"vpn-login"})
      .Rule("Session pair", "Remote", Types{"vpn-login", "vpn-logout"})
      .Rule("Custom alarm", "Other", Types{"custom"})
      .Build();
}

std::string Show(const sources::Blinds& b) {
  std::vector<std::string> rules;
  for (const auto& r : b.Rules) rules.push_back(fmt::format("{} {}/{}+{}", r.Category, r.CannotFire, r.Rules, r.Unknown));
  return fmt::format("uses [{}] no input [{}] rules [{}]{}{}", fmt::join(b.UseCases, ","),
                     fmt::join(b.UseCasesNoInput, ","), fmt::join(rules, ","),
                     b.ActivityUnknown ? " activity unknown" : "",
                     b.UnknownRules ? fmt::format(" {} unknown rules", b.UnknownRules) : "");
}

struct Expected {
  std::string Name;
  State What;
  std::string Blinded;
};

TEST(SourceRollup, EventTypesInOrderWithWhatTheyBlind) {
  const document::RunRecord r = Deployment();
  const sources::Assessment a = sources::Assess({&r});
  // Worst first; among the silent, those that leave a use case with no
  // input ("Perimeter") before "custom", which comes first by name.
  const std::vector<Expected> want = {
      {"dns-query", State::NeverSeen, "uses [Resolver] no input [Resolver] rules [] 1 unknown rules"},
      {"dns-zone", State::NeverSeen, "uses [Resolver] no input [Resolver] rules [] 1 unknown rules"},
      {"fw-allow", State::Silent, "uses [Network,Perimeter] no input [Perimeter] rules [] 1 unknown rules"},
      {"fw-deny", State::Silent,
       "uses [Network,Perimeter] no input [Perimeter] rules [Firewall rules 1/2+1] 1 unknown rules"},
      {"custom", State::Silent, "uses [] no input [] rules [Other 1/1+0] activity unknown 1 unknown rules"},
      // Remote Access keeps vpn-logout: no use case loses it.
      {"vpn-login", State::Silent, "uses [] no input [] rules [Remote 1/2+0] 1 unknown rules"},
      {"web-post", State::Dropped, "uses [] no input [] rules []"},
      {"vpn-logout", State::Healthy, "uses [] no input [] rules []"},
      {"web-get", State::Healthy, "uses [] no input [] rules []"},
      {"web-head", State::Healthy, "uses [] no input [] rules []"},
  };
  ASSERT_EQ(a.EventTypes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].Name);
    EXPECT_EQ(a.EventTypes[i].EventType, want[i].Name);
    EXPECT_EQ(a.EventTypes[i].What, want[i].What);
    EXPECT_EQ(Show(a.EventTypes[i].Blinded), want[i].Blinded);
  }
  // Unknown parsers stay unknown: "custom" is under no parser.
  EXPECT_EQ(a.EventTypes[4].Parsers, std::nullopt);
  EXPECT_EQ(a.EventTypes[4].Activity, std::nullopt);
}

TEST(SourceRollup, Parsers) {
  const document::RunRecord r = Deployment();
  const sources::Assessment a = sources::Assess({&r});
  struct Parser {
    std::string Name;
    State What;
    std::vector<std::string> EventTypes, Silent;
    std::string Blinded;
  };
  const std::vector<Parser> want = {
      {"dns", State::NeverSeen, {"dns-query", "dns-zone"}, {"dns-query", "dns-zone"},
       "uses [Resolver] no input [Resolver] rules [] 1 unknown rules"},
      {"fw", State::Silent, {"fw-allow", "fw-deny"}, {"fw-allow", "fw-deny"},
       "uses [Network,Perimeter] no input [Perimeter] rules [Firewall rules 1/2+1] 1 unknown rules"},
      {"vpn", State::PartlySilent, {"vpn-login", "vpn-logout"}, {"vpn-login"},
       "uses [] no input [] rules [Remote 1/2+0] 1 unknown rules"},
      {"proxy", State::Dropped, {"web-get", "web-head", "web-post"}, {}, "uses [] no input [] rules []"},
      {"web-extra", State::Healthy, {"web-head"}, {}, "uses [] no input [] rules []"},
  };
  ASSERT_EQ(a.Parsers.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const sources::ParserState& p = a.Parsers[i];
    SCOPED_TRACE(want[i].Name);
    EXPECT_EQ(p.Parser, want[i].Name);
    EXPECT_EQ(p.What, want[i].What);
    EXPECT_EQ(p.EventTypes, want[i].EventTypes);
    EXPECT_EQ(p.SilentEventTypes, want[i].Silent);
    EXPECT_EQ(Show(p.Blinded), want[i].Blinded);
  }
}

TEST(SourceRollup, ParserFigures) {
  const document::RunRecord r = Deployment();
  const sources::Assessment a = sources::Assess({&r});
  auto parser = [&a](const std::string& name) {
    return *std::find_if(a.Parsers.begin(), a.Parsers.end(), [&name](const auto& p) { return p.Parser == name; });
  };
  // Silent: the sum of its event types, silent since the last of them went quiet.
  const sources::ParserState fw = parser("fw");
  EXPECT_EQ(fw.Figures.Since, "2024-02-03");
  EXPECT_EQ(fw.Figures.LastSeen, "2024-02-02");
  EXPECT_DOUBLE_EQ(fw.Figures.Usual, 2000);
  EXPECT_EQ(fw.Strip[0].Count, 2000);
  // Partly silent: since its first silent event type went quiet.
  EXPECT_EQ(parser("vpn").Figures.Since, "2024-02-03");
  // Dropped: the numbers of the event type that dropped, not of the sum
  // (2,400 a day, usually 3,000, would not read as a drop).
  const sources::ParserState proxy = parser("proxy");
  EXPECT_DOUBLE_EQ(proxy.Figures.Now, 400);
  EXPECT_DOUBLE_EQ(proxy.Figures.Usual, 1000);
  EXPECT_EQ(proxy.Strip.back().Count, 2400);
}

// The newest record's mapping of event types to parsers wins.
TEST(SourceRollup, NewestMappingWins) {
  const document::RunRecord older = Record("2024-01-01").Counts("t", Repeat({5}, 7)).Activity("t", "A").Parsers("t", {"old"}).Build();
  const document::RunRecord newer = Record("2024-01-08").Counts("t", Repeat({5}, 7)).Activity("t", "A").Parsers("t", {"new"}).Build();
  const sources::Assessment a = sources::Assess({&older, &newer});
  ASSERT_EQ(a.Parsers.size(), 1u);
  EXPECT_EQ(a.Parsers[0].Parser, "new");
}

}  // namespace
