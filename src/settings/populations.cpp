// The configured populations of interest.
#include <fmt/format.h>

#include "settings/read.h"

namespace settings {

namespace {

// "SearchTerm": one text gives a list of it, anything else is read as a list.
hocon::Result<std::vector<std::string>> SearchTerms(const hocon::HoconValue& v) {
  // IsString can itself fail, for example on a value the reader cannot resolve. A single text "x"
  // becomes {"x"}, and anything else must read as a list of text.
  auto isText = v.IsString();
  if (!isText) return isText.error();
  if (!*isText) return v.GetStringList();
  auto text = v.GetString();
  if (!text) return text.error();
  return std::vector<std::string>{*text};
}

// The fields a population has, read in turn; the first the reader refuses
// fails them all.
hocon::Result<PopulationOfInterest> populationFields(const hocon::HoconObject& o) {
  PopulationOfInterest p;
  // The pointer comparison chooses the single-or-list reader only for SearchTerm. An absent key
  // gives an empty list.
  for (auto [key, into] : {std::pair{"SearchTerm", &p.SearchTerms}, std::pair{"Items", &p.Items}}) {
    const hocon::HoconValue* v = o.GetKey(key);
    auto list = v ? (into == &p.SearchTerms ? SearchTerms(*v) : v->GetStringList()) : std::vector<std::string>{};
    if (!list) return list.error();
    *into = std::move(*list);
  }
  for (auto [key, into] : {std::pair{"Type", &p.Type}, std::pair{"DisplayName", &p.DisplayName}}) {
    const hocon::HoconValue* v = o.GetKey(key);
    // An absent Type or DisplayName gives an empty string here; whether it is required is decided
    // by the caller.
    auto text = v ? v->GetString() : std::string();
    if (!text) return text.error();
    *into = std::move(*text);
  }
  return p;
}

errs::Result<PopulationOfInterest> readPopulation(const Source& src,
                                                       const hocon::HoconValue& element,
                                                       size_t index) {
  // The index puts the element in the message, for example "Customer.PopulationsOfInterest[2]".
  const std::string key = fmt::format("Customer.PopulationsOfInterest[{}]", index);
  auto obj = Read(src, key, [&] { return element.GetObject(); });
  if (!obj) return errs::Fail(obj.error());
  if (!*obj) {
    return errs::Fail(
        src.Fatal(labels::kLoadPopulationsOfInterest, "PopulationsOfInterest value was missing a Type and DisplayName."));
  }
  const hocon::HoconObject& o = **obj;
  // A field that is present but of the wrong type is fatal here, before the required-field checks
  // below.
  auto read = Read(src, key, [&] { return populationFields(o); });
  if (!read) return read;
  // Type is required and its absence is fatal. DisplayName only warns, so a population can keep an
  // empty DisplayName.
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
  const hocon::HoconValue* node = hCustomer.GetKey("PopulationsOfInterest");
  if (!node) {
    // The populations already in conf are left untouched.
    src.Warn(labels::kLoadPopulationsOfInterest, "PopulationsOfInterest section was missing.");
    return {};
  }
  // A value that is not a list has no elements.
  auto elements = Read(src, "Customer.PopulationsOfInterest", [&] { return node->GetArray(); });
  if (!elements) return errs::Fail(elements.error());
  std::vector<PopulationOfInterest> populations;
  // A value that is not a list reads as empty, which still replaces the configured populations
  // with none.
  const hocon::List& list = *elements ? **elements : hocon::List();
  for (size_t i = 0; i < list.size(); ++i) {
    auto p = readPopulation(src, *list[i], i);
    // The first bad element stops the load. conf is assigned only after every element has been
    // read, so it is not left half-filled.
    if (!p) return errs::Fail(p.error());
    populations.push_back(std::move(*p));
  }
  conf.Customer.PopulationsOfInterest = std::move(populations);
  return {};
}

}  // namespace settings
