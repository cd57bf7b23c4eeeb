// Keys of brevant.conf that the run does not read, and the nearest one it does.
#include <fmt/format.h>

#include <algorithm>

#include "cli/labels.h"
#include "cli/mistakes.h"
#include "settings/keys.h"

namespace cli {

namespace {

// Folds only ASCII A to Z, so other bytes, including those of non-ASCII names, still have to match
// exactly.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Insertions, deletions, substitutions and swaps of neighbours that turn `a`
// into `b`.
size_t Distance(const std::string& a, const std::string& b) {
  // d[i][j] holds the edits that turn the first i characters of a into the first j of b; row and
  // column zero count pure deletions and insertions.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // Two neighbours written the other way round count as one edit, not two: "Form" to "From"
      // gives 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// "A", "A and B", "A, B and C".
std::string Listed(const std::vector<std::string_view>& names) {
  // Three names give "A", then ", B", then " and C"; one name gets no separator, and none gives
  // "".
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

bool IsOneOf(std::string_view key, const std::vector<std::string_view>& names) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

// An object of a fixed section, at its path.
struct Section {
  std::string path;
  const hocon::HoconObject* object;
};

// The objects that `keys.section` stands for in the tree: the section, or
// each element of a list.
hocon::Result<std::vector<Section>> Sections(const hocon::Config& tree, std::string_view section) {
  std::vector<Section> out;
  // A trailing "[]" stands for each element of the list at that path; an empty path stands for the
  // tree's root.
  const bool each = section.ends_with("[]");
  const std::string path(each ? section.substr(0, section.size() - 2) : section);
  auto node = path.empty() ? hocon::Result<const hocon::HoconValue*>(tree.Root()) : tree.GetNode(path);
  if (!node) return node.error();
  // A section that is not written yields no objects, so nothing is reported for it; a value the
  // reader refuses is passed back as its error.
  if (!*node) return out;
  if (!each) {
    auto obj = (*node)->GetObject();
    if (!obj) return obj.error();
    if (*obj) out.push_back({path, *obj});
    return out;
  }
  auto object = (*node)->IsObject();
  // A list section written as an object or a string yields no objects rather than an error.
  if (!object || *object) return object ? hocon::Result<std::vector<Section>>(out) : object.error();
  auto text = (*node)->IsString();
  if (!text || *text) return text ? hocon::Result<std::vector<Section>>(out) : text.error();
  auto list = (*node)->GetArray();
  if (!list) return list.error();
  // A list with no value runs the loop over no elements; an element with no value is skipped, and
  // the others get paths such as "Customer.PopulationsOfInterest[2]".
  const hocon::List& elements = *list ? **list : hocon::kNoElements;
  for (size_t i = 0; i < elements.size(); ++i) {
    auto obj = elements[i] ? elements[i]->GetObject() : hocon::Result<const hocon::HoconObject*>(nullptr);
    if (!obj) return obj.error();
    if (*obj) out.push_back({fmt::format("{}[{}]", path, i), *obj});
  }
  return out;
}

std::string Advice(std::string_view key, const std::vector<std::string_view>& known,
                   std::string_view what) {
  // With no near name the finding lists every known name; with a near name that differs only in
  // letter case it says that case counts.
  std::string near = Nearest(key, known);
  if (near.empty()) return fmt::format("the {} it reads there are {}", what, Listed(known));
  if (Lower(near) == Lower(key)) return fmt::format("did you mean {}? Letter case counts", near);
  return fmt::format("did you mean {}?", near);
}

hocon::Result<std::optional<PopulationName>> PopulationOf(const hocon::Config& tree, const Section& s) {
  const std::string_view list = "Customer.PopulationsOfInterest[";
  // Only elements of the populations list get a population name; every other section gets an empty
  // one.
  if (!s.path.starts_with(list)) return std::optional<PopulationName>();
  PopulationName p;
  // The index comes from the text after the bracket: "...[3]" gives 3, since the conversion stops
  // at "]".
  p.index = std::stoul(s.path.substr(list.size()));
  auto all = tree.GetNode("Customer.PopulationsOfInterest");
  auto elements = all ? (*all)->GetArray() : all.error();
  if (!elements) return elements.error();
  p.count = *elements ? (*elements)->size() : 0;
  // DisplayName may be missing, and then the name keeps its default.
  if (const hocon::HoconValue* name = s.object->GetKey("DisplayName")) {
    auto text = name->GetString();
    if (!text) return text.error();
    p.displayName = *text;
  }
  return std::optional<PopulationName>(std::move(p));
}

hocon::Result<std::vector<Finding>> Unknown(const std::string& file, const hocon::Config& tree) {
  std::vector<Finding> out;
  for (const settings::SectionKeys& fixed : settings::kSectionKeys) {
    auto sections = Sections(tree, fixed.section);
    if (!sections) return sections.error();
    for (const Section& s : *sections) {
      for (std::string_view key : s.object->GetKeys()) {
        if (IsOneOf(key, fixed.keys)) continue;
        // Inside a section, a key that has the name of a top-level section is not reported.
        if (!s.path.empty() && IsOneOf(key, settings::TopLevelSections())) continue;
        std::string text =
            s.path.empty()
                ? fmt::format("{} is not a section brevant reads, so nothing in it is used; {}",
                              key, Advice(key, fixed.keys, "sections"))
                : fmt::format("{} is not a key brevant reads in {}, so it is left out; {}", key,
                              s.path, Advice(key, fixed.keys, "keys"));
        // A root key's place is the key alone; a nested key's is its section path joined to it,
        // such as "Scope.Form".
        Finding f{file, s.path.empty() ? std::string(key) : s.path + "." + std::string(key),
                  errs::GetWarning(labels::kCheckKeys, text).text, Verdict::Warn};
        auto p = PopulationOf(tree, s);
        if (!p) return p.error();
        if (*p) NamePopulation(f, **p);
        out.push_back(std::move(f));
      }
    }
  }
  return out;
}

}  // namespace

// Only a near candidate can win, and a later one must be strictly closer, so on a tie the first in
// `names` stays.
std::string Nearest(std::string_view name, const std::vector<std::string_view>& names) {
  const std::string lower = Lower(name);
  std::string_view best;
  size_t bestDistance = 0;
  for (std::string_view candidate : names) {
    const std::string c = Lower(candidate);
    size_t d = Distance(lower, c);
    // A slip of a key or two, more in a longer name; or a name cut short.
    bool near = d <= std::max<size_t>(1, c.size() / 4) ||
                (std::min(c.size(), lower.size()) >= 4 &&
                 (c.starts_with(lower) || lower.starts_with(c)));
    if (near && (best.empty() || d < bestDistance)) best = candidate, bestDistance = d;
  }
  return std::string(best);
}

std::vector<Finding> UnknownKeys(const std::string& file, const hocon::Config& tree) {
  // A value the reader refuses is the loader's finding already.
  auto found = Unknown(file, tree);
  // One error anywhere in the pass drops every key finding, including those gathered before it.
  return found ? *found : std::vector<Finding>{};
}

}  // namespace cli
