// Identifiers from display names, letter case, and distinct names in a
// named order.
#include "catalogue/names.h"

#include <gtest/gtest.h>

namespace catalogue {
namespace {

using Names = std::vector<std::string>;

TEST(GenerateIDFromDisplayName, LowerCasesPerCodePointAndHyphenates) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"Lateral Movement_Test", "lateral-movement-test"},
      {"ÄB_c", "äb-c"},
      {"ΣΑΣ İ", "σασ-i"},  // simple mapping: no final sigma, no combining dot
      {"a-b\t9_ x", "a-b\t9--x"},
      {"Already-lower", "already-lower"},
      {"", ""},
      {"BAD\xff\xfe" "BYTES", "bad\xff\xfe" "bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(GenerateIDFromDisplayName(c.in), c.want) << c.in;
}

TEST(LowerCase, FoldsEveryLetterAndKeepsBadBytes) {
  EXPECT_EQ(LowerCase("GROUP"), "group");
  EXPECT_EQ(LowerCase("Sales Team_2"), "sales team_2");
  EXPECT_EQ(LowerCase("ÉQUIPE ÄÖ"), "équipe äö");
  EXPECT_EQ(LowerCase("bad \xff byte"), "bad \xff byte");
}

TEST(Unique, EachTextOnceInTheNamedOrder) {
  struct Case {
    Names in, sorted, inOrder;
  };
  const Case cases[] = {
      {{"b", "a", "b", "c", "a"}, {"a", "b", "c"}, {"b", "a", "c"}},
      {{"a", "b", "a", "", ""}, {"", "a", "b"}, {"a", "b", ""}},
      // Names differing in case are different names.
      {{"ann", "Ann"}, {"Ann", "ann"}, {"ann", "Ann"}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UniqueSorted(c.in), c.sorted);
    EXPECT_EQ(UniqueInOrder(c.in), c.inOrder);
  }
}

}  // namespace
}  // namespace catalogue
