// The labels this module's messages carry ("Error: <label> - ..."), each
// written once.
#pragma once

namespace cli::labels {

inline constexpr const char* kCheckPassword = "cli.checkPassword";

}  // namespace cli::labels
