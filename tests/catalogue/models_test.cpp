// Model definitions read from modeldef_db.
#include "catalogue/models.h"

#include <gtest/gtest.h>

#include "support/testdb.h"

namespace catalogue {
namespace {

using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using Names = std::vector<std::string>;

// M1 carries an extra key, other, that the model does not keep. Odd puts a number where the
// Feature text goes and a plain string where the event type list goes. Its TrainIf is a proper
// string, so it is kept.
const char* kFixture = R"({"modeldef_db": {"modeldef_collection": [
  {"name": "M1", "feature": "Count(a,'x')>0", "train_if": "true",
   "histogram_event_types": ["session-end"], "other": 1},
  {"name": "Odd", "feature": 5, "train_if": "t", "histogram_event_types": "not-a-list"}
]}})";

TEST(GetModel, FoundMissingAndOddlyTyped) {
  TestDb db(kFixture);
  Env env(db, {Utc("2024-03-04"), Utc("2024-03-05")});
  auto ctx = env.ctx();

  auto m1 = GetModel(ctx, "M1");
  ASSERT_TRUE(m1) << m1.error().text;
  EXPECT_EQ(m1->ModelId, "M1");
  EXPECT_EQ(m1->Feature, "Count(a,'x')>0");
  EXPECT_EQ(m1->TrainIf, "true");
  EXPECT_EQ(m1->HistogramEventTypes, (Names{"session-end"}));

  auto missing = GetModel(ctx, "nope");
  ASSERT_FALSE(missing);
  // A name that matches no document fails with the query's own text. It does not return a model
  // with empty fields.
  EXPECT_EQ(missing.error().text, "no documents in result");

  // Values that do not fit their fields leave them empty, without an error.
  auto odd = GetModel(ctx, "Odd");
  ASSERT_TRUE(odd) << odd.error().text;
  EXPECT_EQ(odd->ModelId, "Odd");
  EXPECT_EQ(odd->Feature, "");
  EXPECT_EQ(odd->TrainIf, "t");
  EXPECT_TRUE(odd->HistogramEventTypes.empty());
}

}  // namespace
}  // namespace catalogue
