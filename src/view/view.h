// brevant-view's two outputs: the page and the terminal summary of a report,
// each with the change since an earlier report when one is given.
#pragma once

#include <string>

#include "view/fix.h"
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

// "Compared with the report for Feb 04, 2024 – Mar 05, 2024." and, when the
// customers differ, whose it was.
std::string ComparedText(const Trend& trend, const Report& now);

// What the relation of the two windows means for the figures ("" when the
// earlier window simply comes before this one).
std::string RelationText(const Trend& trend);

// Names in reading order: letter case aside ("branch offices" between
// "Admins" and "Contractors"), then as written.
bool NameBefore(const std::string& a, const std::string& b);

// Use cases in the order the page and summary give them: weakest coverage
// first, then by name.
std::vector<const document::RiskStat*> WeakestFirst(const Report& report);

// How many of a use case's activities were observed.
size_t Observed(const document::RiskStat& r);
// A use case with no observed activity; a population with members but none
// monitored (its row is marked).
bool IsGap(const document::RiskStat& r);
bool IsGap(const document::PopulationOfInterest& p);

}  // namespace view
