// The hosts stage: the IP addresses and host names the host-to-IP table maps
// in the window; and the host look-ups the populations use (addresses of a
// host list, the addresses of a zone, IP ranges).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"

namespace stages::hosts {

struct Results {
  std::vector<std::string> KnownIPs;
  std::vector<std::string> KnownHostNames;
};

errs::Result<Results> Load(db::Context& ctx);

// Every IP address ever mapped to one of the hosts, without repeats.
errs::Result<std::vector<std::string>> GetIPsFromHostList(db::Context& ctx, const std::vector<std::string>& hostlist);
// A host and one address mapped to it; a row whose address is not text
// gives the error GetIPsFromHostList would fail with.
struct HostAddress {
  std::string host;
  errs::Result<std::string> address;
};
// Every (host, address) pair of the hosts, each once.
errs::Result<std::vector<HostAddress>> GetHostAddresses(db::Context& ctx,
                                                        const std::vector<std::string>& hostlist);
// The rows behind these lookups, decoded one at a time. A row of known
// addresses or host names: its "_id" as text.
errs::Result<std::string> decodeKnownIP(const db::View& row);
// A row {"_id": address} of a host list: the address added to `ips` unless
// `seen` holds it; an address that is not text is the error.
errs::Result<void> addAddressRow(const db::View& row, std::unordered_set<std::string>& seen,
                                 std::vector<std::string>& ips);
// A row {"_id": address, "hosts": [host, ...]}: one pair per host, each with
// the address or the error of an address that is not text; a row whose hosts
// are not texts adds nothing.
errs::Result<void> addHostAddressRow(const db::View& row, std::vector<HostAddress>& pairs);
errs::Result<std::vector<std::string>> GetIPsFromZoneName(db::Context& ctx, const std::string& zoneName);
errs::Result<std::vector<std::string>> GetIPsFromZoneRegex(db::Context& ctx, const std::string& zoneRegex);

// The most addresses one block may enumerate to (a /16). Larger IPv4 blocks
// and every IPv6 block are refused: their lists would not fit in memory.
inline constexpr uint64_t kMaxEnumeratedAddresses = 65536;

// Every address of an IPv4 block, both ends included.
errs::Result<std::vector<std::string>> EnumerateIPRange(const std::string& cidrAddress);

// A parsed CIDR block. For IPv4, First and Last are the network and broadcast
// addresses (host bits of the written address ignored); an IPv6 block only
// says so, since nothing of it is ever enumerated.
struct IPRange {
  bool IPv6 = false;
  int Prefix = 0;
  uint32_t First = 0;
  uint32_t Last = 0;
};
errs::Result<IPRange> getIPRange(const std::string& cidrAddress);

// Dotted decimal text of a four-byte address, most significant byte first.
std::string IPv4Text(uint32_t address);

}  // namespace stages::hosts
