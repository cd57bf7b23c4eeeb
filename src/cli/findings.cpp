#include "cli/findings.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace cli {

namespace {

// A message of the loaders, and the path inside the file it is about (with
// \1 and \2 for the pattern's groups). The first pattern that matches wins.
struct Pointer {
  std::unique_ptr<RE2> pattern;
  std::string path;
};

std::vector<Pointer> MakePointers() {
  const std::pair<const char*, const char*> table[] = {
      // Any loader reading a value it cannot convert, or a section of the wrong kind.
      {R"(Could not read (\S+) in )", R"(\1)"},
      {R"( - (\S+) in \S+ is not (?:an object|a list))", R"(\1)"},
      {R"( - (\S+) in \S+ has no (\w+))", R"(\1.\2)"},
      {R"( - (\S+) was not found in )", R"(\1)"},
      // The run configuration.
      {R"(Customer section missing)", "Customer"},
      {R"(Customer missing a CustomerName)", "Customer.CustomerName"},
      {R"((?i)PopulationsOfInterest |Population of interest|POI type)",
       "Customer.PopulationsOfInterest"},
      {R"(Scope missing from)", "Scope"},
      {R"(Scope missing (From|To) value)", R"(Scope.\1)"},
      {R"(Could not parse to date)", "Scope.To"},
      {R"(Could not parse from date|From date is not)", "Scope.From"},
      {R"(Environment missing (?:from|values))", "Environment"},
      {R"(Environment missing an? (\w+) (?:section|parameter))", R"(Environment.\1)"},
      {R"((InLimit|MongoUrl) parameter)", R"(Environment.\1)"},
      {R"(Environment missing a Log section|Log missing any values)", "Environment.Log"},
      {R"(Log missing a (\w+) option)", R"(Environment.Log.\1)"},
      {R"(ds\.(?:init|loadAvailableDBs))", "Environment.MongoUrl"},
      // The rule file.
      {R"(Could not get Rules from)", "Rules"},
      {R"((RuleCategory|Model|RuleExpression) for rule (.+) was nil)", R"(Rules.\2.\1)"},
      {R"(Model .+ for rule (.+) was not found in db)", R"(Rules.\1.Model)"},
      {R"(Rule for (.+) was nil)", R"(Rules.\1)"},
      // The event-builder files and the parser sizes.
      {R"(Event definition (\S+) is not an object)", R"(event-builder.events.\1)"},
      {R"(Event definition (\S+) has no output-type)", R"(event-builder.events.\1.output-type)"},
      {R"(Expression was nil for event|No custom events)", "event-builder.events"},
      {R"(The size of parser (\S+) in )", R"(ParserSize.\1)"},
      {R"(has no ParserSize entries)", "ParserSize"},
  };
  std::vector<Pointer> out;
  for (const auto& [pattern, path] : table) out.push_back({std::make_unique<RE2>(pattern), path});
  return out;
}

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::Stop: return "stop";
    case Verdict::Warn: return "warn";
    case Verdict::NotChecked: return "not checked";
  }
  return "?";
}

}  // namespace

std::string Where(std::string_view message) {
  static const std::vector<Pointer> pointers = MakePointers();
  std::string out;
  for (const Pointer& p : pointers) {
    if (RE2::Extract(re2::StringPiece(message.data(), message.size()), *p.pattern, p.path, &out))
      return out;
  }
  return "";
}

std::string FormatFinding(const Finding& f) {
  std::string where = f.where.empty() ? "-" : f.where;
  // A reader's message (or a name with blanks) in parentheses, so that the
  // line still reads as file, place, message.
  if (where.find(' ') != std::string::npos) where = "(" + where + ")";
  return fmt::format("{}: {}: {} [{}]", f.file, where, f.what, VerdictName(f.verdict));
}

std::string Summary(const std::vector<Finding>& findings) {
  auto count = [&](Verdict v) {
    return std::count_if(findings.begin(), findings.end(),
                         [v](const Finding& f) { return f.verdict == v; });
  };
  return fmt::format("{} stop, {} warn, {} not checked: the run would {}", count(Verdict::Stop),
                     count(Verdict::Warn), count(Verdict::NotChecked),
                     ExitStatus(findings) ? "stop" : "go through");
}

int ExitStatus(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.verdict == Verdict::Stop; })
             ? 1
             : 0;
}

}  // namespace cli
