// Parser names from the type conditions of event-builder expressions.
#include <gtest/gtest.h>

#include "stages/volume/steps.h"

namespace stages::volume {
namespace {

struct NamesCase {
  const char* expression;
  std::vector<std::string> names;
};

TEST(ParserNamesFromExpression, ReadsListAndEqualityConditions) {
  const NamesCase cases[] = {
      // List conditions come first, then equality conditions.
      {"type = 'c' && InList(type, 'a', 'b')", {"a", "b", "c"}},
      {"InList(type, 'a', 'b') && type = 'c'", {"a", "b", "c"}},
      // A quoted number is not a parser name.
      {"type = '42'", {}},
      {"type = \"42\"", {}},
      {"InList(type,'a')", {"a"}},
      {"inlist(type, 'a')", {"a"}},
      {"Inlist(type, 'a')", {"a"}},
      // The blank before "type" is not allowed.
      {"InList( type, 'a')", {}},
      {"type='x'", {"x"}},
      {"type  = 'x'", {}},
      // Double quotes stay part of the name.
      {"type = \"x\"", {"\"x\""}},
      {"InList(type, \"a\")", {"\"a\""}},
      // An empty piece of a list is kept.
      {"InList(type, 'a',, 'b')", {"a", "", "b"}},
      {"InList(type, 'a') || InList(type, 'b', 'c')", {"a", "b", "c"}},
      {"type = 'a' || type = 'b'", {"a", "b"}},
      {"\"InList(type, 'a', 'b')\"", {"a", "b"}},
      {"exists(src_ip)", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParserNamesFromExpression(c.expression), c.names) << c.expression;
  }
}

}  // namespace
}  // namespace stages::volume
