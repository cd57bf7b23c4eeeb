// The mistakes people make in brevant.conf that the run passes over without a
// word: a key nothing reads, a section closed in the wrong place, a value cut
// at "//", a use case's event type that no activity holds, a window after
// today or longer than the data. Each is a warning finding with the file, the
// path inside it and what to do; none stops the run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "cli/findings.h"
#include "hocon/hocon.h"
#include "scope/scope.h"

namespace cli {

// The one of `names` nearest to `name`, letter case aside, when it is near
// enough to be a slip of the keyboard; "" when none is.
std::string Nearest(std::string_view name, const std::vector<std::string_view>& names);

// The keys of brevant.conf's fixed sections (settings::kSectionKeys) that
// the run does not read, each with the nearest key it does read. A top-level
// section's name inside another section is left to TextFindings, which can
// tell where the section should have closed.
std::vector<Finding> UnknownKeys(const std::string& file, const hocon::Config& tree);

// What the tokens of the text show and its tree no longer does: an object or
// list the file ends inside, a top-level section read inside another, a "}"
// that ends the file's top level early, and a value cut where "//" starts a
// comment.
std::vector<Finding> TextFindings(const std::string& file, std::string_view text);

// The event types of the configured use cases that no activity holds: the
// run leaves them out of the use case's coverage.
std::vector<Finding> UseCaseEventFindings(const std::string& file,
                                          const catalogue::Results& configured);

// A window (as `Scope` configures it, fixed at `now`) that lies wholly after
// now, or that reaches into the days after today.
std::optional<Finding> FutureWindowFinding(const std::string& file, const scope::Bounds& bounds,
                                           scope::Instant now);

// A window that starts before `firstKeptDay` ("20240305"), the oldest day
// the database keeps.
std::optional<Finding> KeptDataFinding(const std::string& file, const scope::Window& window,
                                       const std::string& firstKeptDay);

// A configured population as findings name it.
struct PopulationName {
  size_t index = 0;  // its place in Customer.PopulationsOfInterest, from 0
  size_t count = 0;  // how many the list holds
  std::string displayName;
};
// Points `f` at the population and names it after the run's text.
void NamePopulation(Finding& f, const PopulationName& p);

// The configured populations in the file's tree, for the loader's messages
// about one of them: the loader reads them in order, warns once for each
// object that has a Type but no DisplayName, and stops at the first it
// cannot take (not an object, no Type, or a value it cannot read, which its
// message names). Names the population of every such finding among `findings`.
void NameLoaderPopulations(std::span<Finding> findings, const hocon::Config& tree);

}  // namespace cli
