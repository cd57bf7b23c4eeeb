// The table of average raw message sizes per parser.
#include <fmt/format.h>

#include "configuration/hocon/error.h"
#include "configuration/configuration.h"
#include "report/parsers/steps.h"

namespace report::parsers {
namespace {

constexpr const char* kLabel = "parsers.load";

errs::Error sizeError(const std::string& text, std::optional<errs::Error> cause = std::nullopt) {
  return errs::GetError(kLabel, text, cause);
}

// One parser's size: a whole number of bytes that fits 32 bits, never below 0.
errs::Result<int32_t> readSize(hocon::HoconValue* value, const std::string& parser,
                               const std::string& path) {
  // A missing value fails the same way as a non-integer one: both reach the catch and give the
  // same message with the cause.
  int32_t size = 0;
  try {
    if (!value) throw hocon::Error("no value");
    size = value->GetInt32();
  } catch (const hocon::Error& e) {
    return errs::Fail(sizeError(
        fmt::format("The size of parser {} in {} is not a 32-bit integer", parser, path),
        errs::Plain(e.what())));
  }
  // Zero passes; only negative sizes are rejected.
  if (size < 0) {
    return errs::Fail(
        sizeError(fmt::format("The size of parser {} in {} is negative: {}", parser, path, size)));
  }
  return size;
}

}  // namespace

errs::Result<ParserSizes> loadParserSizes(const std::string& path) {
  hocon::HoconObject* table = nullptr;
  // The tree lives as long as the configuration that holds it.
  std::optional<configuration::Config> conf;
  try {
    conf.emplace(configuration::LoadConfig(path));
    // Load and lookup errors arrive as hocon::Error exceptions and become a failure naming the
    // file.
    hocon::HoconValue* node = conf->GetNode("ParserSize");
    table = node ? node->GetObject() : nullptr;
  } catch (const hocon::Error& e) {
    return errs::Fail(sizeError(fmt::format("Could not load the parser size file {}", path),
                                     errs::Plain(e.what())));
  }
  // A missing node, or an object with no keys, fails here, since no volume could be estimated
  // without sizes.
  if (!table || table->GetKeys().empty()) {
    return errs::Fail(sizeError(fmt::format(
        "The parser size file {} has no ParserSize entries, so no volume can be estimated", path)));
  }
  ParserSizes sizes;
  // Entries keep GetKeys' order. The first bad size fails the whole load, so no partial table is
  // returned.
  for (std::string_view key : table->GetKeys()) {
    const std::string parser(key);
    auto size = readSize(table->GetKey(parser), parser, path);
    if (!size) return errs::Fail(size.error());
    sizes.emplace_back(parser, *size);
  }
  return sizes;
}

}  // namespace report::parsers
