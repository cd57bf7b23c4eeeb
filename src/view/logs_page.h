// The data of the "Log sources" section (view/logs_template.h), for the
// report's page and the history's.
#pragma once

#include <kainjow/mustache.hpp>

#include "view/logs.h"

namespace view {

// Under "logs": the records not read, whether the sources were judged, the
// faulty sources in SourceRows' order, the collections missing and the
// others folded. `logs` null: no run record.
kainjow::mustache::data LogSourcesData(const LogSources* logs);

}  // namespace view
