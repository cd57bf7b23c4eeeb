// The arena that owns every node of a parse, and the parse's result.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "configuration/hocon/element.h"
#include "configuration/hocon/object.h"
#include "configuration/hocon/value.h"

namespace hocon {

// Nodes point at each other freely (merges share values, substitutions point
// at values that may contain them), so no node owns another: the arena owns
// them all and lives as long as any root or configuration made from it.
class Arena {
 public:
  HoconValue* NewHoconValue() { return &values_.emplace_back(); }
  HoconObject* NewHoconObject() { return &objects_.emplace_back(); }
  HoconArray* NewHoconArray() { return &arrays_.emplace_back(); }
  HoconLiteral* NewHoconLiteral(std::string value) { return &literals_.emplace_back(std::move(value)); }
  HoconSubstitution* NewHoconSubstitution(std::string path, bool isOptional) {
    return &substitutions_.emplace_back(std::move(path), isOptional);
  }
  // Keeps another arena alive (an included file's, or the inputs of a merge).
  void Keep(std::shared_ptr<Arena> other) { kept_.push_back(std::move(other)); }

 private:
  std::deque<HoconValue> values_;
  std::deque<HoconObject> objects_;
  std::deque<HoconArray> arrays_;
  std::deque<HoconLiteral> literals_;
  std::deque<HoconSubstitution> substitutions_;
  std::vector<std::shared_ptr<Arena>> kept_;
};

struct HoconRoot {
  HoconValue* value = nullptr;
  std::vector<HoconSubstitution*> substitutions;
  std::shared_ptr<Arena> arena;

  HoconValue* Value() const { return value; }
  const std::vector<HoconSubstitution*>& Substitutions() const { return substitutions; }
};

HoconRoot NewHoconRoot(HoconValue* value, std::vector<HoconSubstitution*> substitutions,
                       std::shared_ptr<Arena> arena);

}  // namespace hocon
