// Reading the catalogue's sections of the run configuration file and the
// rules of the parsed rule file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/use_cases.h"
#include "errs/errs.h"
#include "hocon/hocon.h"
#include "logging/logger.h"

namespace catalogue {

// UseCases, UseCaseRules, Activities and FilteredOutActivities from the run
// configuration `conf` read from `file`. A missing section is a warning and
// counts as empty; one of the wrong kind, or an activity without "Name" or
// "Events", is the returned fatal message; a value the reader refuses is the
// error that aborts the run (errs::Abort with the reader's reason).
errs::Result<Results> readCatalogue(const hocon::Config& conf, const std::string& file,
                                    logging::Logger& log);

// The rules of the parsed rule file at `path`, in file order; nullopt (after
// the warning) when the file cannot be opened or has no "Rules" object. A
// file the reader refuses is the error that aborts the run.
errs::Result<std::optional<std::vector<CustomRule>>> readCustomRules(const std::string& path,
                                                                     logging::Logger& log);

// The whole catalogue from the run configuration `conf` (read from `file`) and
// the parsed rule file at `rulesFile`, model-based rules asking `getModel`:
// the stage with its own paths and modeldef_db.
errs::Result<Results> loadCatalogue(const hocon::Config& conf, const std::string& file,
                                    const std::string& rulesFile, const ModelLookup& getModel,
                                    logging::Logger& log);

}  // namespace catalogue
