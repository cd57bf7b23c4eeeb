// The table of average raw message sizes per parser.
#include <fmt/format.h>

#include "errs/reader.h"
#include "hocon/hocon.h"
#include "stages/volume/labels.h"
#include "stages/volume/steps.h"

namespace stages::volume {
namespace {

errs::Error sizeError(const std::string& text, std::optional<errs::Error> cause = std::nullopt) {
  return errs::GetError(labels::kLoad, text, cause);
}

// One parser's size: a whole number of bytes that fits 32 bits, never below 0.
errs::Result<int32_t> readSize(const hocon::HoconValue* value, const std::string& parser,
                               const std::string& path) {
  // A key with no value is reported the same way as one that is not a 32-bit integer.
  auto read = value ? errs::FromReader(value->GetInt32()) : errs::Fail(errs::Plain("no value"));
  if (!read) {
    return errs::Fail(sizeError(
        fmt::format("The size of parser {} in {} is not a 32-bit integer", parser, path), read.error()));
  }
  const int32_t size = *read;
  // Zero is accepted; only negative sizes fail.
  if (size < 0) {
    return errs::Fail(
        sizeError(fmt::format("The size of parser {} in {} is negative: {}", parser, path, size)));
  }
  return size;
}

}  // namespace

errs::Result<ParserSizes> loadParserSizes(const std::string& path) {
  // The tree lives as long as the configuration that holds it.
  auto conf = errs::FromReader(hocon::LoadConfig(path));
  auto node = conf ? errs::FromReader(conf->GetNode("ParserSize")) : errs::Fail(conf.error());
  // A missing "ParserSize" node gives a null table rather than a failure, so it reaches the empty
  // check below.
  auto read = node && *node ? errs::FromReader((*node)->GetObject())
              : node      ? errs::Result<const hocon::HoconObject*>(nullptr)
                          : errs::Fail(node.error());
  const hocon::HoconObject* table = read ? *read : nullptr;
  // Any failure in loading the file, finding the node or reading it as an object comes back
  // wrapped in one load error.
  if (!read) {
    return errs::Fail(
        sizeError(fmt::format("Could not load the parser size file {}", path), read.error()));
  }
  // Unlike an event-builder file without events, a missing or empty table is a failure, since no
  // default size can be taken from it.
  if (!table || table->GetKeys().empty()) {
    return errs::Fail(sizeError(fmt::format(
        "The parser size file {} has no ParserSize entries, so no volume can be estimated", path)));
  }
  ParserSizes sizes;
  for (std::string_view key : table->GetKeys()) {
    const std::string parser(key);
    auto size = readSize(table->GetKey(parser), parser, path);
    // The first unreadable size fails the whole load; sizes keep the file's key order.
    if (!size) return errs::Fail(size.error());
    sizes.emplace_back(parser, *size);
  }
  return sizes;
}

}  // namespace stages::volume
