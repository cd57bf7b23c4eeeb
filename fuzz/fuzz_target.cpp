// Load-and-read target: any text must end in a result or one of the reader's
// failures (hocon::Error), never a crash, a hang or unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hocon/hocon.h"

namespace {

// Include directives read the directive's name as the text of the included
// document, so includes (and include loops) are exercised without files.
hocon::HoconRoot includeNameAsText(const std::string& name) { return hocon::Parse(name, includeNameAsText); }

void readEveryWay(const hocon::HoconValue& v) {
  try { v.GetBoolean(); } catch (const hocon::Error&) {}
  try { v.GetInt64(); } catch (const hocon::Error&) {}
  try { v.GetFloat32(); } catch (const hocon::Error&) {}
  try { v.GetTimeDuration(true); } catch (const hocon::Error&) {}
  try { v.GetByteSize(); } catch (const hocon::Error&) {}
  try { v.GetStringList(); } catch (const hocon::Error&) {}
  try { v.GetInt32List(); } catch (const hocon::Error&) {}
  try { v.IsEmpty(); } catch (const hocon::Error&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const hocon::Config config = hocon::ParseString(text, includeNameAsText);
    try { config.String(); } catch (const hocon::Error&) {}
    const hocon::HoconObject* root = config.Root()->GetObject();
    if (!root) return 0;
    try { root->Unwrapped(); } catch (const hocon::Error&) {}
    // Each key is one read of its own; a few of them show every reader.
    const auto& keys = root->GetKeys();
    for (size_t i = 0; i < keys.size() && i < 16; ++i) {
      readEveryWay(*root->GetKey(keys[i]));
      try { config.GetConfig(std::string(keys[i])); } catch (const hocon::Error&) {}
    }
    try {
      config.WithFallback(hocon::ParseString(text, includeNameAsText)).String();
    } catch (const hocon::Error&) {}
  } catch (const hocon::Error&) {
  }
  return 0;
}
