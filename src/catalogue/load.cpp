// The catalogue stage: the use-case catalogue.
#include "catalogue/catalogue.h"
#include "catalogue/models.h"
#include "catalogue/read.h"
#include "settings/settings.h"

namespace catalogue {

errs::Result<Results> Load(db::Context& ctx) {
  // The sections are read from brevant.conf as the settings read it; a value
  // the reader refuses here (in it or in the rule file) aborts the run with
  // the reader's own reason.
  ModelLookup getModel = [&ctx](const std::string& name) { return catalogue::GetModel(ctx, name); };
  const settings::Files& files = ctx.conf.Files;
  auto r = loadCatalogue(ctx.conf.Document, files.conf, files.rules, getModel, ctx.log);
  if (!r) return errs::Fail(errs::Fatal(r.error()));
  return r;
}

}  // namespace catalogue
