// Values kept per member key across a pass's rows: a key of one name is a
// slot of a vector, a key of several (an array field) is kept apart, so that
// a document naming several members adds once to a group holding any of
// them, not once per member.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <vector>

#include "stages/rows/rows.h"

namespace stages::rows {

template <class V>
class PerKey {
 public:
  // The value of `key` (not empty), made on first need.
  V& For(const Key& key) {
    if (key.size() == 1) {
      const NameId id = key[0];
      if (single_.size() <= id) {
        single_.resize(size_t(id) + 1);
        used_.resize(size_t(id) + 1, 0);
      }
      used_[id] = 1;
      return single_[id];
    }
    return multi_[key];
  }
  // Calls f(ids, value) for every key with a value: the keys of one name in
  // id order, then the others.
  template <class F>
  void Each(F&& f) const {
    for (size_t id = 0; id < single_.size(); ++id) {
      if (!used_[id]) continue;
      const NameId one = NameId(id);
      f(std::span<const NameId>(&one, 1), single_[id]);
    }
    for (const auto& [key, v] : multi_) f(std::span<const NameId>(key), v);
  }
  size_t Keys() const {
    size_t n = multi_.size();
    for (uint8_t u : used_) n += u;
    return n;
  }

 private:
  std::vector<V> single_;
  std::vector<uint8_t> used_;
  std::map<Key, V> multi_;
};

}  // namespace stages::rows
