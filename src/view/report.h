// A report as brevant-view holds it: the document's own types, read by the
// document's reader (document/report_json.h). The tool depends on the
// document only, not on the modules that compute it (and their database
// client).
#pragma once

#include "document/document.h"
#include "document/report_json.h"
#include "document/volume.h"

namespace view {

using document::Report;

}  // namespace view
