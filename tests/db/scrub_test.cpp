// The URL's credentials never reach a message.
#include <gtest/gtest.h>

#include "db/client.h"
#include "db/db.h"

namespace {

TEST(UserInfo, IsTheTextBeforeTheLastAt) {
  EXPECT_EQ(db::UserInfo("mongodb://bob:s3cret@h:1/"), "bob:s3cret");
  EXPECT_EQ(db::UserInfo("mongodb://bob:p@ss@h:1/"), "bob:p@ss");
  EXPECT_EQ(db::UserInfo("mongodb://h:1/"), "");
  EXPECT_EQ(db::UserInfo("not a url"), "");
}

TEST(ScrubUserInfo, RemovesTheWholeAndThePieces) {
  struct Case {
    std::string userInfo, text, want;
  };
  const Case cases[] = {
      {"bob:s3cret", "auth failed for bob:s3cret", "auth failed for "},
      {"bob:p%40ss", "password p@ss rejected", "password  rejected"},
      {"bob:p@ss", "[Failed to resolve 'ss@127.0.0.1']", "[Failed to resolve '@127.0.0.1']"},
      {"bob:p:ss", "Password \"p:ss\" must not", "Password \"\" must not"},
      {"", "nothing to hide", "nothing to hide"},
  };
  for (const auto& c : cases) EXPECT_EQ(db::ScrubUserInfo(c.text, c.userInfo), c.want) << c.text;
}

// What the driver itself says about URLs that mislead it, through the stage.
TEST(ScrubUserInfo, DriverTextsThroughTheStage) {
  const std::string urls[] = {
      "mongodb://bob:Pa55@w0rd@127.0.0.1:1/?serverSelectionTimeoutMS=200",
      "mongodb://bob:Pa55:w0rd@127.0.0.1:1/",
      "mongodb://bob:Pa55%zzw0rd@127.0.0.1:1/",
      "mongodb://bob:Pa55w0rd@127.0.0.1:1/?connectTimeoutMS=Pa55w0rd",
  };
  for (const auto& url : urls) {
    settings::Settings conf;
    conf.Environment.MongoUrl = url;
    logging::Logger log;
    std::string logText;
    log.SetOutputs({});
    log.SetLevel(logging::Level::Debug);
    log.CaptureTo(&logText);
    auto r = db::Load(conf, scope::Window{}, log);
    ASSERT_FALSE(r) << url;
    EXPECT_EQ(r.error().text.find("w0rd"), std::string::npos) << r.error().text;
    EXPECT_EQ(r.error().text.find("Pa55"), std::string::npos) << r.error().text;
    EXPECT_EQ(logText.find("Pa55"), std::string::npos) << logText;
    db::InitDriver(nullptr);  // the logger ends here; the driver's handler must not keep it
  }
}

}  // namespace
