/*
 * Reads model definitions from modeldef_db: GetModel fetches the first document whose "name"
 * matches and hands it to decodeModelDef, which copies only the four known fields into a ModelDef.
 */
#include "catalogue/models.h"

namespace catalogue {

ModelDef decodeModelDef(const db::View& doc) {
  ModelDef m;
  if (auto v = doc.String("name")) m.ModelId = std::move(*v);
  if (auto v = doc.String("feature")) m.Feature = std::move(*v);
  if (auto v = doc.String("train_if")) m.TrainIf = std::move(*v);
  if (auto v = doc.Strings("histogram_event_types")) m.HistogramEventTypes = std::move(*v);
  return m;
}

errs::Result<ModelDef> GetModel(db::Context& ctx, const std::string& name) {
  auto doc = ctx.client.collection("modeldef_db", "modeldef_collection")
                 .FindOne(db::Doc().Append("name", name));
  // A failed lookup passes the client's error through unchanged, and nothing is decoded.
  if (!doc) return errs::Fail(doc.error());
  return decodeModelDef(db::View(doc->get()));
}

}  // namespace catalogue
