#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading.h"

namespace hocon {
namespace {

TEST(Render, Values) {
  struct Case {
    std::string text, want;
  };
  const std::vector<Case> cases = {
      {"v = a b", "\"a b\""},
      {"v = \"\"", "\"\""},
      {"v = \"a\\tb\"", "\"a\tb\""},
      {"v = \"say \\\"hi\\\"\"", "\"say \"hi\"\""},  // nothing inside is escaped
      {"v = plain", "plain"},
      {"v = [x, \"y z\", [1, 2]]", "[x,\"y z\",[1,2]]"},
      {"v = []", "[]"},
      {"v = \n", "<<unknown value>>"},
      {"v = ${?none}", "[]"},  // one piece, so a list (an empty one)
      {"v { \"k k\" = 1, \"\" = 2 }", "{\r\n  \"k k\" : 1\r\n   : 2\r\n}"},
      {"v = [{ a = 1 }]", "[{\r\n    a : 1\r\n  }]"},
      {"w = [1, 2]\nv = ${w} ${w}", "[1,2,1,2]"},  // the same elements twice
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ok(at(parse(c.text), "v")->ToString(0)), c.want) << c.text;
  }
}

TEST(Render, RootObject) {
  Config c = parse("a { b = 1 }\nc = [x, \"y z\"]");
  EXPECT_EQ(ok(c.Root()->ToString(0)), "{\r\n  a : {\r\n    b : 1\r\n  }\r\n  c : [x,\"y z\"]\r\n}");
  EXPECT_EQ(ok(ok(c.Root()->GetObject())->ToString(0)), "a : {\r\n  b : 1\r\n}\r\nc : [x,\"y z\"]\r\n");
  EXPECT_EQ(ok(at(c, "a")->ToString(2)), "{\r\n      b : 1\r\n    }");
}

TEST(Render, CyclesFailWithTheSubstitutionsPath) {
  for (auto [text, path] : std::vector<std::pair<std::string, std::string>>{
           {"a { b = ${a} }", "a"}, {"a = [${a}]", "a"}, {"x = ${}", ""}, {"q { r = [${q}] }", "q"}}) {
    EXPECT_EQ(failure(parse(text).Root()->ToString(0)), "cycle reference in path of " + path) << text;
  }
}

// Rendering goes as deep as the text, object and list readings it makes: a
// level per value, per object, and per substitution those readings go through.
TEST(Render, NestingCountsTheReadingsLevels) {
  auto nested = [](int arrays, int chain) {
    std::string text = "v = " + std::string(arrays, '[') + "${k0}" + std::string(arrays, ']') + "\n";
    for (int i = 0; i < chain; ++i) text += "k" + std::to_string(i) + " = ${k" + std::to_string(i + 1) + "}\n";
    return text + "k" + std::to_string(chain) + " = end\n";
  };
  EXPECT_EQ(failure(at(parse(nested(500, 498)), "v")->ToString(0)), "(no error)");
  EXPECT_EQ(failure(at(parse(nested(500, 499)), "v")->ToString(0)),
            "nesting deeper than 1000 levels (objects, arrays, substitutions or includes)");
}

}  // namespace
}  // namespace hocon
