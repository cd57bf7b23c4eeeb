// A value: the concatenation of its pieces, with the definition of the same
// key that it replaced.
#pragma once

#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/multiprecision/cpp_int.hpp>

#include "hocon/element.h"

namespace hocon {

class Arena;
struct HoconRoot;

using ByteSize = boost::multiprecision::cpp_int;

class HoconValue : public HoconElement {
 public:
  // Values are made in arenas only (what is remembered about a value is
  // keyed by its address, see guard.h).
  explicit HoconValue(std::pmr::memory_resource* pool) : HoconElement(ElementKind::Value), values(pool) {}

  // Part of the value tree (reading).
  HoconObject* GetObject() const;
  bool IsObject() const { return GetObject() != nullptr; }
  std::optional<std::vector<HoconValue*>> GetArray() const override;
  bool IsArray() const override { return !values.empty(); }
  bool IsString() const override;
  std::string GetString() const override;
  bool AppendText(std::string& out) const override;
  HoconValue* GetChildObject(std::string_view key) const;
  bool IsEmpty() const;

  // Building.
  void AppendValue(HoconElement* piece) { values.push_back(piece); }
  void NewValue(HoconElement* piece) { values.assign(1, piece); }
  void Clear() { values.clear(); }
  // A new root (in a new arena that keeps `owner` alive) whose object holds
  // this value under `key`.
  HoconRoot AtKey(std::string_view key, std::shared_ptr<Arena> owner);

  // Conversions of the value's text.
  bool GetBoolean() const;
  int64_t GetInt64() const;
  int32_t GetInt32() const;
  uint8_t GetByte() const;
  double GetFloat64() const;
  float GetFloat32() const;
  int64_t GetTimeDuration(bool allowInfinite) const;
  ByteSize GetByteSize() const;
  std::vector<std::string> GetStringList() const;
  std::vector<bool> GetBooleanList() const;
  std::vector<int32_t> GetInt32List() const;
  std::vector<int64_t> GetInt64List() const;
  std::vector<uint8_t> GetByteList() const;
  std::vector<float> GetFloat32List() const;
  std::vector<double> GetFloat64List() const;

  // Rendering.
  std::string ToString(int indent) const;
  std::string String() const { return ToString(0); }
  void AppendRendered(std::string& out, int indent) const;

  std::pmr::vector<HoconElement*> values;
  HoconValue* oldValue = nullptr;

 private:
  // Appends the value's text to out; false, with out as it was, when the
  // value is not text.
  bool textOf(std::string& out) const;
};

}  // namespace hocon
