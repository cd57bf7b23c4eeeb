// brevant: one run of the stage table, then the report file.
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "cli/cli.h"
#include "db/db.h"
#include "errs/errs.h"
#include "logging/logger.h"
#include "report/report.h"
#include "scope/scope.h"
#include "settings/settings.h"
#include "stages/activities/activities.h"
#include "stages/assets/assets.h"
#include "stages/hosts/hosts.h"
#include "stages/notables/notables.h"
#include "stages/pass/pass.h"
#include "stages/populations/populations.h"
#include "stages/timeline/timeline.h"
#include "stages/users/users.h"
#include "stages/volume/volume.h"

namespace {

// What the stages leave behind for the later ones.
struct Run {
  logging::Logger log;
  settings::Settings conf;
  scope::Window window;
  db::Database db;
  // Empty until the database stage succeeds. Every later stage dereferences it, which is sound
  // only because of the stage order and because the loop stops at the first failure.
  std::optional<db::Context> ctx;
  catalogue::Results catalogue;
  // Set by the pass stage. The stages after it read their per-collection results through this
  // pointer.
  std::unique_ptr<stages::pass::Passes> pass;
  stages::activities::Results activities;
  stages::notables::Results notables;
  stages::hosts::Results hosts;
  stages::assets::Results assets;
  stages::users::Results users;
  stages::populations::Results poi;
  stages::timeline::Results timeline;
  stages::volume::Results volume;
};

// Stores a stage's results, or hands its failure on.
template <class T>
errs::Result<void> Keep(errs::Result<T> r, T& into) {
  // On failure `into` keeps its earlier value, and the error goes up to the stage loop unchanged.
  if (!r) return errs::Fail(std::move(r.error()));
  into = std::move(*r);
  return {};
}

using Stage = std::function<errs::Result<void>(Run&)>;

// Run in this order by main. Each entry reads only fields that earlier entries filled, so moving
// one ahead of its inputs would read empty results or dereference an unset context or pass.
const Stage kStages[] = {
    [](Run& r) { return Keep(settings::loadConfig(r.log), r.conf); },
    [](Run& r) { return settings::initLogging(r.conf, r.log); },
    [](Run& r) { return Keep(scope::Load(r.conf.Scope, r.log), r.window); },
    [](Run& r) {
      auto kept = Keep(db::Load(r.conf, r.window, r.log), r.db);
      // Built only after the load succeeded, since it dereferences the database's client and
      // deployment.
      if (kept) r.ctx.emplace(db::Context{r.conf, r.window, *r.db.client, r.log, *r.db.deployment});
      return kept;
    },
    [](Run& r) { return Keep(catalogue::Load(*r.ctx), r.catalogue); },
    // The window's sessions, asset sequences and events, each collection
    // read once for every stage below that asks of its rows.
    [](Run& r) { return Keep(stages::pass::Passes::Read(*r.ctx, r.catalogue), r.pass); },
    [](Run& r) { return Keep(stages::activities::Load(*r.ctx, r.catalogue, r.pass->Activities()), r.activities); },
    [](Run& r) {
      return Keep(stages::notables::Load(*r.ctx, r.catalogue, r.activities, r.pass->NotableSessions(),
                                         r.pass->NotableAssets()),
                  r.notables);
    },
    [](Run& r) { return Keep(stages::hosts::Load(*r.ctx), r.hosts); },
    [](Run& r) { return Keep(stages::assets::Load(*r.ctx, r.hosts, r.pass->AssetHosts()), r.assets); },
    [](Run& r) { return Keep(stages::users::Load(*r.ctx, r.pass->SessionUsers(), *r.pass), r.users); },
    [](Run& r) { return Keep(stages::populations::Load(*r.ctx, r.catalogue, r.pass->ForPopulations()), r.poi); },
    [](Run& r) {
      // The timeline takes only the counts the pass already gathered, not the rows.
      return Keep(stages::timeline::Load(*r.ctx, r.pass->SessionCount(), r.pass->AssetSequenceCount()), r.timeline);
    },
    [](Run& r) { return Keep(stages::volume::Load(r.conf, r.log, r.activities.ObservedActivities), r.volume); },
    [](Run& r) -> errs::Result<void> {
      // Every stage's results meet here. This is the last stage, so the report sees a fully filled
      // Run.
      report::Inputs in{r.conf,  r.window, r.activities, r.notables, r.assets,
                        r.users, r.poi,    r.timeline,   r.volume,    r.catalogue};
      // The written path is dropped on success; WriteAt logs it itself.
      if (auto path = report::Write(in, r.log); !path) return errs::Fail(path.error());
      return {};
    },
};

// The one place an error becomes the run's end: its output and exit status.
int End(logging::Logger& log, const errs::Error& e) {
  // Abort and PlainFatal print straight to stderr and return here. Error and Fatal leave the
  // switch and go through the logger.
  switch (e.kind) {
    case errs::Kind::Abort:
      // Status 2, "panic: " and the text, nothing logged.
      std::fprintf(stderr, "panic: %s\n", logging::OneLine(e.text).c_str());
      return 2;
    case errs::Kind::PlainFatal: {
      std::time_t now = std::time(nullptr);
      std::tm tm{};
      // Thread-safe local-time conversion. The stamp is year/month/day then hour:minute:second, 19
      // characters, well inside the 32-byte buffer.
      localtime_r(&now, &tm);
      char stamp[32];
      std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S", &tm);
      std::fprintf(stderr, "%s %s\n", stamp, logging::OneLine(e.text).c_str());
      return 1;
    }
    case errs::Kind::Error:
    case errs::Kind::Fatal:
      break;
  }
  // The Error and Fatal kinds end here, logged through the configured logger, both with status 1.
  log.Fatal(e.text);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The scheduled run takes no argument; anything else is for people.
  if (argc > 1) return cli::Main(argc, argv);
  // A single Run carries every stage's results. The first failing stage ends the loop and its
  // error sets the exit status, which is 0 only when all stages succeed.
  auto run = std::make_unique<Run>();
  for (const Stage& stage : kStages) {
    if (auto done = stage(*run); !done) return End(run->log, done.error());
  }
  return 0;
}
