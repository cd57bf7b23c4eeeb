// The configured populations of interest.
#include <fmt/format.h>

#include "settings/read.h"

namespace settings {

namespace {

// "SearchTerm": one text gives a list of it, anything else is read as a list.
std::vector<std::string> SearchTerms(const hocon::HoconValue& v) {
  if (v.IsString()) return {v.GetString()};
  return v.GetStringList();
}

errs::Result<PopulationOfInterest> readPopulation(const Source& src,
                                                       const hocon::HoconValue& element,
                                                       size_t index) {
  const std::string key = fmt::format("Customer.PopulationsOfInterest[{}]", index);
  auto obj = Read(src, key, [&] { return element.GetObject(); });
  if (!obj) return errs::Fail(obj.error());
  if (!*obj) {
    return errs::Fail(
        src.Fatal(labels::kLoadPopulationsOfInterest, "PopulationsOfInterest value was missing a Type and DisplayName."));
  }
  const hocon::HoconObject& o = **obj;
  auto read = Read(src, key, [&] {
    PopulationOfInterest p;
    if (auto* v = o.GetKey("SearchTerm")) p.SearchTerms = SearchTerms(*v);
    if (auto* v = o.GetKey("Items")) p.Items = v->GetStringList();
    if (auto* v = o.GetKey("Type")) p.Type = v->GetString();
    if (auto* v = o.GetKey("DisplayName")) p.DisplayName = v->GetString();
    return p;
  });
  if (!read) return read;
  if (!o.GetKey("Type")) {
    return errs::Fail(src.Fatal(labels::kLoadConfig, "Population of interest was missing a Type field"));
  }
  if (!o.GetKey("DisplayName")) {
    src.Warn(labels::kLoadConfig, "Population of interest was missing a DisplayName field");
  }
  return read;
}

}  // namespace

errs::Result<void> loadPopulationsOfInterest(Settings& conf,
                                                  const hocon::HoconObject& hCustomer,
                                                  const Source& src) {
  hocon::HoconValue* node = hCustomer.GetKey("PopulationsOfInterest");
  if (!node) {
    src.Warn(labels::kLoadPopulationsOfInterest, "PopulationsOfInterest section was missing.");
    return {};
  }
  // A value that is not a list has no elements.
  auto elements = Read(src, "Customer.PopulationsOfInterest", [&] { return node->GetArray(); });
  if (!elements) return errs::Fail(elements.error());
  std::vector<PopulationOfInterest> populations;
  const auto& list = elements->value_or(std::vector<hocon::HoconValue*>{});
  for (size_t i = 0; i < list.size(); ++i) {
    auto p = readPopulation(src, *list[i], i);
    if (!p) return errs::Fail(p.error());
    populations.push_back(std::move(*p));
  }
  conf.Customer.PopulationsOfInterest = std::move(populations);
  return {};
}

}  // namespace settings
