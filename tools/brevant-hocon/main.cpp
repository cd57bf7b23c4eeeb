// brevant-hocon FILE [PATH]: shows how the configuration reader reads FILE.
// Prints exactly the rendering of the node at PATH (the root when omitted),
// with no final line feed. Exit 0; 1 when PATH is not found; 2 on a reader
// failure, an unreadable file or wrong arguments.
#include <cstdio>
#include <string>
#include <string_view>

#include "../version.h"
#include "hocon/hocon.h"

namespace {

constexpr const char* kUsage = "usage: brevant-hocon FILE [PATH]";

constexpr const char* kHelp =
    "  Reads FILE with brevant's configuration reader (includes relative to the\n"
    "  working directory) and prints exactly the rendering of the node at the\n"
    "  dotted PATH (the root when omitted), with no final line feed.\n"
    "  --help     this text\n"
    "  --version  the program's name and version\n"
    "  Exit status: 0 the node was found; 1 PATH not found; 2 the reader\n"
    "  failed, FILE cannot be read, or wrong arguments.\n";

int fail(const std::string& message, int code) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::printf("%s\n%s", kUsage, kHelp);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("%s\n", VersionLine("brevant-hocon").c_str());
    return 0;
  }
  if (argc < 2 || argc > 3) return fail(kUsage, 2);
  const auto config = hocon::LoadConfig(argv[1]);
  if (!config) return fail(config.error().message, 2);
  const auto node = config->GetNode(argc == 3 ? argv[2] : "");
  if (!node) return fail(node.error().message, 2);
  if (!*node) return fail("path not found", 1);
  const auto text = (*node)->ToString(0);
  if (!text) return fail(text.error().message, 2);
  std::fwrite(text->data(), 1, text->size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : fail("write standard output failed", 2);
}
