// The fixed report files of tests/view/reports, as JSON to change and as
// reports read back, and the parts of a page the tests look at.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "document/report_json.h"

namespace viewtest {

inline std::string ReportPath(const std::string& name) {
  return std::string(BREVANT_SOURCE_DIR) + "/tests/view/reports/" + name + ".json";
}

inline std::string MembersPath(const std::string& name) {
  return std::string(BREVANT_SOURCE_DIR) + "/tests/view/reports/" + name + ".members.csv";
}

inline nlohmann::json Fixture(const std::string& name) {
  std::ifstream in(ReportPath(name));
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

inline document::Report Read(const nlohmann::json& doc) {
  auto r = document::ParseReport(doc.dump());
  if (!r) ADD_FAILURE() << r.error();
  return r ? *r : document::Report{};
}

inline document::Report Load(const std::string& name) { return Read(Fixture(name)); }

// The part of a page from the section's start to the next section's.
inline std::string Section(const std::string& page, const std::string& id) {
  const size_t start = page.find("<section id=\"" + id + "\"");
  if (start == std::string::npos) return "";
  return page.substr(start, page.find("</section>", start) - start);
}

// Where each text first appears in `text`, in the order given: all found
// and in increasing order means they appear in that order.
inline void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const auto& p : parts) {
    const size_t found = text.find(p, at);
    ASSERT_NE(found, std::string::npos) << p << " missing or out of order in\n" << text;
    at = found + p.size();
  }
}

}  // namespace viewtest
