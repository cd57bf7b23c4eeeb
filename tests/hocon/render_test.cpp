#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hocon/error.h"
#include "hocon/parser.h"
#include "hocon/path.h"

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
  };
  for (const auto& c : cases) {
    HoconRoot r = Parse(c.text, {});
    EXPECT_EQ(getNode(r.Value(), "v")->ToString(0), c.want) << c.text;
  }
}

TEST(Render, RootObject) {
  HoconRoot r = Parse("a { b = 1 }\nc = [x, \"y z\"]", {});
  EXPECT_EQ(r.Value()->ToString(0), "{\r\n  a : {\r\n    b : 1\r\n  }\r\n  c : [x,\"y z\"]\r\n}");
  EXPECT_EQ(r.Value()->String(), r.Value()->ToString(0));
  EXPECT_EQ(r.Value()->GetObject()->ToString(0), "a : {\r\n  b : 1\r\n}\r\nc : [x,\"y z\"]\r\n");
  EXPECT_EQ(getNode(r.Value(), "a")->ToString(2), "{\r\n      b : 1\r\n    }");
}

TEST(Render, CyclesFailWithTheSubstitutionsPath) {
  for (auto [text, path] : std::vector<std::pair<std::string, std::string>>{
           {"a { b = ${a} }", "a"}, {"a = [${a}]", "a"}, {"x = ${}", ""}, {"q { r = [${q}] }", "q"}}) {
    HoconRoot r = Parse(text, {});
    try {
      r.Value()->ToString(0);
      ADD_FAILURE() << text;
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), "cycle reference in path of " + path) << text;
    }
  }
}

TEST(Render, ArrayAndLiteral) {
  HoconRoot r = Parse("v = [a, \"b c\"]", {});
  auto* array = static_cast<HoconArray*>(getNode(r.Value(), "v")->values.front());
  EXPECT_EQ(array->String(), "[a,\"b c\"]");
  HoconLiteral lit("a b");
  EXPECT_EQ(lit.String(), "a b");
}

}  // namespace
}  // namespace hocon
