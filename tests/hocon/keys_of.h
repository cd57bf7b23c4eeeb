// An object's keys as plain texts, in order, for comparing with a list.
#pragma once

#include <string>
#include <vector>

#include "hocon/object.h"

namespace hocon {

inline std::vector<std::string> keysOf(const HoconObject* object) {
  return {object->GetKeys().begin(), object->GetKeys().end()};
}

}  // namespace hocon
