// What the populations are measured from: tables gathered once per run over
// the union of every population's members, each member interned once and
// held as an id, and each population's row read from them. Kept apart from
// the queries so that it can be driven without a server (tests,
// bench/poi_tables_bench.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "errs/errs.h"
#include "stages/activities/tally.h"
#include "stages/rows/names.h"

namespace stages::populations {

using MemberId = rows::NameId;
using MemberIds = rows::NameIds;

// Member names, each stored once.
using Members = rows::Names;

// The members a document names in its member field: one, or (an array) the
// distinct members among its elements, sorted. Empty when none is a member.
MemberIds DocumentMembers(const Members& members, const std::vector<std::string>& values);

// A population's members, sorted and without repeats, for membership tests.
class Population {
 public:
  explicit Population(MemberIds ids);
  const MemberIds& ids() const { return ids_; }
  bool Holds(MemberId id) const;
  bool HoldsAny(const MemberIds& ids) const;

 private:
  MemberIds ids_;
};

// Values summed per document key: a document naming one member adds to that
// member's value; one naming several (an array field) is kept apart, so that
// it adds once to a population holding any of them, not once per member.
template <class V>
class PerDocumentMembers {
 public:
  V& For(const MemberIds& key) {
    if (key.size() == 1) {
      if (single_.size() <= key[0]) single_.resize(size_t(key[0]) + 1);
      return single_[key[0]];
    }
    for (auto& [ids, v] : multi_) if (ids == key) return v;
    return multi_.emplace_back(key, V{}).second;
  }
  // Calls f(value) once for every key that names a member of `p`.
  template <class F>
  void Each(const Population& p, F&& f) const {
    for (MemberId id : p.ids()) if (id < single_.size()) f(single_[id]);
    for (const auto& [ids, v] : multi_) if (p.HoldsAny(ids)) f(v);
  }

 private:
  std::vector<V> single_;
  std::vector<std::pair<MemberIds, V>> multi_;
};

// Notable documents per member.
class NotableCounts {
 public:
  void Add(const MemberIds& key, int64_t n);
  int64_t For(const Population& p) const;

 private:
  PerDocumentMembers<int64_t> counts_;
};

// Summed event counters per member and activity (an index of
// activities::Attribution, kOtherIndex included; filtered-out types are
// dropped when added).
class ObservedCounts {
 public:
  explicit ObservedCounts(const activities::Attribution& attribution) : attribution_(&attribution) {}
  // One document's counters, as activities::DecodeCounters gives them.
  void Add(const MemberIds& key, const std::vector<std::pair<std::string_view, int64_t>>& counters);
  // Counts already summed per activity (an attribution index), as a table
  // kept per member gives them.
  void AddSums(const MemberIds& key, const std::vector<std::pair<int, int64_t>>& sums);
  // The activities observed for the population, by name: each with its count
  // summed over the members; coverage reads an activity as found when its
  // count is above 0.
  std::map<std::string, activities::ObservedActivity> For(const Population& p) const;

 private:
  using Sums = std::vector<std::pair<int, int64_t>>;  // activity index, summed count
  const activities::Attribution* attribution_;
  PerDocumentMembers<Sums> sums_;
};

// Whether each member is in a set (monitored users, monitored assets).
class MemberSet {
 public:
  void Add(MemberId id);
  bool Holds(MemberId id) const { return id < in_.size() && in_[id]; }
  int64_t CountIn(const Population& p) const;

 private:
  std::vector<bool> in_;
};

// The addresses mapped to each host, in the order the rows gave them; a host
// with a row whose address could not be read carries that error.
class HostAddresses {
 public:
  void Add(MemberId host, MemberId address);
  void Fail(MemberId host, errs::Error why);
  // The population's addresses: its members that are addresses, then the
  // addresses of its host names, each once in first-seen order; the first
  // failing host's error when one of its hosts failed.
  errs::Result<MemberIds> AddressesOf(const MemberIds& addressMembers,
                                      const MemberIds& hostMembers) const;

 private:
  std::unordered_map<MemberId, MemberIds> addresses_;
  std::unordered_map<MemberId, errs::Error> failed_;
};

}  // namespace stages::populations
