// Rule-expression scanner target: any expression text must end in a list of
// names, never a crash, a hang or unbounded memory. The names it gives hold no
// blank, comma or quote, and every debug line it writes (the expression is in
// them, whatever it holds) stays one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "logging/logger.h"
#include "report/risk/rule_parser.h"

namespace {

logging::Logger& DebugLogger() {
  static logging::Logger* log = [] {
    auto* l = new logging::Logger;
    l->SetOutputs({});
    l->SetLevel(logging::Level::Debug);
    return l;
  }();
  return *log;
}

// "2024-03-05 14:07:09 [DEBU] risk." at the start of every line.
bool IsScannerLine(std::string_view line) {
  constexpr std::string_view kTag = " [DEBU] risk.";
  return line.size() >= 19 + kTag.size() && line.substr(19, kTag.size()) == kTag &&
         line.substr(0, 19).find_first_not_of("0123456789-: ") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string expression(reinterpret_cast<const char*>(data), size);
  std::string lines;
  logging::Logger& log = DebugLogger();
  log.CaptureTo(&lines);
  const auto events = report::risk::parseEventsFromExpression(expression, log);
  log.CaptureTo(nullptr);
  for (const std::string& name : events) {
    if (name.find_first_of(" ,'") != std::string::npos) std::abort();
  }
  std::string_view rest = lines;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos || !IsScannerLine(rest.substr(0, end))) std::abort();
    rest.remove_prefix(end + 1);
  }
  return 0;
}
