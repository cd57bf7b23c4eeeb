// The use-case catalogue: which activities (event types) and which rules make
// each use case, read from brevant.conf's UseCases and Activities and the
// product's rule file, with model-based rules looked up in modeldef_db. Made
// by the catalogue stage; every later stage measures the window against it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "db/context.h"
#include "errs/errs.h"

namespace catalogue {

struct Activity {
  std::string Name;
  std::vector<std::string> Events;
};

struct Catalogue {
  std::map<std::string, std::vector<std::string>> UseCases;
  std::map<std::string, std::vector<std::string>> UseCaseRules;
  std::vector<Activity> Activities;
  std::vector<std::string> FilteredOutActivities;
  std::map<std::string, std::vector<std::string>> UseCaseToActivity;
};

// The stage's results are the catalogue every later stage reads.
using Results = Catalogue;

// The stage: the catalogue from the sections of brevant.conf kept in the
// settings and from the parsed rule file (model-based rules ask modeldef_db).
errs::Result<Results> Load(db::Context& ctx);

}  // namespace catalogue
