// Driver values as texts.
#include <gtest/gtest.h>

#include "db/db.h"

namespace {

class ConvertToStringSliceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetOutputs({});
    log.CaptureTo(&logText);
    client = std::move(*db::Client::Make("mongodb://127.0.0.1:1/"));
    deployment = std::make_unique<db::Deployment>(*client, window, log);
  }
  db::Context ctx() { return db::Context{conf, window, *client, log, *deployment}; }

  settings::Settings conf;
  scope::Window window;
  logging::Logger log;
  std::string logText;
  std::unique_ptr<db::Client> client;
  std::unique_ptr<db::Deployment> deployment;
};

db::Value Str(const std::string& s) { return db::Value{db::Value::Kind::String, s}; }
db::Value Other(const std::string& s) { return db::Value{db::Value::Kind::Other, s}; }

TEST_F(ConvertToStringSliceTest, NullBecomesEmptyTextWithAWarning) {
  auto c = ctx();
  auto got = db::ConvertToStringSlice(c.log, {Str("x"), db::Value{}, Str("y")});
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<std::string>{"x", "", "y"}));
  EXPECT_NE(logText.find("[WARN] Warning: ds.ConvertToStringSlice - Value was nil\n"),
            std::string::npos)
      << logText;
}

TEST_F(ConvertToStringSliceTest, OtherTypeIsAnErrorWithItsText) {
  auto c = ctx();
  auto got = db::ConvertToStringSlice(c.log, {Str("x"), Other("5")});
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text, "Error: ds.ConvertToStringSlice - Could not cast value to string: 5");
}

}  // namespace
