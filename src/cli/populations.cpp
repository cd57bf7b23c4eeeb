// Findings about a configured population name it: its place in the list and
// its display name.
#include <fmt/format.h>

#include "cli/mistakes.h"

namespace cli {

namespace {

// The list's path in the tree, and also the prefix that a finding's `where` must start with for
// the finding to be about a population.
constexpr std::string_view kList = "Customer.PopulationsOfInterest";

// What the loader looks at in one element of the list.
struct Element {
  bool object = false;
  bool type = false;
  bool displayName = false;
  std::string name;
};

// Reads each element of the list as the loader sees it. A list that is absent gives no elements.
// Any error from the reader (node, array, object or name) is returned instead, and
// NameLoaderPopulations then names nothing.
hocon::Result<std::vector<Element>> Elements(const hocon::Config& tree) {
  std::vector<Element> out;
  auto node = tree.GetNode(std::string(kList));
  if (!node || !*node) return node ? hocon::Result<std::vector<Element>>(out) : node.error();
  auto list = (*node)->GetArray();
  if (!list) return list.error();
  // A null array gives nothing to iterate, and a null element counts as "not an object", so the
  // loader's stop still lands on it.
  for (const hocon::HoconValue* v : *list ? **list : hocon::kNoElements) {
    Element e;
    auto obj = v ? v->GetObject() : hocon::Result<const hocon::HoconObject*>(nullptr);
    if (!obj) return obj.error();
    if (*obj) {
      e.object = true;
      e.type = (*obj)->GetKey("Type") != nullptr;
      const hocon::HoconValue* name = (*obj)->GetKey("DisplayName");
      e.displayName = name != nullptr;
      // A name the reader refuses is the loader's stop; the place still names it.
      auto text = name ? name->IsString() : hocon::Result<bool>(false);
      auto read = text && *text ? name->GetString() : hocon::Result<std::string>(std::string());
      if (!text || !read) return text ? read.error() : text.error();
      e.name = *read;
    }
    out.push_back(std::move(e));
  }
  return out;
}

// The element a loader's finding is about, if any.
std::optional<size_t> About(const Finding& f, const std::vector<Element>& elements,
                            size_t& nextWithoutName) {
  // A finding that already gives an element's place is taken at its word: for
  // "Customer.PopulationsOfInterest[2].Type", stoul reads the digits up to "]" and gives 2.
  if (f.where.starts_with(std::string(kList) + "[")) return std::stoul(f.where.substr(kList.size() + 1));
  auto first = [&](size_t from, auto pred) -> std::optional<size_t> {
    for (size_t i = from; i < elements.size(); ++i)
      if (pred(elements[i])) return i;
    return std::nullopt;
  };
  // The loader warns once per unnamed element, in order, so each warning takes the next element
  // with a Type but no DisplayName. For elements 0 (unnamed), 1 (named) and 2 (unnamed), the first
  // warning goes to 0, and the search then restarts at 1 and finds 2.
  if (f.what.find("missing a DisplayName field") != std::string::npos) {
    auto i = first(nextWithoutName, [](const Element& e) { return e.object && e.type && !e.displayName; });
    if (i) nextWithoutName = *i + 1;
    return i;
  }
  // A stop without a place is the first element the loader could not take.
  if (f.verdict == Verdict::Stop) return first(0, [](const Element& e) { return !e.object || !e.type; });
  return std::nullopt;
}

}  // namespace

// A `where` already inside the element, such as "...[1].Type", is kept. Otherwise it is replaced.
// Index 1 of 3 named Gold appends " (population 2 of 3, "Gold")".
void NamePopulation(Finding& f, const PopulationName& p) {
  const std::string at = fmt::format("{}[{}]", kList, p.index);
  if (!f.where.starts_with(at)) f.where = at;
  f.what += p.displayName.empty()
                ? fmt::format(" (population {} of {}, without a DisplayName)", p.index + 1, p.count)
                : fmt::format(" (population {} of {}, \"{}\")", p.index + 1, p.count, p.displayName);
}

void NameLoaderPopulations(std::span<Finding> findings, const hocon::Config& tree) {
  auto elements = Elements(tree);
  if (!elements) return;
  size_t nextWithoutName = 0;
  for (Finding& f : findings) {
    if (!f.where.starts_with(kList)) continue;
    // A place read from `where` may lie past the list, so the bound is checked before indexing.
    if (auto i = About(f, *elements, nextWithoutName); i && *i < elements->size())
      NamePopulation(f, {*i, elements->size(), (*elements)[*i].name});
  }
}

}  // namespace cli
