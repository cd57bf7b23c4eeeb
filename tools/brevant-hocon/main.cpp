// brevant-hocon FILE [PATH]: shows how the configuration reader reads FILE.
// Prints exactly the rendering of the node at PATH (the root when omitted),
// with no final line feed. Exit 0; 1 when PATH is not found; 2 on a reader
// failure, an unreadable file or wrong arguments.
#include <cstdio>
#include <string>

#include "hocon/hocon.h"

namespace {

int fail(const std::string& message, int code) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return fail("usage: brevant-hocon FILE [PATH]", 2);
  const auto config = hocon::TryLoadConfig(argv[1]);
  if (!config) return fail(config.error().message, 2);
  const auto node = config->TryGetNode(argc == 3 ? argv[2] : "");
  if (!node) return fail(node.error().message, 2);
  if (!*node) return fail("path not found", 1);
  const auto text = (*node)->TryToString(0);
  if (!text) return fail(text.error().message, 2);
  std::fwrite(text->data(), 1, text->size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : fail("write standard output failed", 2);
}
