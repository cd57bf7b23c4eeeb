// The raw log volume's units: the decimal family a report's total volume
// is written in ("MB" is 10^6 bytes). The volume stage picks its unit here
// and brevant-view reads it back here, so that reports written in different
// units compare.
#pragma once

#include <string_view>

#include "document/document.h"

namespace document {

struct VolumeUnit {
  std::string_view Name;
  double Bytes;
};

inline constexpr VolumeUnit kBytes{"B", 1}, kKilobytes{"kB", 1e3}, kMegabytes{"MB", 1e6},
    kGigabytes{"GB", 1e9}, kTerabytes{"TB", 1e12}, kPetabytes{"PB", 1e15};

// Every unit a report may name, smallest first: the ones brevant writes
// (MB, GB, TB) and the smaller and larger ones of the same family.
inline constexpr const VolumeUnit* kVolumeUnits[] = {&kBytes,     &kKilobytes, &kMegabytes,
                                                     &kGigabytes, &kTerabytes, &kPetabytes};

// The unit of that name, or null.
const VolumeUnit* FindVolumeUnit(std::string_view name);

// `bytes` shown in `unit`.
VolumeDisplay InUnit(double bytes, const VolumeUnit& unit);

// The volume in bytes; 0 for a unit that is not one of kVolumeUnits.
double VolumeBytes(const VolumeDisplay& volume);

}  // namespace document
