/*
 * Gives the fixed answers of each piece kind: literals append their own text, getters asked of the
 * wrong kind throw an Error naming that kind, and arrays render inside brackets.
 */
#include "hocon/element.h"

#include "hocon/error.h"
#include "hocon/guard.h"
#include "hocon/object.h"
#include "hocon/value.h"

namespace hocon {

// Literals and substitutions override this; the default asks IsString and GetString as two
// separate calls.
bool HoconElement::AppendText(std::string& out) const {
  if (!IsString()) return false;
  out += GetString();
  return true;
}

std::optional<std::vector<HoconValue*>> HoconLiteral::GetArray() const {
  throw Error("This element is a string literal and not an array.");
}

bool HoconLiteral::AppendText(std::string& out) const {
  out += value;
  return true;
}

std::string HoconArray::GetString() const { throw Error("This element is an array and not a string."); }

// Elements are joined by bare commas, so two elements render as [x,y].
std::string HoconArray::String() const {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    values[i]->AppendRendered(out, 0);
  }
  out += ']';
  return out;
}

std::string HoconObject::GetString() const { throw Error("This element is an object and not a string."); }

std::optional<std::vector<HoconValue*>> HoconObject::GetArray() const {
  throw Error("This element is an object and not an array.");
}

}  // namespace hocon
