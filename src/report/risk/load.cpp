// The risk stage: the use-case catalogue.
#include "config/config.h"
#include "config/reading.h"
#include "ds/models/models.h"
#include "report/risk/read.h"
#include "report/risk/risk.h"

namespace report::risk {

errs::Result<Results> Load(ds::Context& ctx) {
  // The run-configuration record does not carry these sections, so the file
  // is read again; the loader has already read it once, so a value the
  // reader refuses here (in it or in the rule file) aborts the run with the
  // reader's own reason.
  ModelLookup getModel = [&ctx](const std::string& name) { return ds::models::GetModel(ctx, name); };
  auto read = config::Reading([&] {
    return loadCatalogue(config::HomePath("config/brevant.conf"),
                         config::HomePath("config/.parsed-conf/rules.conf"), getModel, ctx.log);
  });
  if (!read) return errs::Fail(errs::Abort(read.error().text));
  auto& r = *read;
  if (!r) return errs::Fail(errs::Fatal(r.error()));
  return std::move(*r);
}

}  // namespace report::risk
