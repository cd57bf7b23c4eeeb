// Rendering values and objects back to text.
#include <string>

#include "hocon/guard.h"
#include "hocon/object.h"
#include "hocon/value.h"

namespace hocon {

namespace {

bool needsQuotes(std::string_view s) { return s.find_first_of(" \t") != std::string_view::npos; }

void appendQuotedIfNeeded(std::string& out, std::string_view s) {
  if (needsQuotes(s)) {
    out += '"';
    out += s;
    out += '"';
  } else {
    out += s;
  }
}

// Names a cycle met while rendering: the substitution that led back.
std::string_view cyclePath(const HoconValue& v) {
  for (const HoconElement* p : v.values) {
    if (p->Kind() == ElementKind::Substitution) return static_cast<const HoconSubstitution*>(p)->Path;
  }
  return {};
}

}  // namespace

void HoconValue::AppendRendered(std::string& out, int indent) const {
  ActiveGuard guard(this, ReadOp::Render, cyclePath(*this));
  std::string text;
  if (textOf(text)) {
    if (text.empty()) {
      out += "\"\"";
    } else {
      appendQuotedIfNeeded(out, text);
    }
    return;
  }
  if (const HoconObject* obj = GetObject()) {
    ActiveGuard objectGuard(obj, ReadOp::Render, cyclePath(*this));
    out += "{\r\n";
    obj->AppendRendered(out, indent + 1);
    out.append(2 * static_cast<size_t>(indent), ' ');
    out += '}';
    return;
  }
  auto elements = GetArray();
  if (!elements) {
    out += "<<unknown value>>";
    return;
  }
  out += '[';
  for (size_t i = 0; i < elements->size(); ++i) {
    if (i > 0) out += ',';
    (*elements)[i]->AppendRendered(out, indent + 1);
    CheckRenderSize(out.size());
  }
  out += ']';
}

std::string HoconValue::ToString(int indent) const {
  std::string out;
  AppendRendered(out, indent);
  return out;
}

void HoconObject::AppendRendered(std::string& out, int indent) const {
  for (size_t i = 0; i < items.size(); ++i) {
    out.append(2 * static_cast<size_t>(indent), ' ');
    appendQuotedIfNeeded(out, items.KeyAt(i));
    out += " : ";
    items.ValueAt(i)->AppendRendered(out, indent);
    out += "\r\n";
    CheckRenderSize(out.size());
  }
}

std::string HoconObject::ToString(int indent) const {
  std::string out;
  AppendRendered(out, indent);
  return out;
}

}  // namespace hocon
