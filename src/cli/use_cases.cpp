// Event types of the configured use cases that no activity holds.
#include <fmt/format.h>

#include <algorithm>

#include "cli/labels.h"
#include "cli/mistakes.h"

namespace cli {

namespace {

// A key as a path element: quoted unless it is a plain word.
std::string PathKey(const std::string& key) {
  // A key is plain only if it has ASCII letters, digits, "_" or "-". "Sign up" becomes "\"Sign
  // up\"", and "" is quoted too.
  bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '-';
  });
  return plain ? key : "\"" + key + "\"";
}

}  // namespace

std::vector<Finding> UseCaseEventFindings(const std::string& file,
                                          const catalogue::Results& configured) {
  // These views point into `configured`, so they stay valid only while it does. Duplicates are
  // kept.
  std::vector<std::string_view> held;
  for (const catalogue::Activity& a : configured.Activities)
    held.insert(held.end(), a.Events.begin(), a.Events.end());
  std::vector<Finding> out;
  for (const auto& [useCase, events] : configured.UseCases) {
    for (const std::string& event : events) {
      // The match is exact and case-sensitive. Nearest then offers a near spelling among the held
      // types.
      if (std::find(held.begin(), held.end(), event) != held.end()) continue;
      std::string near = Nearest(event, held);
      std::string text = fmt::format(
          "{} of use case {} is in no activity, so the run leaves it out of the use case's "
          "coverage: {}add it to the Events of an activity in Activities.Map, or remove it from "
          "the use case",
          event, useCase, near.empty() ? "" : fmt::format("did you mean {}? Otherwise ", near));
      // Each missing event gives its own finding, with `where` such as "UseCases.Events.Checkout".
      out.push_back({file, "UseCases.Events." + PathKey(useCase),
                     errs::GetWarning(labels::kCheckUseCases, text).text, Verdict::Warn});
    }
  }
  return out;
}

}  // namespace cli
