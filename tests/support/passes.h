// The passes over a test database's window, for the tests of the stages that
// read what they keep, and rows handed to questions as a pass hands them,
// without a server.
#pragma once

#include <bson/bson.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "db/fields.h"
#include "stages/pass/pass.h"
#include "stages/rows/rows.h"

namespace testsupport {

// The passes over the window of `ctx`: the failure is the one the
// activities stage, the first reader, ends with.
inline errs::Result<std::unique_ptr<stages::pass::Passes>> ReadPasses(db::Context& ctx,
                                                                      const catalogue::Catalogue& catalogue = {}) {
  return stages::pass::Passes::Read(ctx, catalogue);
}

// Questions fed as one pass feeds them: each asks for its fields, then each
// collection's rows (extended JSON) are walked once and handed to every
// question. The names interned stay with the feeder, as they stay with a
// pass, for what the questions keep.
class Feeder {
 public:
  struct Collection {
    std::string name;
    std::vector<std::string> rows;
  };

  void Feed(const std::vector<stages::rows::Question*>& questions, const std::vector<Collection>& collections) {
    db::FieldSet fields;
    for (auto* q : questions) q->Ask(fields);
    db::FieldRow fieldRow(fields);
    stages::rows::Row row(fieldRow, names);
    for (const Collection& c : collections) {
      for (auto* q : questions) q->Begin(c.name);
      for (const std::string& json : c.rows) {
        bson_error_t err;
        bson_t* doc = bson_new_from_json(reinterpret_cast<const uint8_t*>(json.data()), ssize_t(json.size()), &err);
        if (!doc) throw std::invalid_argument(std::string("row: ") + err.message + ": " + json);
        const auto corrupt = fieldRow.Read(db::View(doc));
        if (!corrupt) {
          row.Next();
          for (auto* q : questions) q->Take(row);
        }
        bson_destroy(doc);
      }
    }
  }

  stages::rows::Names names;
};

}  // namespace testsupport
