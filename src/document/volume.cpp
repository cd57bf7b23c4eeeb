/*
 * Finds a volume unit by its name in kVolumeUnits and converts a byte count into a value shown in
 * a unit, and back into bytes.
 */
#include "document/volume.h"

#include <string>

namespace document {

const VolumeUnit* FindVolumeUnit(std::string_view name) {
  for (const VolumeUnit* unit : kVolumeUnits)
    if (unit->Name == name) return unit;
  return nullptr;
}

VolumeDisplay InUnit(double bytes, const VolumeUnit& unit) {
  return VolumeDisplay{std::string(unit.Name), bytes * (1.0 / unit.Bytes)};
}

double VolumeBytes(const VolumeDisplay& volume) {
  const VolumeUnit* unit = FindVolumeUnit(volume.Unit);
  // A unit name not found gives 0 rather than an error; for example, 2.5 in "GB" gives 2.5 × 1e9 =
  // 2.5e9 bytes.
  return unit ? volume.Value * unit->Bytes : 0;
}

}  // namespace document
