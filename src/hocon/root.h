// The arena that owns every node of a parse, and the parse's result.
#pragma once

#include <memory>
#include <memory_resource>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "hocon/element.h"
#include "hocon/guard.h"
#include "hocon/object.h"
#include "hocon/pool.h"
#include "hocon/value.h"

namespace hocon {

// Nodes point at each other freely (merges share values, substitutions point
// at values that may contain them), so no node owns another: the arena owns
// them all and lives as long as any root or configuration made from it.
// Nodes and everything they hold come from one pool, released at once when
// the arena goes; node destructors are never run.
class Arena {
 public:
  Arena() { TreesChanged(); }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  HoconValue* NewHoconValue() { return make<HoconValue>(); }
  HoconObject* NewHoconObject() { return make<HoconObject>(); }
  HoconArray* NewHoconArray() { return make<HoconArray>(); }
  HoconLiteral* NewHoconLiteral(std::string_view value) {
    void* place = pool_.allocate(sizeof(HoconLiteral), alignof(HoconLiteral));
    return ::new (place) HoconLiteral(CopyText(value));
  }
  HoconSubstitution* NewHoconSubstitution(std::string_view path, bool isOptional) {
    return make<HoconSubstitution>(path, isOptional);
  }
  // A copy of text that lives as long as the arena.
  std::string_view CopyText(std::string_view text) { return hocon::CopyText(pool_, text); }
  // Keeps another arena alive (an included file's, or the inputs of a merge).
  void Keep(std::shared_ptr<Arena> other) { kept_.push_back(std::move(other)); }

 private:
  template <class T, class... Args>
  T* make(Args&&... args) {
    void* place = pool_.allocate(sizeof(T), alignof(T));
    return ::new (place) T(std::forward<Args>(args)..., &pool_);
  }

  Pool pool_;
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
