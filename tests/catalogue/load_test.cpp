// The catalogue stage over configuration files in a temporary BREVANT_HOME, with
// model definitions in the test database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "support/testdb.h"

namespace catalogue {
namespace {

namespace fs = std::filesystem;
using testsupport::Env;
using testsupport::TestDb;
using testsupport::Utc;
using Names = std::vector<std::string>;

const scope::Window kWindow{Utc("2024-03-04"), Utc("2024-03-05")};

// A BREVANT_HOME of its own for the test, removed afterwards.
class Home {
 public:
  Home() {
    // mkdtemp fills the XXXXXX in place, which gives a unique directory; config/.parsed-conf is
    // made because the custom rules file is written there.
    std::string tmpl = (fs::temp_directory_path() / "brevant-risk-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    fs::create_directories(fs::path(dir_) / "config/.parsed-conf");
    // BREVANT_HOME is process-wide, so Load finds this directory only while this Home lives, and
    // two Homes at once would share one variable.
    setenv("BREVANT_HOME", dir_.c_str(), 1);
  }
  ~Home() {
    unsetenv("BREVANT_HOME");
    fs::remove_all(dir_);
  }
  void Write(const std::string& relative, const std::string& text) const {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Load reads it; a second write replaces it.
    std::ofstream(fs::path(dir_) / relative) << text;
  }
  std::string Path(const std::string& relative) const { return (fs::path(dir_) / relative).string(); }
  // brevant.conf read into the settings, as the run's first stage reads it.
  void Settle(Env& env) const {
    auto document = settings::ReadDocument(Path("config/brevant.conf"));
    // An ASSERT in a void helper ends only the helper, which leaves env.conf.Document as it was
    // while the test goes on.
    ASSERT_TRUE(document) << document.error().text;
    env.conf.Document = document->tree;
  }

 private:
  std::string dir_;
};

const char* kModels = R"({"modeldef_db": {"modeldef_collection": [
  {"name": "M-Usb", "feature": "Count(a,'usb-insert','print')>0", "train_if": "x",
   "histogram_event_types": ["session-end"]},
  {"name": "M-Plain", "feature": "", "histogram_event_types": ["p1", "p2"]}
]}})";

// Data Exfiltration has events and so counts as configured, while Empty has none and is open to
// custom rules; Lateral Movement is a key with a space, left unquoted.
const char* kBrevantConf = R"(
Customer { CustomerName = "Acme" }
UseCases {
  Events {
    "Data Exfiltration" = ["file-write", "usb-insert"]
    Lateral Movement = ["remote-logon"]
    Empty = []
  }
  Rules {
    "Data Exfiltration" = ["DX-1", "DX-2"]
  }
}
Activities {
  Map = [
    { Name = "File Activity", Events = ["file-write", "file-read"] },
    { Name = "Usb", Events = ["usb-insert", "print"] },
    { Name = "Logons", Events = ["remote-logon", "p1"] }
  ]
  Filter = ["heartbeat"]
}
)";

// The include names no file that exists, yet Load succeeds. Flat is text rather than an object,
// NoCat has no category, Blank has an empty one, and Lost names a model absent from the database.
const char* kRulesConf = R"(include "missing-elsewhere.conf"
Rules {
  DX-9 { RuleCategory = "Data Exfiltration", Model = "FACT", RuleEventTypes = ["dns"] }
  E-1 { RuleCategory = "Empty", Model = "FACT", RuleEventTypes = ["sequence-end"],
        RuleExpression = "Count(a,'file-read')>0 && DistinctCount(a,'usb-insert')=0" }
  N-1 { RuleCategory = "New Case", Model = "M-Usb" }
  N-2 { RuleCategory = "New Case", Model = "M-Plain" }
  Lost { RuleCategory = "Lost Case", Model = "M-Missing" }
  Blank { RuleCategory = "", Model = "FACT", RuleEventTypes = ["blank"] }
  Flat = "just text"
  NoCat { Model = "FACT", RuleEventTypes = ["x"] }
}
)";

Names sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(RiskLoad, CatalogueWithCustomRules) {
  Home home;
  home.Write("config/brevant.conf", kBrevantConf);
  home.Write("config/.parsed-conf/rules.conf", kRulesConf);
  TestDb db(kModels);
  Env env(db, kWindow);
  home.Settle(env);
  auto ctx = env.ctx();
  auto r = Load(ctx);
  ASSERT_TRUE(r) << r.error().text;

  EXPECT_EQ(r->UseCases.at("Data Exfiltration"), (Names{"file-write", "usb-insert"}));
  EXPECT_EQ(r->UseCases.at("Lateral Movement"), (Names{"remote-logon"}));
  // Empty is filled from E-1, yet gets only file-read: neither the RuleEventTypes' sequence-end
  // nor the usb-insert under DistinctCount appears.
  EXPECT_EQ(r->UseCases.at("Empty"), (Names{"file-read"}));
  // The four names are those quoted in M-Usb's feature plus those of M-Plain's histogram; M-Usb's
  // session-end does not appear.
  EXPECT_EQ(sorted(r->UseCases.at("New Case")), (Names{"p1", "p2", "print", "usb-insert"}));
  EXPECT_FALSE(r->UseCases.contains("Lost Case"));
  // The four are Data Exfiltration, Lateral Movement, Empty and New Case: Blank's empty category
  // adds none and Lost Case is absent.
  EXPECT_EQ(r->UseCases.size(), 4u);

  // Only the configured UseCases.Rules section lands here; no custom rule is added to it.
  EXPECT_EQ(r->UseCaseRules, (std::map<std::string, Names>{{"Data Exfiltration", {"DX-1", "DX-2"}}}));
  ASSERT_EQ(r->Activities.size(), 3u);
  EXPECT_EQ(r->Activities[1].Name, "Usb");
  EXPECT_EQ(r->Activities[1].Events, (Names{"usb-insert", "print"}));
  EXPECT_EQ(r->FilteredOutActivities, (Names{"heartbeat"}));

  // Activities come in Map order: Data Exfiltration's file-write and usb-insert match File
  // Activity then Usb, and New Case's p1 brings in Logons after Usb.
  EXPECT_EQ(r->UseCaseToActivity.at("Data Exfiltration"), (Names{"File Activity", "Usb"}));
  EXPECT_EQ(r->UseCaseToActivity.at("Lateral Movement"), (Names{"Logons"}));
  EXPECT_EQ(r->UseCaseToActivity.at("Empty"), (Names{"File Activity"}));
  EXPECT_EQ(r->UseCaseToActivity.at("New Case"), (Names{"Usb", "Logons"}));

  // Every rule in file order; event types only where the catalogue looked
  // into the rule (not a configured use case's, nor one it skips).
  std::vector<std::pair<std::string, bool>> known;
  for (const Rule& rule : r->Rules) known.emplace_back(rule.Name, rule.EventTypes.has_value());
  // DX-9 has none because its use case is configured. Lost has none although it was looked into,
  // because its model is not found. Flat is kept even though it was logged as nil.
  EXPECT_EQ(known, (std::vector<std::pair<std::string, bool>>{
                       {"DX-9", false}, {"E-1", true}, {"N-1", true}, {"N-2", true},
                       {"Lost", false}, {"Blank", false}, {"Flat", false}, {"NoCat", false}}));
  ASSERT_EQ(r->Rules.size(), 8u);
  EXPECT_EQ(r->Rules[1].EventTypes, Names{"file-read"});
  EXPECT_EQ(r->Rules[1].Category, "Empty");

  for (const char* warning : {
           "Warning: risk.addCustomRulesToUseCases - Rule for Flat was nil",
           "Warning: risk.addCustomRulesToUseCases - RuleCategory for rule NoCat was nil",
           "Warning: risk.getEventTypesForModel - Model M-Missing for rule Lost was not found in db",
       })
    EXPECT_NE(env.logText.find(warning), std::string::npos) << warning << "\n" << env.logText;
  EXPECT_NE(env.logText.find("Getting events for Model based rule N-1"), std::string::npos);
}

TEST(RiskLoad, MissingSectionsAndRuleFileAreWarnings) {
  Home home;
  home.Write("config/brevant.conf", "Customer { CustomerName = \"Acme\" }\n");
  TestDb db("{}");
  Env env(db, kWindow);
  home.Settle(env);
  auto ctx = env.ctx();
  auto r = Load(ctx);
  // Each missing section and the unreadable rules file give a warning, and Load still succeeds
  // with empty maps.
  ASSERT_TRUE(r) << r.error().text;
  EXPECT_TRUE(r->UseCases.empty());
  EXPECT_TRUE(r->Activities.empty());
  EXPECT_TRUE(r->UseCaseToActivity.empty());
  const std::string file = home.Path("config/brevant.conf");
  for (const std::string& warning : {
           "Warning: risk.loadUseCases - UseCases.Events was not found in " + file,
           "Warning: risk.loadUseCaseRules - UseCases.Rules was not found in " + file,
           "Warning: risk.loadActivities - Activities.Map was not found in " + file,
           "Warning: risk.loadActivities - Activities.Filter was not found in " + file,
           std::string("Warning: risk.addCustomRulesToUseCases - There was an issue loading the "
                       "custom rules configuration file so it will not be used: "),
       })
    EXPECT_NE(env.logText.find(warning), std::string::npos) << warning << "\n" << env.logText;
}

TEST(RiskLoad, RulesThatAreNotAnObjectAreMissing) {
  Home home;
  home.Write("config/brevant.conf", "UseCases { Events { A = [\"a\"] } }\n");
  TestDb db("{}");
  Env env(db, kWindow);
  home.Settle(env);
  auto ctx = env.ctx();
  // Rules given as text, or no Rules section at all, reads as missing: the use cases of
  // brevant.conf stay and one warning is logged.
  for (const char* rules : {"Rules = \"none\"\n", "Other { x = 1 }\n"}) {
    home.Write("config/.parsed-conf/rules.conf", rules);
    // Cleared so each pass checks its own warning, not one the previous pass left.
    env.logText.clear();
    auto r = Load(ctx);
    ASSERT_TRUE(r) << r.error().text;
    EXPECT_EQ(r->UseCases, (std::map<std::string, Names>{{"A", {"a"}}}));
    EXPECT_NE(env.logText.find("Warning: risk.addCustomRulesToUseCases - Could not get Rules from "
                               "the custom rules configuration file"),
              std::string::npos)
        << rules;
  }
}

TEST(RiskLoad, SectionsOfTheWrongKindAreFatal) {
  struct Case {
    const char* conf;
    const char* label;
    const char* text;  // after "<path> in <file> "
    const char* path;
  };
  // An empty Events list is accepted, as in Map[0] of the fifth case, but a missing one is fatal;
  // Map indexes count from 0.
  const Case cases[] = {
      {"UseCases { Events = [\"a\"] }", "risk.loadUseCases", "is not an object", "UseCases.Events"},
      {"UseCases { Rules = \"x\" }", "risk.loadUseCaseRules", "is not an object", "UseCases.Rules"},
      {"Activities { Map { Name = \"a\" } }", "risk.loadActivities", "is not a list", "Activities.Map"},
      {"Activities { Map = [\"text\"] }", "risk.loadActivities", "is not an object", "Activities.Map[0]"},
      {"Activities { Map = [{ Name = \"a\", Events = [] }, { Events = [\"a\"] }] }",
       "risk.loadActivities", "has no Name", "Activities.Map[1]"},
      {"Activities { Map = [{ Name = \"a\" }] }", "risk.loadActivities", "has no Events",
       "Activities.Map[0]"},
      {"Activities { Filter = \"heartbeat\" }", "risk.loadActivities", "is not a list",
       "Activities.Filter"},
  };
  Home home;
  TestDb db("{}");
  Env env(db, kWindow);
  // ctx is made once; each Settle replaces env's document and the next Load reads the new one.
  auto ctx = env.ctx();
  const std::string file = home.Path("config/brevant.conf");
  for (const Case& c : cases) {
    home.Write("config/brevant.conf", c.conf);
    home.Settle(env);
    auto r = Load(ctx);
    ASSERT_FALSE(r) << c.conf;
    // The whole message is "Error: ", the label, " - ", the path, " in ", the file, then the
    // fault.
    EXPECT_EQ(r.error().text, std::string("Error: ") + c.label + " - " + c.path + " in " + file +
                                  " " + c.text);
  }
}

}  // namespace
}  // namespace catalogue
