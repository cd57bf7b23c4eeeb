/*
 * Checks how getEventTypesForRule finds a rule's event types: from the rule's own list, from its
 * expression when that list is a lone end marker, or from a looked-up model. Models serves
 * ModelDefs from a map through a ModelLookup closure and records each name it is asked for. Each
 * case uses a fresh Logged to capture warnings. Each case checks either its list or its error
 * text, and either its warning or the absence of one. After the loop, the recorded names show
 * which rules reached the lookup.
 */
#include "catalogue/rule_events.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using catalogue::getEventTypesForRule;
using catalogue::ModelLookup;
using catalogue::RuleFields;
using Names = std::vector<std::string>;

// A stand-in for modeldef_db, recording the names asked for.
struct Models {
  std::map<std::string, catalogue::ModelDef> byName;
  std::vector<std::string> asked;
  ModelLookup lookup() {
    // The closure holds this, so the Models must outlive every lookup it hands out. The name is
    // recorded before the search, so unknown names are recorded too.
    return [this](const std::string& name) -> errs::Result<catalogue::ModelDef> {
      asked.push_back(name);
      auto it = byName.find(name);
      if (it == byName.end()) return std::unexpected(errs::Plain("no documents in result"));
      return it->second;
    };
  }
};

struct Logged {
  logging::Logger log;
  std::string text;
  Logged() {
    // With the outputs cleared, nothing is printed and the text is only captured. Building one per
    // case keeps one case's warnings out of the next.
    log.SetOutputs({});
    log.CaptureTo(&text);
  }
};

struct Case {
  const char* name;
  RuleFields rule;
  Names want;           // when `error` is empty
  std::string error;    // the returned error text
  std::string warning;  // a logged warning, "" for none
};

TEST(GetEventTypesForRule, FactAndModelRules) {
  Models models;
  // Fields go name, feature, train-if, event types. m-list's feature is never read because its
  // list has no end marker. m-end's session-end list sends the reader to its feature, which gives
  // p and q.
  models.byName["m-list"] = {"m-list", "Count(a,'ignored')>0", "", {"a", "b"}};
  models.byName["m-end"] = {"m-end", "Count(a,'p','q')>0", "anything", {"session-end"}};
  // Only the upper-case FACT is a fact rule, so this lower-case name is looked up as a model.
  models.byName["fact"] = {"fact", "", "", {"lower"}};
  const Case cases[] = {
      {"no model", {}, {}, "no Model field for rule",
       "Warning: risk.getEventTypesForRule - Model for rule R was nil"},
      {"fact without types", {"FACT", std::nullopt, std::nullopt}, {},
       "no RuleEventTypes field for rule", ""},
      {"fact with an empty list", {"FACT", Names{}, std::nullopt}, {}, "", ""},
      {"two types, one an end marker", {"FACT", Names{"x", "session-end"}, "'ignored'"},
       {"x", "session-end"}, "", ""},
      {"one ordinary type", {"FACT", Names{"x"}, std::nullopt}, {"x"}, "", ""},
      {"sequence end reads the expression",
       {"FACT", Names{"sequence-end"}, "Count(a,'s','t')>0"}, {"s", "t"}, "", ""},
      {"session end without expression", {"FACT", Names{"session-end"}, std::nullopt}, {},
       "no RuleExpression field for rule",
       "Warning: risk.getEventTypesForRule - RuleExpression for rule R was nil"},
      {"model with a list", {"m-list", std::nullopt, std::nullopt}, {"a", "b"}, "", ""},
      {"model ending a session reads its feature", {"m-end", std::nullopt, std::nullopt},
       {"p", "q"}, "", ""},
      {"lower-case fact names a model", {"fact", Names{"x"}, std::nullopt}, {"lower"}, "", ""},
      {"unknown model", {"nope", std::nullopt, std::nullopt}, {}, "no documents in result",
       "Warning: risk.getEventTypesForModel - Model nope for rule R was not found in db"},
  };
  for (const Case& c : cases) {
    Logged l;
    // Every case shares one Models, so asked collects names across the whole loop.
    auto got = getEventTypesForRule(c.rule, "R", models.lookup(), l.log);
    if (c.error.empty()) {
      ASSERT_TRUE(got) << c.name << ": " << got.error().text;
      EXPECT_EQ(*got, c.want) << c.name;
    } else {
      ASSERT_FALSE(got) << c.name;
      EXPECT_EQ(got.error().text, c.error) << c.name;
    }
    // When no warning is expected, any WARN in the captured text fails the case.
    if (c.warning.empty())
      EXPECT_EQ(l.text.find("WARN"), std::string::npos) << c.name << ": " << l.text;
    else
      EXPECT_NE(l.text.find(c.warning), std::string::npos) << c.name << ": " << l.text;
  }
  // Only model-based rules ask for a model, "fact" among them.
  EXPECT_EQ(models.asked, (Names{"m-list", "m-end", "fact", "nope"}));
}

}  // namespace
