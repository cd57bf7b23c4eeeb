// The table of average raw message sizes per parser.
#include <fmt/format.h>

#include "hocon/hocon.h"
#include "settings/reading.h"
#include "stages/volume/labels.h"
#include "stages/volume/steps.h"

namespace stages::volume {
namespace {


errs::Error sizeError(const std::string& text, std::optional<errs::Error> cause = std::nullopt) {
  return errs::GetError(labels::kLoad, text, cause);
}

// One parser's size: a whole number of bytes that fits 32 bits, never below 0.
errs::Result<int32_t> readSize(hocon::HoconValue* value, const std::string& parser,
                               const std::string& path) {
  auto read = value ? settings::Reading([&] { return value->GetInt32(); })
                    : errs::Fail(errs::Plain("no value"));
  if (!read) {
    return errs::Fail(sizeError(
        fmt::format("The size of parser {} in {} is not a 32-bit integer", parser, path), read.error()));
  }
  const int32_t size = *read;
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
  std::optional<hocon::Config> conf;
  auto read = settings::Reading([&] {
    conf.emplace(hocon::LoadConfig(path));
    hocon::HoconValue* node = conf->GetNode("ParserSize");
    table = node ? node->GetObject() : nullptr;
  });
  if (!read) {
    return errs::Fail(
        sizeError(fmt::format("Could not load the parser size file {}", path), read.error()));
  }
  if (!table || table->GetKeys().empty()) {
    return errs::Fail(sizeError(fmt::format(
        "The parser size file {} has no ParserSize entries, so no volume can be estimated", path)));
  }
  ParserSizes sizes;
  for (std::string_view key : table->GetKeys()) {
    const std::string parser(key);
    auto size = readSize(table->GetKey(parser), parser, path);
    if (!size) return errs::Fail(size.error());
    sizes.emplace_back(parser, *size);
  }
  return sizes;
}

}  // namespace stages::volume
