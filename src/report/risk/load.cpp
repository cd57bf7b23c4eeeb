// The risk stage: the use-case catalogue.
#include "config/config.h"
#include "ds/models/models.h"
#include "report/risk/read.h"
#include "report/risk/risk.h"

namespace report::risk {

errs::StageResult<Results> Load(ds::Context& ctx) {
  // The run-configuration record does not carry these sections, so the file
  // is read again; the loader has already read it once, so a failure here
  // is the reader's own exception and aborts the run.
  ModelLookup getModel = [&ctx](const std::string& name) { return ds::models::GetModel(ctx, name); };
  auto r = loadCatalogue(config::HomePath("config/brevant.conf"),
                         config::HomePath("config/.parsed-conf/rules.conf"), getModel, ctx.log);
  if (!r) return errs::Fail(errs::Fatal{r.error().text});
  return std::move(*r);
}

}  // namespace report::risk
