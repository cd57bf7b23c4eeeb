#include "hocon/value.h"

#include "hocon/guard.h"
#include "hocon/object.h"
#include "hocon/root.h"
#include "hocon/text.h"

namespace hocon {

namespace {

// The piece read in place of a substitution: the earlier definition of the
// value it resolved to, or (when unresolved) the earlier definition of the
// value holding it; otherwise the piece itself.
const HoconElement* topValueOfSub(const HoconElement* piece, const HoconValue* holder) {
  if (piece->Kind() != ElementKind::Substitution) return piece;
  const auto* s = static_cast<const HoconSubstitution*>(piece);
  if (s->ResolvedValue && s->ResolvedValue->oldValue) return s->ResolvedValue->oldValue;
  if (!s->ResolvedValue && holder->oldValue) return holder->oldValue;
  return piece;
}

// Reads one piece through f, guarding the substitution it stands for so that
// a read coming back to it is reported as a cycle.
template <class F>
auto readPiece(const HoconElement* piece, const HoconValue* holder, ReadOp op, F&& f) {
  if (piece->Kind() != ElementKind::Substitution) return f(piece);
  const auto* s = static_cast<const HoconSubstitution*>(piece);
  ActiveGuard guard(s, op, s->Path);
  return f(topValueOfSub(piece, holder));
}

}  // namespace

HoconObject* HoconValue::GetObject() const {
  if (values.empty()) return nullptr;
  const HoconElement* first = values.front();
  if (first->Kind() == ElementKind::Object) {
    return const_cast<HoconObject*>(static_cast<const HoconObject*>(first));
  }
  return readPiece(first, this, ReadOp::Object, [](const HoconElement* e) -> HoconObject* {
    if (e->Kind() == ElementKind::Value) return static_cast<const HoconValue*>(e)->GetObject();
    if (e->Kind() == ElementKind::Substitution) return static_cast<const HoconSubstitution*>(e)->GetObject();
    return nullptr;
  });
}

std::optional<std::vector<HoconValue*>> HoconValue::GetArray() const {
  if (values.empty()) return std::nullopt;
  if (const auto* known = MemoArray(this)) return *known;
  std::vector<HoconValue*> out;
  for (const HoconElement* piece : values) {
    readPiece(piece, this, ReadOp::Array, [&](const HoconElement* e) {
      if (!e->IsArray()) return;
      auto elements = e->GetArray();
      if (!elements) return;
      CheckListSize(out.size() + elements->size());
      out.insert(out.end(), elements->begin(), elements->end());
    });
  }
  RememberArray(this, out);
  return out;
}

bool HoconValue::IsString() const {
  if (const bool* known = MemoIsString(this)) return *known;
  // Every piece is asked, as each may fail on its own (a cycle).
  bool all = !values.empty();
  for (const HoconElement* piece : values) {
    if (!readPiece(piece, this, ReadOp::IsString, [](const HoconElement* e) { return e->IsString(); })) {
      all = false;
    }
  }
  RememberIsString(this, all);
  return all;
}

bool HoconValue::textOf(std::string& out) const {
  if (MemoTooLong(this)) ThrowTextTooLong(this);
  if (const auto* known = MemoText(this)) {
    if (!*known) return false;
    out += **known;
    return true;
  }
  // Pieces append straight to out, so a chain of substitutions builds its
  // text in one buffer instead of a copy per level.
  const size_t start = out.size();
  bool all = !values.empty();
  for (const HoconElement* piece : values) {
    const bool isText = readPiece(piece, this, ReadOp::GetString, [&](const HoconElement* e) {
      return all ? e->AppendText(out) : e->IsString();
    });
    if (!isText) {
      all = false;
      out.resize(start);
    }
    if (out.size() - start > kMaxTextBytes) ThrowTextTooLong(this);
  }
  if (!all) {
    RememberText(this, std::nullopt);
    return false;
  }
  const std::string_view own = std::string_view(out).substr(start);
  if (own == "null") {
    out.resize(start);
  } else {
    const std::string_view trimmed = TrimWhiteSpace(own);
    if (trimmed.size() != own.size()) {
      const size_t lead = static_cast<size_t>(trimmed.data() - own.data());
      out.resize(start + lead + trimmed.size());
      out.erase(start, lead);
    }
  }
  RememberText(this, std::string_view(out).substr(start));
  return true;
}

std::string HoconValue::GetString() const {
  std::string out;
  if (!textOf(out)) return {};
  return out;
}

bool HoconValue::AppendText(std::string& out) const { return textOf(out); }

HoconValue* HoconValue::GetChildObject(std::string_view key) const {
  const HoconObject* obj = GetObject();
  return obj ? obj->GetKey(key) : nullptr;
}

bool HoconValue::IsEmpty() const {
  if (values.empty()) return true;
  const HoconElement* first = values.front();
  return first->Kind() == ElementKind::Object && static_cast<const HoconObject*>(first)->items.empty();
}

HoconRoot HoconValue::AtKey(std::string_view key, std::shared_ptr<Arena> owner) {
  auto arena = std::make_shared<Arena>();
  if (owner) arena->Keep(std::move(owner));
  HoconObject* obj = arena->NewHoconObject();
  obj->AddField(key, this);
  HoconValue* value = arena->NewHoconValue();
  value->AppendValue(obj);
  return NewHoconRoot(value, {}, std::move(arena));
}

HoconRoot NewHoconRoot(HoconValue* value, std::vector<HoconSubstitution*> substitutions,
                       std::shared_ptr<Arena> arena) {
  return HoconRoot{value, std::move(substitutions), std::move(arena)};
}

}  // namespace hocon
