// Rendering values and objects back to text.
#include <string>

#include "hocon/walk.h"

namespace hocon {

namespace {

// Quotes s only when it holds a space or tab, so a b goes out as "a b" and ab as ab; nothing
// inside is escaped.
void appendQuotedIfNeeded(std::string& out, std::string_view s) {
  if (s.find_first_of(" \t") == std::string_view::npos) {
    out += s;
    return;
  }
  out += '"';
  out += s;
  out += '"';
}

Error tooLong() { return Error{"rendered text longer than " + std::to_string(kMaxRenderBytes) + " bytes"}; }

}  // namespace

class Rendering {
 public:
  // Enter and Leave bracket the rendering of v, and Leave runs even when inside failed, so the
  // walk stays balanced.
  Result<void> Value(const HoconValue& v, int indent) {
    // A cycle met here is named by the substitution that led back.
    const std::string_view path = Walk::PathOf(v);
    if (auto ok = walk_.Enter(&v, path); !ok) return ok;
    auto ok = inside(v, indent, path);
    walk_.Leave(&v);
    return ok;
  }

  Result<void> Fields(const HoconObject& o, int indent) {
    for (size_t i = 0; i < o.fields_.size(); ++i) {
      // Each field takes its own line, indented two spaces per level and ended by CRLF; the size
      // is checked after every field so oversized output stops early.
      out.append(2 * static_cast<size_t>(indent), ' ');
      appendQuotedIfNeeded(out, o.fields_.KeyAt(i));
      out += " : ";
      if (auto ok = Value(*o.fields_.ValueAt(i), indent); !ok) return ok;
      out += "\r\n";
      if (out.size() > kMaxRenderBytes) return tooLong();
    }
    return {};
  }

  std::string out;

 private:
  Result<void> inside(const HoconValue& v, int indent, std::string_view path) {
    if (auto ok = walk_.Check(v.text_); !ok) return ok;
    // Readings are tried in a fixed order: text, then object, then list. The first one present
    // decides the output, and an empty text renders as two quotes so it stays visible.
    if (const auto& text = v.text_.value) {
      if (text->empty()) out += "\"\"";
      else appendQuotedIfNeeded(out, *text);
      return {};
    }
    if (auto ok = walk_.Check(v.object_, false); !ok) return ok;
    if (const HoconObject* obj = v.object_.value) {
      if (auto ok = walk_.Enter(obj, path); !ok) return ok;
      out += "{\r\n";
      auto ok = Fields(*obj, indent + 1);
      // The closing brace goes at the outer indent, while the fields sit one level deeper.
      out.append(2 * static_cast<size_t>(indent), ' ');
      out += '}';
      walk_.Leave(obj);
      return ok;
    }
    if (auto ok = walk_.Check(v.list_); !ok) return ok;
    const List* list = v.list_.value;
    if (!list) {
      out += "<<unknown value>>";
      return {};
    }
    out += '[';
    // List elements are joined by a bare comma on one line; the deeper indent only shows inside
    // nested objects.
    for (size_t i = 0; i < list->size(); ++i) {
      if (i > 0) out += ',';
      if (auto ok = Value(*(*list)[i], indent + 1); !ok) return ok;
      if (out.size() > kMaxRenderBytes) return tooLong();
    }
    out += ']';
    return {};
  }

  Walk walk_;
};

Result<std::string> HoconValue::TryToString(int indent) const {
  Rendering r;
  if (auto ok = r.Value(*this, indent); !ok) return ok.error();
  return std::move(r.out);
}

// Unlike the value form, an object here renders as its fields alone, with no enclosing braces.
Result<std::string> HoconObject::TryToString(int indent) const {
  Rendering r;
  if (auto ok = r.Fields(*this, indent); !ok) return ok.error();
  return std::move(r.out);
}

}  // namespace hocon
