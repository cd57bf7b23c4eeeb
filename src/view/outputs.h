// A report's two outputs besides the fix-first list (view/fix.h): the page
// and the terminal summary, each with the change since an earlier report
// when one is given.
#pragma once

#include <string>

#include "view/extras.h"
#include "view/report.h"
#include "view/trend.h"

namespace view {

// One self-contained HTML page: inline CSS and SVG, no script, nothing
// fetched. Every text from the report and the members files is escaped. It
// opens with what to fix first; with a members file it names the members
// who are not monitored (in <details>, up to 200 a group), and with the
// earlier report's too, those who went silent and came back.
std::string Page(const Report& report, const Trend* trend, const Extras& extras = {});

// The terminal summary, every line within 100 columns: what to fix first,
// then the figures; with the members files, each group's members not
// monitored and up to 10 names of those who went silent.
std::string Summary(const Report& report, const Trend* trend, const Extras& extras = {});

}  // namespace view
