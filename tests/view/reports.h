// The fixed report files of tests/view/reports, as JSON to change and as
// reports read back.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "view/report.h"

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

inline view::Report Read(const nlohmann::json& doc) {
  auto r = view::Parse(doc.dump());
  if (!r) ADD_FAILURE() << r.error();
  return r ? *r : view::Report{};
}

inline view::Report Load(const std::string& name) { return Read(Fixture(name)); }

}  // namespace viewtest
