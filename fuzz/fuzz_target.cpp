// Load-and-read target: any text must end in a result or one of the reader's
// failures, never a crash, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hocon/hocon.h"

namespace {

void readEveryWay(const hocon::HoconValue& v) {
  (void)v.GetBoolean();
  (void)v.GetInt64();
  (void)v.GetFloat32();
  (void)v.GetTimeDuration(true);
  (void)v.GetByteSize();
  (void)v.GetStringList();
  (void)v.GetInt32List();
  (void)v.ToString(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Include directives read the directive's name as the text of the included
  // document, so includes (and include loops) are exercised without files.
  const hocon::IncludeHandler includeNameAsText = [](const std::string& name) {
    return hocon::Result<std::string>(name);
  };
  auto config = hocon::ParseString(text, includeNameAsText);
  if (!config) return 0;
  (void)config->String();
  auto root = config->Root()->GetObject();
  if (!root || !*root) return 0;
  // A few keys show every reader.
  const auto& keys = (*root)->GetKeys();
  for (size_t i = 0; i < keys.size() && i < 16; ++i) {
    readEveryWay(*(*root)->GetKey(keys[i]));
    (void)config->GetConfig(std::string(keys[i]));
  }
  if (auto again = hocon::ParseString(text, includeNameAsText)) {
    if (auto merged = config->WithFallback(*again)) (void)merged->String();
  }
  return 0;
}
