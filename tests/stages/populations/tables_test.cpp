// The tables populations are measured from, without a database.
#include "stages/populations/tables.h"

#include <gtest/gtest.h>

#include <limits>

namespace stages::populations {
namespace {

using Counters = std::vector<std::pair<std::string_view, int64_t>>;

TEST(Members, EachTextOnceExactlyAsStored) {
  Members m;
  MemberIds ids = m.InternAll({"alice", "Alice", "alice", "10.0.0.1"});
  EXPECT_EQ(ids, (MemberIds{0, 1, 0, 2}));
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m.Name(1), "Alice");
  EXPECT_EQ(m.Find("ALICE"), std::nullopt);
  // Views into stored names stay valid as the table grows.
  for (int i = 0; i < 10000; ++i) m.Intern("user" + std::to_string(i));
  EXPECT_EQ(m.Find("alice"), 0u);
  EXPECT_EQ(m.Find("user9999"), MemberId(10002));
}

TEST(DocumentMembers, OnlyMembersEachOnce) {
  Members m;
  m.InternAll({"a", "b"});
  EXPECT_EQ(DocumentMembers(m, {"b", "x", "a", "b"}), (MemberIds{0, 1}));
  EXPECT_EQ(DocumentMembers(m, {"x"}), MemberIds{});
  EXPECT_EQ(DocumentMembers(m, {}), MemberIds{});
}

// a: 2 documents of its own; b: 1; one document names both a and b (an
// array field) and x, who is no member; c: none.
TEST(NotableCounts, DocumentsPerMemberAndArrayDocumentsOncePerPopulation) {
  Members m;
  m.InternAll({"a", "b", "c"});
  NotableCounts t;
  t.Add(DocumentMembers(m, {"a"}), 2);
  t.Add(DocumentMembers(m, {"b"}), 1);
  t.Add(DocumentMembers(m, {"a", "b", "x"}), 5);
  t.Add(DocumentMembers(m, {"x"}), 100);
  const struct {
    std::vector<std::string> members;
    int64_t count;
  } cases[] = {
      {{"a"}, 7}, {{"b"}, 6}, {{"a", "b"}, 8}, {{"a", "a", "b"}, 8}, {{"c"}, 0}, {{}, 0},
  };
  for (const auto& c : cases) {
    MemberIds ids;
    for (const auto& name : c.members) ids.push_back(*m.Find(name));
    EXPECT_EQ(t.For(Population(ids)), c.count) << ::testing::PrintToString(c.members);
  }
}

TEST(NotableCounts, SumsHoldAtTheLimit) {
  Members m;
  MemberIds ids = m.InternAll({"a", "b"});
  NotableCounts t;
  t.Add({ids[0]}, std::numeric_limits<int64_t>::max());
  t.Add({ids[1]}, 1);
  EXPECT_EQ(t.For(Population(ids)), std::numeric_limits<int64_t>::max());
}

TEST(ObservedCounts, ActivitiesByTheCatalogueSummedOverThePopulation) {
  catalogue::Catalogue catalogue;
  catalogue.Activities = {{"Logons", {"logon", "vpn"}}, {"Remote", {"vpn", "rdp"}}};
  catalogue.FilteredOutActivities = {"noise"};
  activities::Attribution attribution(catalogue);
  Members m;
  MemberIds ids = m.InternAll({"a", "b", "c", "d"});
  ObservedCounts t(attribution);
  t.Add({ids[0]}, Counters{{"vpn", 2}, {"noise", 5}, {"odd", 1}});
  t.Add({ids[1]}, Counters{{"rdp", 3}, {"vpn", -2}});
  t.Add({ids[2]}, Counters{{"rdp", 0}});
  t.Add({ids[0], ids[3]}, Counters{{"logon", 1}});
  const struct {
    MemberIds members;
    std::map<std::string, int64_t> counts;
  } cases[] = {
      // vpn counts for the first activity that holds it; unknown types for
      // "Other"; filtered-out types nowhere.
      {{ids[0]}, {{"Logons", 3}, {"Other", 1}}},
      // Negative counters net out: b's -2 cancels a's vpn.
      {{ids[0], ids[1]}, {{"Logons", 1}, {"Other", 1}, {"Remote", 3}}},
      // A counter of 0 is there, but observes nothing.
      {{ids[2]}, {{"Remote", 0}}},
      // The array document counts once for a population holding a and d.
      {{ids[3]}, {{"Logons", 1}}},
      {{ids[0], ids[3]}, {{"Logons", 3}, {"Other", 1}}},
  };
  for (const auto& c : cases) {
    std::map<std::string, int64_t> got;
    for (const auto& [name, a] : t.For(Population(c.members))) {
      EXPECT_EQ(a.Name, name);
      got[name] = a.Count;
    }
    EXPECT_EQ(got, c.counts) << ::testing::PrintToString(c.members);
  }
}

TEST(MemberSet, CountsThePopulationsMembersInTheSet) {
  MemberSet s;
  s.Add(1);
  s.Add(5);
  s.Add(5);
  EXPECT_EQ(s.CountIn(Population({0, 1, 5, 1, 9})), 2);
  EXPECT_EQ(s.CountIn(Population({})), 0);
  EXPECT_EQ(MemberSet().CountIn(Population({0})), 0);
}

TEST(HostAddresses, AddressMembersThenTheHostsAddressesEachOnce) {
  Members m;
  MemberId web1 = m.Intern("web1"), web2 = m.Intern("web2"), odd = m.Intern("odd");
  MemberId ip1 = m.Intern("10.0.0.1"), ip2 = m.Intern("10.0.0.2"), ip3 = m.Intern("10.0.0.3");
  HostAddresses t;
  t.Add(web1, ip2);
  t.Add(web1, ip1);
  t.Add(web1, ip2);
  t.Add(web2, ip3);
  t.Fail(odd, errs::Plain("not text"));
  EXPECT_EQ(*t.AddressesOf({ip1}, {web1}), (MemberIds{ip1, ip2}));
  EXPECT_EQ(*t.AddressesOf({}, {web2, web1}), (MemberIds{ip3, ip2, ip1}));
  EXPECT_EQ(*t.AddressesOf({ip3}, {}), (MemberIds{ip3}));
  EXPECT_EQ(*t.AddressesOf({}, {m.Intern("none")}), MemberIds{});
  // Only a population holding the failed host fails.
  auto failed = t.AddressesOf({ip1}, {web1, odd});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text, "not text");
}

}  // namespace
}  // namespace stages::populations
