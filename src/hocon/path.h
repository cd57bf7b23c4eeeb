// Dotted paths: splitting and looking a path up from a root value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hocon {

class HoconValue;

// Splits at every double quote and every ".", dropping empty elements; quotes
// group nothing, so a."b.c" gives a, b, c.
std::vector<std::string> splitDottedPathHonouringQuotes(std::string_view path);

// The node at path below root (root itself for a path without elements), or
// nullptr. Throws "Current node should not be null" for a null root.
HoconValue* getNode(HoconValue* root, std::string_view path);

}  // namespace hocon
