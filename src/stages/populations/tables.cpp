/*
 * Fills and reads the tables that populations are measured from, with each member held as an id.
 * DocumentMembers turns a document's member values into a sorted key without repeats, and the
 * count tables sum under that key, so a document adds once to a population that holds any of its
 * members. MemberSet marks ids. HostAddresses maps hosts to their addresses and records per-host
 * failures, which AddressesOf returns.
 */
#include "stages/populations/tables.h"

#include <algorithm>
#include <unordered_set>

#include "catalogue/names.h"
#include "db/db.h"

namespace stages::populations {

// Sorting and dropping repeats make the key independent of array order: values naming members 3, 1
// and 3 give {1,3}, the same key as an earlier {1,3}.
MemberIds DocumentMembers(const Members& members, const std::vector<std::string>& values) {
  MemberIds ids;
  for (const std::string& v : values) {
    if (auto id = members.Find(v)) ids.push_back(*id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

Population::Population(MemberIds ids) : ids_(std::move(ids)) {
  std::sort(ids_.begin(), ids_.end());
  ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
}

bool Population::Holds(MemberId id) const {
  return std::binary_search(ids_.begin(), ids_.end(), id);
}

bool Population::HoldsAny(const MemberIds& ids) const {
  return std::any_of(ids.begin(), ids.end(), [this](MemberId id) { return Holds(id); });
}

void NotableCounts::Add(const MemberIds& key, int64_t n) {
  // A document naming no member adds nothing, so it never counts toward any population.
  if (key.empty()) return;
  int64_t& v = counts_.For(key);
  v = activities::SaturatingAdd(v, n);
}

int64_t NotableCounts::For(const Population& p) const {
  int64_t total = 0;
  counts_.Each(p, [&total](int64_t n) { total = activities::SaturatingAdd(total, n); });
  return total;
}

void ObservedCounts::Add(const MemberIds& key,
                         const std::vector<std::pair<std::string_view, int64_t>>& counters) {
  if (key.empty() || counters.empty()) return;
  Sums& sums = sums_.For(key);
  for (const auto& [type, n] : counters) {
    int activity = attribution_->Of(type);
    if (activity != activities::Attribution::kFiltered) activities::AddToActivity(sums, activity, n);
  }
}

void ObservedCounts::AddSums(const MemberIds& key, const std::vector<std::pair<int, int64_t>>& sums) {
  if (key.empty() || sums.empty()) return;
  Sums& into = sums_.For(key);
  for (const auto& [activity, n] : sums) activities::AddToActivity(into, activity, n);
}

std::map<std::string, activities::ObservedActivity> ObservedCounts::For(const Population& p) const {
  std::map<std::string, activities::ObservedActivity> out;
  sums_.Each(p, [&](const Sums& sums) {
    for (const auto& [activity, n] : sums) {
      const std::string& name = attribution_->Name(activity);
      // The first key that adds to an activity fills in its name, derived ID and Seen flag; later
      // keys only add to the count, so members with 5 and 3 of one activity give one entry of 8.
      auto [it, fresh] = out.try_emplace(name);
      if (fresh) {
        it->second.Name = name;
        it->second.ID = catalogue::GenerateIDFromDisplayName(name);
        it->second.Seen = true;
      }
      it->second.Count = activities::SaturatingAdd(it->second.Count, n);
    }
  });
  return out;
}

void MemberSet::Add(MemberId id) {
  // The bit vector grows on demand to cover the id; ids never added read as absent through the
  // size check in Holds.
  if (in_.size() <= id) in_.resize(size_t(id) + 1);
  in_[id] = true;
}

int64_t MemberSet::CountIn(const Population& p) const {
  int64_t n = 0;
  for (MemberId id : p.ids()) n += Holds(id) ? 1 : 0;
  return n;
}

void HostAddresses::Add(MemberId host, MemberId address) {
  MemberIds& list = addresses_[host];
  if (std::find(list.begin(), list.end(), address) == list.end()) list.push_back(address);
}

// try_emplace keeps the first error recorded for a host, so later failures of the same host are
// ignored.
void HostAddresses::Fail(MemberId host, errs::Error why) { failed_.try_emplace(host, std::move(why)); }

errs::Result<MemberIds> HostAddresses::AddressesOf(const MemberIds& addressMembers,
                                                   const MemberIds& hostMembers) const {
  MemberIds out;
  std::unordered_set<MemberId> seen;
  // The population's own address members come first, each once; host addresses follow and skip any
  // already present, so a host mapped to address 7 adds nothing when 7 is a member.
  for (MemberId id : addressMembers) if (seen.insert(id).second) out.push_back(id);
  for (MemberId host : hostMembers) {
    // One failed host fails the whole lookup, even when earlier hosts resolved.
    if (auto bad = failed_.find(host); bad != failed_.end()) return errs::Fail(bad->second);
    auto it = addresses_.find(host);
    if (it == addresses_.end()) continue;
    for (MemberId id : it->second) if (seen.insert(id).second) out.push_back(id);
  }
  return out;
}

}  // namespace stages::populations
