// Model definitions kept by the analytics product (modeldef_db).
#pragma once

#include <string>
#include <vector>

#include "db/bson.h"
#include "db/context.h"
#include "errs/errs.h"

namespace catalogue {

struct ModelDef {
  std::string ModelId;                           // "name"
  std::string Feature;                           // "feature"
  std::string TrainIf;                           // "train_if"
  std::vector<std::string> HistogramEventTypes;  // "histogram_event_types"
};

// The first model named `name`; fails with the client's error, "no documents
// in result" when no model bears the name.
errs::Result<ModelDef> GetModel(db::Context& ctx, const std::string& name);

// A field whose value does not fit its type is left empty: a model document
// never fails to decode.
ModelDef decodeModelDef(const db::View& doc);

}  // namespace catalogue
