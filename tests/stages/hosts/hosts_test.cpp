// The hosts stage and its lookups against the test database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stages/hosts/hosts.h"
#include "support/testdb.h"

namespace stages::hosts {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using List = std::vector<std::string>;

// A one-day window. Rows ending exactly at its start are in, those at its end are out.
const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

// Sorts a copy, so comparisons do not depend on result order.
List Sorted(List v) {
  std::sort(v.begin(), v.end());
  return v;
}

// 1709510400000 is the window's start, 1709596800000 its end.
const char* kHostToIP = R"({"metadata_db": {"host_to_ip_collection": [
  {"host": "at-start", "ip_address": "10.0.0.1", "end_time": {"$numberLong": "1709510400000"}},
  {"host": "inside", "ip_address": "10.0.0.2", "end_time": {"$numberLong": "1709550000000"}},
  {"host": "inside", "ip_address": "10.0.0.1", "end_time": {"$numberLong": "1709550000001"}},
  {"host": "at-end", "ip_address": "10.0.0.3", "end_time": {"$numberLong": "1709596800000"}},
  {"host": "before", "ip_address": "10.0.0.4", "end_time": {"$numberLong": "1709510399999"}},
  {"host": "numeric", "ip_address": 5, "end_time": {"$numberLong": "1709550000000"}}
]}})";

// "at-start" ends on the window's start and counts, while "at-end" and "before" fall outside.
// "inside" has two rows, and their shared address with "at-start" appears once. The numeric
// address fails to decode only as an IP, so "numeric" is still a known host name.
TEST(HostsLoad, WindowStartCountsAndItsEndDoesNot) {
  TestDb db(kHostToIP);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto r = Load(ctx);
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_EQ(Sorted(r->KnownIPs), (List{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(Sorted(r->KnownHostNames), (List{"at-start", "inside", "numeric"}));
  // A row that cannot be decoded is left out with a warning.
  EXPECT_NE(env.logText.find("Warning: ds.Paginate: Error: hosts.decodeKnownIP - Database query result "
                             "decoding failed: "),
            std::string::npos)
      << env.logText;
  EXPECT_NE(env.logText.find("Loading known IPs"), std::string::npos);
  EXPECT_NE(env.logText.find("Loading known host names"), std::string::npos);
}

TEST(HostsLoad, FailedQueryIsFatal) {
  TestDb db(kHostToIP);
  if (db.real()) GTEST_SKIP() << "fail points need testdb";
  Env env(db, kWindow);
  auto ctx = env.ctx();
  // skip:1 lets the first aggregate (known IPs) through and fails the second. This shows that host
  // names are loaded after IPs.
  db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"skip":1},
                   "data":{"failCommands":["aggregate"],"errorCode":2,"errmsg":"boom"}})");
  auto r = Load(ctx);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text,
            "Error: hosts.loadKnownHostNames - Could not paginate: "
            "Error: ds.Paginate - Database query failed: boom");
}

// No window applies here: "before" and "at-end" still give their addresses, and each address
// appears once. An unknown host or an empty list gives an empty result.
TEST(GetIPsFromHostList, EveryMappingEverRecordedOnce) {
  TestDb db(kHostToIP);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  struct Case {
    List hosts;
    List want;
  };
  const Case cases[] = {
      {{"inside", "before", "at-end"}, {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"}},
      {{"nowhere"}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    auto ips = GetIPsFromHostList(ctx, c.hosts);
    ASSERT_TRUE(ips) << ips.error().text;
    EXPECT_EQ(Sorted(*ips), c.want);
  }
}

// Seventeen names of 1 MiB make a list no single command can carry; the
// addresses of hosts in different chunks are united without repeats.
TEST(GetIPsFromHostList, ListLargerThanOneCommandGoesInChunks) {
  TestDb db(R"({"metadata_db": {"host_to_ip_collection": [
    {"host": "first", "ip_address": "10.0.0.1"},
    {"host": "last", "ip_address": "10.0.0.1"},
    {"host": "last", "ip_address": "10.0.0.9"}
  ]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  List hosts{"first"};
  // Seventeen 1 MiB names push "first" and "last" into different chunks. The address they share is
  // returned once.
  for (int i = 0; i < 17; ++i) hosts.push_back(std::string(1 << 20, char('a' + i)));
  hosts.push_back("last");
  auto ips = GetIPsFromHostList(ctx, hosts);
  ASSERT_TRUE(ips) << ips.error().text;
  EXPECT_EQ(Sorted(*ips), (List{"10.0.0.1", "10.0.0.9"}));
  if (!db.real()) {
    // More than four aggregates on the collection shows that the list was split.
    EXPECT_GT(db.CountCommands("aggregate", "host_to_ip_collection"), 4);
  }
}

TEST(GetIPsFromHostList, FailuresAreReturned) {
  TestDb db(R"({"metadata_db": {"host_to_ip_collection": [
    {"host": "h", "ip_address": 7}
  ]}})");
  Env env(db, kWindow);
  auto ctx = env.ctx();
  // Here a non-text address fails the whole call, unlike Load, which only warns and skips the row.
  auto bad = GetIPsFromHostList(ctx, {"h"});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().text.rfind("Error: hosts.GetIPsFromHostList - Database query result decoding failed: ", 0), 0u)
      << bad.error().text;
  if (db.real()) return;
  db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"times":1},
                   "data":{"failCommands":["aggregate"],"errorCode":2,"errmsg":"boom"}})");
  auto failed = GetIPsFromHostList(ctx, {"h"});
  ASSERT_FALSE(failed);
  // The query error is returned directly, with no wrapping by a caller.
  EXPECT_EQ(failed.error().text, "Error: hosts.GetIPsFromHostList - Database query failed: boom");
}

const char* kZones = R"({"context_db": {"zone_info_ctx_collection": [
  {"key": "10.0.0.0/30", "value": "lab"},
  {"key": "10.0.0.2/31", "value": "lab"},
  {"key": "10.9.0.0/31", "value": "Lab-east"},
  {"key": "10.8.0.1", "value": "broken"},
  {"key": 12, "value": "numeric"}
]}})";

TEST(Zones, NameAndRegexSelectZonesAndEnumerateTheirBlocks) {
  TestDb db(kZones);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  auto lab = GetIPsFromZoneName(ctx, "lab");
  ASSERT_TRUE(lab) << lab.error().text;
  // Overlapping blocks give their shared addresses twice.
  EXPECT_EQ(Sorted(*lab), (List{"10.0.0.0", "10.0.0.1", "10.0.0.2", "10.0.0.2", "10.0.0.3", "10.0.0.3"}));
  auto east = GetIPsFromZoneRegex(ctx, "-east$");
  ASSERT_TRUE(east) << east.error().text;
  EXPECT_EQ(*east, (List{"10.9.0.0", "10.9.0.1"}));
  auto none = GetIPsFromZoneRegex(ctx, "^nothing");
  ASSERT_TRUE(none) << none.error().text;
  EXPECT_TRUE(none->empty());
  // Zone names are compared case-sensitively, so "LAB" finds nothing.
  auto caseSensitive = GetIPsFromZoneName(ctx, "LAB");
  ASSERT_TRUE(caseSensitive);
  EXPECT_TRUE(caseSensitive->empty());
  if (!db.real()) {
    // Distinct values come through a cursor, never one "distinct" reply.
    EXPECT_EQ(db.CountCommands("distinct"), 0);
    // One aggregate per zone lookup above, four lookups in all.
    EXPECT_EQ(db.CountCommands("aggregate", "zone_info_ctx_collection"), 4);
  }
}

TEST(Zones, BadBlocksAndFailuresAreErrors) {
  TestDb db(kZones);
  Env env(db, kWindow);
  auto ctx = env.ctx();
  // A block without a prefix length cannot be enumerated, so the whole lookup fails.
  auto plain = GetIPsFromZoneName(ctx, "broken");
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().text,
            "Error: hosts.GetIPsFromZoneName: Error: hosts.getIPsFromZone: "
            "Error: hosts.EnumerateIPRange - Could not get IP range for 10.8.0.1: "
            "Error: hosts.getIPRange: invalid CIDR address: 10.8.0.1");
  // A block that is not text fails instead of making the zone look empty.
  auto numeric = GetIPsFromZoneRegex(ctx, "numeric");
  ASSERT_FALSE(numeric);
  EXPECT_EQ(numeric.error().text,
            "Error: hosts.GetIPsFromZoneRegex: Error: hosts.getIPsFromZone - Could not convert "
            "database result to slice of strings: Error: ds.ConvertToStringSlice - Could not cast "
            "value to string: 12");
  if (db.real()) return;
  db.FailPoint(R"({"configureFailPoint":"failCommand","mode":{"times":1},
                   "data":{"failCommands":["aggregate"],"errorCode":2,"errmsg":"boom"}})");
  auto failed = GetIPsFromZoneName(ctx, "lab");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text,
            "Error: hosts.GetIPsFromZoneName: Error: hosts.getIPsFromZone - Database query failed: boom");
}

}  // namespace
}  // namespace stages::hosts
