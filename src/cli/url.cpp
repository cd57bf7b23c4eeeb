// Where the run's database URL comes from, and the servers it names. The
// reader decides which definition of MongoUrl counts (a later one wins, an
// optional substitution of a variable that is not set leaves the earlier
// one), so the deciding line is found by asking the reader: the text is read
// again without the lines that mention the key, one more each time.
#include <fmt/format.h>
#include <re2/re2.h>

#include <cstdlib>

#include "cli/service.h"
#include "db/db.h"

namespace cli {

namespace {

constexpr const char* kKey = "Environment.MongoUrl";

std::optional<std::string> UrlOf(const hocon::Config& tree) {
  auto node = tree.GetNode(kKey);
  if (!node || !*node) return std::nullopt;
  auto text = (*node)->GetString();
  if (!text) return std::nullopt;
  return *text;
}

struct Line {
  size_t number;
  size_t start, size;
};

// The lines that mention the key outside a comment line.
std::vector<Line> KeyLines(std::string_view text) {
  std::vector<Line> out;
  size_t number = 1;
  for (size_t start = 0; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    const size_t first = l.find_first_not_of(" \t");
    const bool comment = first != std::string_view::npos && (l[first] == '#' || l.substr(first, 2) == "//");
    if (!comment && l.find("MongoUrl") != std::string_view::npos) out.push_back({number, start, end - start});
    start = end + 1;
  }
  return out;
}

// The names a line substitutes: "${?BREVANT_MONGO_URL}" gives BREVANT_MONGO_URL.
std::vector<std::string> Substituted(std::string_view line) {
  static const RE2 kSubstitution(R"(\$\{\??\s*([^}\s]+)\s*\})");
  std::vector<std::string> names;
  re2::StringPiece rest(line.data(), line.size());
  std::string name;
  while (RE2::FindAndConsume(&rest, kSubstitution, &name)) names.push_back(name);
  return names;
}

// A name the reader takes from the environment: no path of the document.
bool FromEnvironment(const hocon::Config& tree, const std::string& name) {
  auto node = tree.GetNode(name);
  return node && !*node;
}

}  // namespace

UrlOrigin FindUrlOrigin(const std::string& text, const hocon::Config& tree) {
  UrlOrigin origin;
  const std::optional<std::string> url = UrlOf(tree);
  origin.set = url.has_value();
  const std::vector<Line> lines = KeyLines(text);
  for (const Line& line : lines) {
    const std::string_view written = std::string_view(text).substr(line.start, line.size);
    for (const std::string& name : Substituted(written)) {
      if (FromEnvironment(tree, name) && !std::getenv(name.c_str())) origin.unset.emplace_back(line.number, name);
    }
  }
  // The lines taken away one by one, first to last: the one whose removal
  // changes the value decides it (a later line that says the same decides
  // then, as the reader would have it).
  std::string without = text;
  for (const Line& line : lines) {
    without.replace(line.start, line.size, std::string(line.size, ' '));
    auto tree2 = hocon::ParseString(without);
    if (tree2 && UrlOf(*tree2) == url) continue;
    origin.line = line.number;
    for (const std::string& name : Substituted(std::string_view(text).substr(line.start, line.size))) {
      const char* env = std::getenv(name.c_str());
      if (url && env && *url == env && FromEnvironment(tree, name)) origin.variable = name;
    }
    break;
  }
  return origin;
}

std::string OriginText(const UrlOrigin& origin, const std::string& file) {
  std::string out;
  if (!origin.set) out = fmt::format("the default: {} sets no MongoUrl", file);
  else if (!origin.variable.empty())
    out = fmt::format("the environment variable {}, read on line {} of {}", origin.variable, origin.line, file);
  else if (origin.line) out = fmt::format("line {} of {}", origin.line, file);
  else out = fmt::format("{} or a file it includes", file);
  for (const auto& [line, name] : origin.unset) {
    if (line == origin.line) out += fmt::format(", which reads the environment variable {}, not set here", name);
    else out += fmt::format("; line {} reads the environment variable {}, which is not set here", line, name);
  }
  return out;
}

std::string ServersText(const std::string& url) {
  auto servers = db::ServerAddresses(url);
  if (!servers) return "";
  return fmt::format("{}", fmt::join(*servers, ", "));
}

}  // namespace cli
