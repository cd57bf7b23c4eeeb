// The fields of an object: the keys in the order of first definition, each
// with its value. Objects are mostly small, so they are searched in order;
// from kIndexFrom fields on a hash index is kept too.
#pragma once

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hocon {

template <class V>
class Fields {
 public:
  static constexpr size_t kIndexFrom = 16;

  const V* Find(std::string_view key) const {
    if (index_.empty()) {
      for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return &values_[i];
      }
      return nullptr;
    }
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &values_[it->second];
  }
  V* Find(std::string_view key) { return const_cast<V*>(std::as_const(*this).Find(key)); }

  // Adds a field under a key that is not present; the key's text must live
  // as long as the fields.
  void Add(std::string_view key, V value) {
    keys_.push_back(key);
    values_.push_back(value);
    if (keys_.size() == kIndexFrom) {
      for (size_t i = 0; i < keys_.size(); ++i) index_.emplace(keys_[i], i);
    } else if (keys_.size() > kIndexFrom) {
      index_.emplace(key, keys_.size() - 1);
    }
  }

  size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  std::string_view KeyAt(size_t i) const { return keys_[i]; }
  V& ValueAt(size_t i) { return values_[i]; }
  const V& ValueAt(size_t i) const { return values_[i]; }
  const std::vector<std::string_view>& Keys() const { return keys_; }

 private:
  std::vector<std::string_view> keys_;
  std::vector<V> values_;
  std::unordered_map<std::string_view, size_t> index_;
};

}  // namespace hocon
