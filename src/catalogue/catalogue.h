// The use-case catalogue: which activities (event types) and which rules make
// each use case, read from brevant.conf's UseCases and Activities and the
// product's rule file, with model-based rules looked up in modeldef_db. Made
// by the catalogue stage; every later stage measures the window against it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/context.h"
#include "errs/errs.h"

namespace catalogue {

struct Activity {
  std::string Name;
  std::vector<std::string> Events;
};

// A rule of the rule file: its category and, where the catalogue looked into
// it (a rule that fills a use case), the event types it watches.
struct Rule {
  std::string Name;
  std::string Category;                                // "" when it has none
  std::optional<std::vector<std::string>> EventTypes;  // nullopt: not known

  friend bool operator==(const Rule&, const Rule&) = default;
};

struct Catalogue {
  std::map<std::string, std::vector<std::string>> UseCases;
  std::map<std::string, std::vector<std::string>> UseCaseRules;
  std::vector<Activity> Activities;
  std::vector<std::string> FilteredOutActivities;
  std::map<std::string, std::vector<std::string>> UseCaseToActivity;
  std::vector<Rule> Rules;  // in the rule file's order
};

// The stage's results are the catalogue every later stage reads.
using Results = Catalogue;

// The stage: the catalogue from the sections of brevant.conf kept in the
// settings and from the parsed rule file (model-based rules ask modeldef_db).
errs::Result<Results> Load(db::Context& ctx);

}  // namespace catalogue
