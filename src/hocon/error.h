// The configuration reader raises its failures as this exception.
#pragma once

#include <stdexcept>
#include <string>

namespace hocon {

struct Error : std::runtime_error {
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace hocon
