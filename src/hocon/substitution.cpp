#include "hocon/element.h"

#include <unordered_map>

#include "hocon/guard.h"
#include "hocon/value.h"

namespace hocon {

namespace {

// The next value on a cycle-check chain: the resolved value of the first
// piece that is a resolved substitution.
const HoconValue* nextOnChain(const HoconValue* v) {
  for (const HoconElement* p : v->values) {
    if (p->Kind() != ElementKind::Substitution) continue;
    const auto* s = static_cast<const HoconSubstitution*>(p);
    if (s->ResolvedValue) return s->ResolvedValue;
  }
  return nullptr;
}

}  // namespace

bool HoconSubstitution::hasCycleRef() const {
  if (cycleState != CycleState::Unknown) return cycleState == CycleState::Cyclic;
  // Not settled yet (the parse is still resolving): walk the chain. Every
  // value has at most one successor, so a walker taking two steps meets one
  // taking one step exactly when the chain loops; no memory is needed, which
  // matters as lookups during resolution ask this at every link.
  const HoconValue* slow = ResolvedValue;
  const HoconValue* fast = ResolvedValue;
  while (fast) {
    fast = nextOnChain(fast);
    if (!fast) return false;
    fast = nextOnChain(fast);
    slow = nextOnChain(slow);
    if (fast && fast == slow) return true;
  }
  return false;
}

void HoconSubstitution::checkCycleRef() const {
  if (hasCycleRef()) ThrowCycle(Path);
}

bool HoconSubstitution::IsString() const {
  if (!ResolvedValue) return false;
  checkCycleRef();
  return ResolvedValue->IsString();
}

std::string HoconSubstitution::GetString() const {
  if (!ResolvedValue) return {};
  checkCycleRef();
  return ResolvedValue->GetString();
}

bool HoconSubstitution::AppendText(std::string& out) const {
  if (!ResolvedValue) return false;
  checkCycleRef();
  return ResolvedValue->AppendText(out);
}

bool HoconSubstitution::IsArray() const {
  if (!ResolvedValue) return false;
  checkCycleRef();
  return ResolvedValue->IsArray();
}

std::optional<std::vector<HoconValue*>> HoconSubstitution::GetArray() const {
  if (!ResolvedValue) return std::nullopt;
  return ResolvedValue->GetArray();
}

bool HoconSubstitution::IsObject() const { return GetObject() != nullptr; }

HoconObject* HoconSubstitution::GetObject() const {
  if (!ResolvedValue) return nullptr;
  checkCycleRef();
  return ResolvedValue->GetObject();
}

void MarkCycles(const std::vector<HoconSubstitution*>& substitutions) {
  // The chains form a graph in which every value has at most one successor,
  // so one walk per value settles every substitution.
  enum : uint8_t { kOnPath = 1, kClean = 2, kCyclic = 3 };
  std::unordered_map<const HoconValue*, uint8_t> states;
  std::vector<const HoconValue*> path;
  for (HoconSubstitution* s : substitutions) {
    if (!s->ResolvedValue) {
      s->cycleState = CycleState::Clean;
      continue;
    }
    path.clear();
    uint8_t verdict = kClean;
    for (const HoconValue* v = s->ResolvedValue; v; v = nextOnChain(v)) {
      auto [it, fresh] = states.try_emplace(v, kOnPath);
      if (!fresh) {
        verdict = it->second == kClean ? kClean : kCyclic;
        break;
      }
      path.push_back(v);
    }
    for (const HoconValue* v : path) states[v] = verdict;
    s->cycleState = states[s->ResolvedValue] == kCyclic ? CycleState::Cyclic : CycleState::Clean;
  }
}

}  // namespace hocon
