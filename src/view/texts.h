// Texts and orders that the page, the summary, the fix-first list and the
// history share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sources/sources.h"
#include "view/report.h"
#include "view/trend.h"

namespace view {

// "Compared with the report for Feb 04, 2024 – Mar 05, 2024." and, when the
// customers differ, whose it was.
std::string ComparedText(const Trend& trend, const Report& now);

// What the relation of the two windows means for the figures ("" when the
// earlier window simply comes before this one).
std::string RelationText(const Trend& trend);

// The earlier window as the page says it: "Feb 04, 2024 – Mar 05, 2024".
std::string EarlierWindow(const Trend& trend);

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

// "Finance Team (users)"; a population without a name is "(no name)".
std::string PopulationLabel(const std::string& name, const std::string& type);

// "3 names" and "1 name".
using sources::CountOf;

}  // namespace view
