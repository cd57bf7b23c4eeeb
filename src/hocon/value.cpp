// What a value answers: what its readings gave when the tree was made, and
// its rendering back to text.
#include <algorithm>
#include <string>

#include "hocon/draft.h"

namespace hocon {

// Fails with a nesting error once the path holds kMaxNesting nodes. It fails with a cycle error,
// named by path, when node is already on the path: the first kShallow entries are searched in
// order, and deeper entries are looked up in deep_.
Result<void> Walk::Enter(const void* node, std::string_view path) {
  if (path_.size() >= kMaxNesting) return NestingError();
  const auto shallow = path_.begin() + static_cast<long>(std::min(path_.size(), kShallow));
  if (std::find(path_.begin(), shallow, node) != shallow || deep_.count(node) > 0) return CycleError(path);
  // Only nodes entered at a depth of kShallow or more go into the set, so shallow paths cost no
  // hashing.
  if (path_.size() >= kShallow) deep_.insert(node);
  path_.push_back(node);
  return {};
}

// The path of the first Sub piece, in piece order; an empty path when the value has none.
std::string_view Walk::PathOf(const HoconValue& v) {
  for (const Piece& p : v.pieces_) {
    if (p.kind == Piece::Sub) return p.sub()->path;
  }
  return {};
}

const HoconValue* HoconObject::GetKey(std::string_view key) const {
  HoconValue* const* v = fields_.Find(key);
  return v ? *v : nullptr;
}

// A failure kept in the reading wins over value, whatever value is.
template <class T, class U>
static Result<T> answer(const Known<U>& k, T value) {
  if (k.error) return Error{*k.error};
  return value;
}

// Only a space or tab triggers quoting: "a b" is written as "a b" in quotes, while "a.b" or text
// holding a quote goes out bare.
static void appendQuotedIfNeeded(std::string& out, std::string_view s) {
  const bool quoted = s.find_first_of(" \t") != std::string_view::npos;
  out.append(quoted ? "\"" : "").append(s).append(quoted ? "\"" : "");
}

static Error tooLong() { return Error{"rendered text longer than 134217728 bytes"}; }

Result<const HoconObject*> HoconValue::GetObject() const { return answer<const HoconObject*>(object_, object_.value); }
Result<bool> HoconValue::IsObject() const { return answer(object_, object_.value != nullptr); }
Result<const List*> HoconValue::GetArray() const { return answer(list_, list_.value); }
Result<bool> HoconValue::IsString() const { return answer(isString_, isString_.value); }
// A value that is not text keeps no text, so it reads as "" rather than failing.
Result<std::string> HoconValue::GetString() const { return answer(text_, std::string(text_.value.value_or(""))); }

Result<const HoconValue*> HoconValue::GetChildObject(std::string_view key) const {
  // nullptr both when the value holds no object and when the key is absent; a failed object
  // reading is returned instead.
  return answer<const HoconValue*>(object_, object_.value ? object_.value->GetKey(key) : nullptr);
}

bool HoconValue::IsEmpty() const {
  // Only the first piece is looked at.
  return pieces_.empty() || (pieces_.front().kind == Piece::Object && pieces_.front().object()->GetKeys().empty());
}

// Rendering values and objects back to text.
class Rendering {
 public:
  Result<void> Value(const HoconValue& v, int indent) {
    // A cycle met here is named by the substitution that led back.
    const std::string_view path = Walk::PathOf(v);
    if (auto ok = walk_.Enter(&v, path); !ok) return ok;
    auto ok = inside(v, indent, path);
    // Left even when rendering failed, so the walk stays balanced for the caller.
    walk_.Leave(&v);
    return ok;
  }

  Result<void> Fields(const HoconObject& o, int indent) {
    for (size_t i = 0; i < o.fields_.size(); ++i) {
      out.append(2 * static_cast<size_t>(indent), ' ');
      appendQuotedIfNeeded(out, o.fields_.KeyAt(i));
      out += " : ";
      if (auto ok = Value(*o.fields_.ValueAt(i), indent); !ok) return ok;
      out += "\r\n";
      // Checked after each whole field, so the text can pass the bound by one field before
      // failing.
      if (out.size() > kMaxRenderBytes) return tooLong();
    }
    return {};
  }

  std::string out;

 private:
  Result<void> inside(const HoconValue& v, int indent, std::string_view path) {
    // Text is tried first, then object, then list; each reading's failure or depth is checked
    // before it is used.
    if (auto ok = walk_.Check(v.text_); !ok) return ok;
    if (const auto& text = v.text_.value) {
      if (text->empty()) out += "\"\"";
      else appendQuotedIfNeeded(out, *text);
      return {};
    }
    // Not remembered, so an object's height counts again each time it is rendered.
    if (auto ok = walk_.Check(v.object_, false); !ok) return ok;
    if (const HoconObject* obj = v.object_.value) {
      if (auto ok = walk_.Enter(obj, path); !ok) return ok;
      out += "{\r\n";
      auto ok = Fields(*obj, indent + 1);
      // The closing brace sits at the object's own indent, its fields one level deeper.
      out.append(2 * static_cast<size_t>(indent), ' ');
      out += '}';
      walk_.Leave(obj);
      return ok;
    }
    if (auto ok = walk_.Check(v.list_); !ok) return ok;
    const List* list = v.list_.value;
    if (!list) {
      // Reached when the value has neither text, object nor list.
      out += "<<unknown value>>";
      return {};
    }
    out += '[';
    for (size_t i = 0; i < list->size(); ++i) {
      // Elements are joined by bare commas on one line; nested objects inside still break lines.
      if (i > 0) out += ',';
      if (auto ok = Value(*(*list)[i], indent + 1); !ok) return ok;
      if (out.size() > kMaxRenderBytes) return tooLong();
    }
    out += ']';
    return {};
  }

  Walk walk_;
};

Result<std::string> HoconValue::ToString(int indent) const {
  Rendering r;
  if (auto ok = r.Value(*this, indent); !ok) return ok.error();
  return std::move(r.out);
}

Result<std::string> HoconObject::ToString(int indent) const {
  Rendering r;
  if (auto ok = r.Fields(*this, indent); !ok) return ok.error();
  return std::move(r.out);
}

}  // namespace hocon
