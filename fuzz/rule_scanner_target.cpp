// Rule-expression scanner target: any expression text must end in a list of
// names, never a crash, a hang or unbounded memory. The names it gives hold no
// blank, comma or quote, and every debug line it writes (the expression is in
// them, whatever it holds) stays one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/rule_parser.h"
#include "log_lines.h"
#include "logging/logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string expression(reinterpret_cast<const char*>(data), size);
  std::string lines;
  logging::Logger& log = fuzzing::DebugLogger();
  log.CaptureTo(&lines);
  const auto events = catalogue::parseEventsFromExpression(expression, log);
  log.CaptureTo(nullptr);
  for (const std::string& name : events) {
    if (name.find_first_of(" ,'") != std::string::npos) std::abort();
  }
  fuzzing::CheckLogLines(lines, "DEBU", "risk.");
  return 0;
}
