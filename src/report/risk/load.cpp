// The risk stage: the use-case catalogue.
#include "config/config.h"
#include "config/reading.h"
#include "ds/models/models.h"
#include "report/risk/catalogue.h"
#include "report/risk/read.h"
#include "report/risk/risk.h"

namespace report::risk {

namespace {

errs::Result<Results> load(ds::Context& ctx) {
  const std::string file = config::HomePath("config/brevant.conf");
  const configuration::Config conf = configuration::LoadConfig(file);
  auto r = readCatalogue(conf, file, ctx.log);
  if (!r) return errs::Fail(errs::Fatal(r.error()));
  if (auto rules = readCustomRules(config::HomePath("config/.parsed-conf/rules.conf"), ctx.log)) {
    ModelLookup getModel = [&ctx](const std::string& name) { return ds::models::GetModel(ctx, name); };
    addCustomRulesToUseCases(r->UseCases, *rules, getModel, ctx.log);
  }
  r->UseCaseToActivity = loadUseCaseToActivityMapping(r->UseCases, r->Activities);
  return r;
}

}  // namespace

errs::Result<Results> Load(ds::Context& ctx) {
  // The run-configuration record does not carry these sections, so the file
  // is read again; the loader has already read it once, so a value the
  // reader refuses here (in it or in the rule file) aborts the run with the
  // reader's own reason.
  auto r = config::Reading([&] { return load(ctx); });
  if (!r) return errs::Fail(errs::Abort(r.error().text));
  return std::move(*r);
}

}  // namespace report::risk
