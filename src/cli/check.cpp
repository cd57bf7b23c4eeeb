// The configuration check: the run's own loaders, stage by stage, with their
// messages turned into findings instead of log lines.
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>

#include "catalogue/catalogue.h"
#include "catalogue/read.h"
#include "cli/check.h"
#include "cli/cli.h"
#include "cli/labels.h"
#include "cli/service.h"
#include "db/db.h"
#include "logging/logger.h"
#include "scope/scope.h"
#include "settings/settings.h"
#include "stages/populations/populations.h"
#include "stages/volume/volume.h"

namespace cli {

Collector::Collector(settings::Files files) : files_(std::move(files)) {
  log_.SetOutputs({});
  log_.SetLevel(logging::Level::Debug);
  log_.Listen([this](logging::Level level, std::string_view text) { OnLine(level, text); });
}

void Collector::Stage(const std::string& file) { current_ = file; }

std::string Collector::Named(std::string_view text) const {
  const std::string* first = nullptr;
  size_t at = std::string_view::npos;
  for (const std::string* f : {&files_.conf, &files_.rules, &files_.eventBuilderDefault,
                               &files_.eventBuilder, &files_.parserSizes}) {
    size_t pos = text.find(*f);
    if (pos != std::string_view::npos && pos < at) at = pos, first = f;
  }
  return first ? *first : "";
}

void Collector::OnLine(logging::Level level, std::string_view text) {
  std::string named = Named(text);
  if (level <= logging::Level::Warning) {
    Verdict v = level == logging::Level::Warning ? Verdict::Warn : Verdict::Stop;
    Finding f{named.empty() ? current_ : named, Where(text), std::string(text), v};
    if (population_) NamePopulation(f, *population_);
    Add(std::move(f));
  } else if (!named.empty()) {
    // Progress lines name the file a step goes on to read.
    current_ = named;
  }
}

void Collector::Add(Finding f) { findings_.push_back(std::move(f)); }

void Collector::Stop(const std::string& text) {
  std::string named = Named(text);
  Add({named.empty() ? current_ : named, Where(text), text, Verdict::Stop});
}

void Collector::Aborted(const std::string& readerMessage) {
  std::string named = Named(readerMessage);
  Add({named.empty() ? current_ : named, readerMessage, "panic: " + readerMessage, Verdict::Stop});
}

void Collector::NotChecked(const std::string& file, const std::string& why) {
  Add({file, "", why, Verdict::NotChecked});
}

std::optional<Finding> LogFileFinding(const settings::Settings& conf) {
  if (!conf.Environment.Log.SaveLogToFile) return std::nullopt;
  const std::string& path = conf.Environment.Log.LogFile;
  // The run opens the file for reading and appending, creating it; the check
  // only asks whether it could, and leaves the file alone.
  int ok = ::access(path.c_str(), F_OK) == 0 ? ::access(path.c_str(), R_OK | W_OK) : [&] {
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK);
  }();
  if (ok == 0) return std::nullopt;
  std::string why = std::strerror(errno);
  return Finding{path, "", fmt::format("error opening log file: open {}: {}", path, why),
                 Verdict::Stop};
}

std::optional<Finding> PasswordFinding(const std::string& file, const std::string& fileText,
                                       unsigned mode, const std::string& url) {
  std::string userInfo = db::UserInfo(url);
  size_t colon = userInfo.find(':');
  if (colon == std::string::npos || colon + 1 == userInfo.size()) return std::nullopt;
  // Written in the file, not brought in from the environment.
  if (fileText.find(userInfo + "@") == std::string::npos) return std::nullopt;
  if ((mode & (S_IRGRP | S_IROTH)) == 0) return std::nullopt;
  return Finding{
      file, "Environment.MongoUrl",
      errs::GetWarning(labels::kCheckPassword,
                       "MongoUrl carries a password and the file is readable by its group or "
                       "others. Write MongoUrl = ${BREVANT_MONGO_URL} and set BREVANT_MONGO_URL "
                       "in the scheduler's environment")
          .text,
      Verdict::Warn};
}

std::string Scrubbed(const std::string& line, const std::string& url) {
  return db::ScrubUserInfo(line, db::UserInfo(url));
}

namespace {

// What the run passes over in silence in the file's text and tree.
void CheckDocument(Collector& c, const std::string& text, const hocon::Config& tree) {
  const std::string& file = c.files().conf;
  for (Finding& f : TextFindings(file, text)) c.Add(std::move(f));
  for (Finding& f : UnknownKeys(file, tree)) c.Add(std::move(f));
  // The catalogue as configured, before the rule file adds to it; its own
  // messages are the catalogue stage's, which the check meets with the database.
  logging::Logger quiet;
  quiet.SetOutputs({});
  auto configured = catalogue::readCatalogue(tree, file, quiet);
  if (!configured) return;
  for (Finding& f : UseCaseEventFindings(file, *configured)) c.Add(std::move(f));
}

}  // namespace

std::optional<Checked> CheckConfig(Collector& c) {
  const std::string& file = c.files().conf;
  c.Stage(file);
  auto document = settings::ReadDocument(file);
  for (Finding& f : IncludeFindingsHere(file, document ? &document->text : nullptr)) c.Add(std::move(f));
  if (!document) {
    const std::string& why = document.error().text;
    if (auto failure = settings::ReadFailure(file, document.error()))
      c.Add({file, why, failure->text, Verdict::Warn});
    c.Add({file, why, settings::LoadFailure().text, Verdict::Stop});
    return std::nullopt;
  }
  std::string text = document->text;
  hocon::Config tree = document->tree;
  const size_t first = c.findings().size();
  auto conf = settings::FromDocument(std::move(*document), c.files(), c.log());
  if (!conf) c.Add({file, Where(conf.error().text), conf.error().text, Verdict::Stop});
  NameLoaderPopulations(c.Since(first), tree);
  CheckDocument(c, text, tree);
  if (!conf) return std::nullopt;
  return Checked{std::move(*conf), std::move(text)};
}

namespace {

void CheckPassword(Collector& c, const Checked& checked) {
  const std::string& file = c.files().conf;
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) return;
  if (auto f = PasswordFinding(file, checked.text, st.st_mode, checked.conf.Environment.MongoUrl))
    c.Add(*f);
}

// The window; none when it cannot be fixed.
std::optional<scope::Window> CheckScope(Collector& c, const settings::Settings& conf) {
  c.Stage(c.files().conf);
  const scope::Instant now = scope::Now();
  auto w = scope::Load(conf.Scope, c.log());
  if (!w) c.Stop(w.error().text);
  if (auto f = FutureWindowFinding(c.files().conf, conf.Scope, now)) c.Add(std::move(*f));
  if (w) return *w;
  return std::nullopt;
}

// A window longer than the data, where the database's day-named collections
// tell. A listing that fails tells nothing here; the run meets it in the
// data stages.
void CheckKeptData(Collector& c, db::Context& ctx) {
  auto first = db::FirstKeptDay(ctx);
  if (!first || !*first) return;
  if (auto f = KeptDataFinding(c.files().conf, ctx.window, **first)) c.Add(std::move(*f));
}

// Whether the rule file, read as the run reads it, parses.
bool RulesParse(const std::string& path) {
  auto read = settings::ReadProductFile(path);
  // A missing file is a warning of its own.
  return read || read.error().kind != errs::Kind::Abort;
}

void CheckCatalogue(Collector& c, db::Context& ctx) {
  c.Stage(c.files().rules);
  auto r = catalogue::Load(ctx);
  if (r) return;
  if (r.error().kind != errs::Kind::Abort) return c.Stop(r.error().text);
  // The stage reads the use cases of the run configuration before the rule
  // file; the reader's message names neither.
  if (RulesParse(c.files().rules)) c.Stage(c.files().conf);
  c.Aborted(r.error().text);
}

void CheckVolumeFiles(Collector& c, const settings::Settings& conf) {
  c.Stage(c.files().eventBuilderDefault);
  const std::map<std::string, catalogue::ObservedActivity> none;
  auto r = stages::volume::Load(conf, c.log(), none);
  if (!r && r.error().kind == errs::Kind::Abort) c.Aborted(r.error().text);
  else if (!r) c.Stop(r.error().text);
}

// What was checked; its URL is the one the run would connect to, for
// scrubbing what is printed.
CheckedContext RunChecks(Collector& c) {
  CheckedContext checked{c.files().home, AccountName(::geteuid()), WorkingDirectory(),
                         std::nullopt, c.files().conf, std::nullopt};
  if (auto f = UserFinding(c.files())) c.Add(std::move(*f));
  std::optional<Checked> loaded = CheckConfig(c);
  settings::Settings conf = loaded ? loaded->conf : settings::Defaults();
  if (loaded)
    checked.url.emplace(conf.Environment.MongoUrl, FindUrlOrigin(loaded->text, conf.Document));
  if (auto f = LogFileFinding(conf)) c.Add(*f);
  if (loaded) {
    CheckPassword(c, *loaded);
    // The populations stage would leave these out; it needs nothing but the record.
    const auto& populations = conf.Customer.PopulationsOfInterest;
    stages::populations::CheckPopulations(conf, c.log(), [&](size_t i) {
      c.AboutPopulation(PopulationName{i, populations.size(), populations[i].DisplayName});
    });
    c.AboutPopulation(std::nullopt);
  }
  const std::optional<scope::Window> fixed = CheckScope(c, conf);
  if (loaded) checked.window = fixed;
  // Later stages read no dates; any window lets them go on.
  const scope::Window window = fixed ? *fixed : *scope::Load(scope::Bounds{}, c.log());

  db::Database db;
  // The driver's lines go to the check's logger, which ends with the check:
  // the client goes and the driver lets go of the logger however this ends.
  struct LetGoOfDriver {
    db::Database& db;
    bool made;
    ~LetGoOfDriver() {
      if (!made) return;
      db = db::Database{};
      db::InitDriver(nullptr);
    }
  } letGo{db, loaded.has_value()};
  if (loaded) {
    c.Stage(c.files().conf);
    // The error names where its URL came from: the environment, or a line.
    if (auto made = db::Load(conf, window, c.log())) db = std::move(*made);
    else c.Stop(fmt::format("{} (its URL: {})", made.error().text,
                            OriginText(checked.url->second, c.files().conf)));
  } else {
    c.NotChecked(c.files().conf,
                 "the database connection needs the run configuration's MongoUrl");
  }
  if (db.client) {
    db::Context ctx{conf, window, *db.client, c.log(), *db.deployment};
    CheckKeptData(c, ctx);
    CheckCatalogue(c, ctx);
  } else {
    c.NotChecked(c.files().rules,
                 "the rules and the use cases need the run configuration and the database");
  }
  CheckVolumeFiles(c, conf);
  return checked;
}

}  // namespace

int Check(std::FILE* out) {
  try {
    std::vector<Finding> findings;
    std::string url;
    std::vector<std::string> lines;
    {
      Collector c(settings::Files::At());
      const CheckedContext checked = RunChecks(c);
      url = checked.url ? checked.url->first : settings::Defaults().Environment.MongoUrl;
      lines = CheckedLines(checked);
      findings = c.findings();
    }
    for (const std::string& line : lines) fmt::print(out, "{}\n", logging::OneLine(Scrubbed(line, url)));
    for (const Finding& f : findings) {
      fmt::print(out, "{}\n", logging::OneLine(Scrubbed(FormatFinding(f), url)));
    }
    fmt::print(out, "{}\n", Summary(findings));
    if (std::fflush(out) != 0 || std::ferror(out)) {
      fmt::print(stderr, "brevant --check could not write its findings: {}\n", std::strerror(errno));
      return 2;
    }
    return ExitStatus(findings);
  } catch (const std::exception& e) {
    // Also a standard output that cannot be written.
    fmt::print(stderr, "brevant --check could not run: {}\n", e.what());
  }
  return 2;
}

}  // namespace cli
