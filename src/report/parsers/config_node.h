// Finding a node of a configuration, whether the reader hands the
// configuration back by value or behind a pointer.
#pragma once

#include <string>
#include <type_traits>

#include "configuration/configuration.h"

namespace report::parsers {

template <class C>
hocon::HoconValue* nodeAt(C& conf, const std::string& path) {
  if constexpr (requires { conf->GetNode(path); }) {
    return conf ? conf->GetNode(path) : nullptr;
  } else {
    return conf.GetNode(path);
  }
}

}  // namespace report::parsers
