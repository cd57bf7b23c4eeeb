// The risk stage: the use-case catalogue.
#include "catalogue/catalogue.h"
#include "catalogue/models.h"
#include "catalogue/read.h"
#include "settings/reading.h"
#include "settings/settings.h"

namespace catalogue {

errs::Result<Results> Load(db::Context& ctx) {
  // The sections are read from brevant.conf as the settings read it; a value
  // the reader refuses here (in it or in the rule file) aborts the run with
  // the reader's own reason.
  ModelLookup getModel = [&ctx](const std::string& name) { return catalogue::GetModel(ctx, name); };
  const settings::Files& files = ctx.conf.Files;
  auto read = settings::Reading([&] {
    return loadCatalogue(ctx.conf.Document, files.conf, files.rules, getModel, ctx.log);
  });
  if (!read) return errs::Fail(errs::Abort(read.error().text));
  auto& r = *read;
  if (!r) return errs::Fail(errs::Fatal(r.error()));
  return std::move(*r);
}

}  // namespace catalogue
