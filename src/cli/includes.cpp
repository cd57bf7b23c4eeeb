// Includes whose file depends on where brevant is started. The reader reads
// a relative include from the working directory; people write it beside the
// file that names it. The two agree only when brevant is started in that
// file's folder, as the service starts it: a check (or a run) by hand from
// anywhere else reads another file, or none.
#include <fmt/format.h>

#include <filesystem>
#include <set>

#include "cli/labels.h"
#include "cli/service.h"
#include "errs/errs.h"

namespace cli {

namespace fs = std::filesystem;

namespace {

// The include directives of a text, in order, as the reader's parser meets
// them: the handler hands back an empty text, so that only this text's own
// are seen. A text the reader refuses gives those before the refusal.
std::vector<std::string> Directives(const std::string& text) {
  std::vector<std::string> names;
  (void)hocon::ParseString(text, [&names](const std::string& name) -> hocon::Result<std::string> {
    names.push_back(name);
    return std::string();
  });
  return names;
}

// The line of the first directive naming `name` after line `after`, or 0
// when it is not written plainly (escapes in the name): only to point at it.
size_t LineOf(std::string_view text, const std::string& name, size_t after) {
  const std::string quoted = "\"" + name + "\"";
  size_t line = 1;
  for (size_t start = 0; start <= text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view l = text.substr(start, end - start);
    const size_t first = l.find_first_not_of(" \t");
    const bool comment = first != std::string_view::npos && (l[first] == '#' || l.substr(first, 2) == "//");
    const size_t at = l.find("include");
    if (line > after && !comment && at != std::string_view::npos && l.find(quoted, at) != std::string_view::npos)
      return line;
    start = end + 1;
  }
  return 0;
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool Same(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

class Walk {
 public:
  Walk(std::string workingDir, std::string serviceDir)
      : cwd_(std::move(workingDir)), service_(std::move(serviceDir)) {}

  void File(const std::string& path, const std::string& text, int depth) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    // A file coming round again is the reader's include loop.
    if (depth > 32 || !seen_.insert(ec ? fs::path(path) : canonical).second) return;
    size_t line = 0;
    for (const std::string& name : Directives(text)) {
      line = LineOf(text, name, line);
      const auto next = Directive(path, name, line);
      if (!next) continue;
      auto read = hocon::ReadFile(*next);
      if (read) File(*next, *read, depth + 1);
    }
  }

  std::vector<Finding> findings;

 private:
  // The finding of one directive, if any; the file the reader reads for it.
  std::optional<std::string> Directive(const std::string& file, const std::string& name, size_t line) {
    if (name.empty()) return std::nullopt;
    if (fs::path(name).is_absolute()) return IsFile(name) ? std::optional(name) : std::nullopt;
    const fs::path read = (fs::path(cwd_) / name).lexically_normal();
    const fs::path beside = (fs::path(file).parent_path() / name).lexically_normal();
    const bool here = IsFile(read), there = IsFile(beside);
    const std::string directive =
        fmt::format("include \"{}\"{}", name, line ? fmt::format(" (line {})", line) : "");
    const std::string started =
        fmt::format("the working directory, {}, where brevant was started", cwd_);
    if (!here && there) {
      Add(file, fmt::format("{} is read from {}, and there is no such file there: the run stops on "
                            "it. The file beside {} is {}: write include \"{}\", which reads the "
                            "same wherever brevant is started",
                            directive, started, file, beside.string(), beside.string()));
    } else if (here && !there) {
      Add(file, fmt::format("{} is read from {}: {}. Started elsewhere brevant finds no such file "
                            "(the service starts it in {}), as there is none beside {}: write "
                            "include \"{}\"",
                            directive, started, read.string(), service_, file, read.string()));
    } else if (here && there && !Same(read, beside)) {
      Add(file, fmt::format("{} reads {} from {}, not {} beside {}, which brevant started there "
                            "reads (the service starts it in {}): write the one meant as an "
                            "absolute path, such as include \"{}\"",
                            directive, read.string(), started, beside.string(), file, service_,
                            beside.string()));
    }
    return here ? std::optional(read.string()) : std::nullopt;
  }

  void Add(const std::string& file, const std::string& text) {
    findings.push_back({file, "", errs::GetWarning(labels::kCheckIncludes, text).text, Verdict::Warn});
  }

  std::string cwd_, service_;
  std::set<fs::path> seen_;
};

}  // namespace

std::vector<Finding> IncludeFindings(const std::string& file, const std::string& text,
                                     const std::string& workingDir, const std::string& serviceDir) {
  Walk walk(workingDir, serviceDir);
  walk.File(file, text, 0);
  return std::move(walk.findings);
}

std::vector<Finding> IncludeFindingsHere(const std::string& file, const std::string* text) {
  std::optional<std::string> read;
  if (!text) {
    auto again = hocon::ReadFile(file);
    if (!again) return {};
    text = &read.emplace(std::move(*again));
  }
  const std::string cwd = WorkingDirectory();
  if (cwd.empty()) return {};
  // The service starts brevant in the configuration folder (WorkingDirectory=).
  return IncludeFindings(file, *text, cwd, fs::path(file).parent_path().string());
}

}  // namespace cli
