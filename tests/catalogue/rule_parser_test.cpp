#include "catalogue/rule_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using catalogue::parseEventsFromExpression;
using catalogue::removeNegativeExpressions;
using Names = std::vector<std::string>;

logging::Logger& quietLog() {
  static logging::Logger log;
  log.SetOutputs({});
  return log;
}

struct Case {
  std::string expression;
  Names want;
};

TEST(ParseEventsFromExpression, WorkedExamples) {
  const Case cases[] = {
      {"Count(event_type, 'remote-logon', 'vpn-logon') > 0", {"remote-logon", "vpn-logon"}},
      {"'file-read','file-write'", {"file-read", "file-write"}},
      {"Count(event_type,'file-write')>0 && DistinctCount(event_type,'usb-insert')=0",
       {"file-write"}},
      {"DistinctCount(event_type,'usb-insert')=0 && Count(event_type,'file-write','file-read')>0",
       {"file-write", "file-read"}},
      {"Count(a,'p','q')>0 && DistinctCount(a,'r')=0 && Count(b,'s')>2", {"p", "s"}},
      {"Count(a,'x')>0&&Count(b,'y')>0", {"y"}},
      // Greedy: the middle condition goes with the two negated ones around it.
      {"DistinctCount(a,'x')=0&&Count(a,'y')>0&&DistinctCount(a,'z')=0", {""}},
      {"Count(a,b)>0", {"b)>0"}},
      {"", {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseEventsFromExpression(c.expression, quietLog()), c.want) << c.expression;
}

TEST(ParseEventsFromExpression, EdgeCases) {
  const Case cases[] = {
      // Blanks inside quoted names go too; only the space character is removed.
      {"Count(a,'usb insert')>0", {"usbinsert"}},
      {"Count(a,\t'x')>0", {"\tx"}},
      // The match ends after the 0 of a number that goes on; the rest stays.
      {"DistinctCount(a,'y')=05,'z'", {"5", "z"}},
      // "." stops at a line break, so a negation on another line does not take
      // the condition between them.
      {"DistinctCount(a,'x')=0&&\nCount(a,'y')>0&&DistinctCount(a,'z')=0", {"y"}},
      // Only DistinctCount compared equal to 0 is negated.
      {"DistinctCount(a,'x')=1,'y'", {"x", "y"}},
      {"distinctcount(a,'x')=0,'y'", {"x", "y"}},
      // Repeats and empty parts are kept in order.
      {"'a',,'a'", {"a", "", "a"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseEventsFromExpression(c.expression, quietLog()), c.want) << c.expression;
}

TEST(RemoveNegativeExpressions, CutsEveryNonOverlappingMatch) {
  EXPECT_EQ(removeNegativeExpressions("A&&DistinctCount(a,'x')=0\nB&&DistinctCount(b)=0", quietLog()),
            "A&&\nB&&");
  EXPECT_EQ(removeNegativeExpressions("Count(a,'x')>0", quietLog()), "Count(a,'x')>0");
}

TEST(ParseEventsFromExpression, LogsTheExpressionAndTheResult) {
  logging::Logger log;
  log.SetOutputs({});
  log.SetLevel(logging::Level::Debug);
  std::string text;
  log.CaptureTo(&text);
  parseEventsFromExpression("Count(a, 'x','y')>0", log);
  EXPECT_NE(text.find("risk.parseEventsFromExpression, Original expression Count(a, 'x','y')>0"),
            std::string::npos);
  EXPECT_NE(text.find("risk.removeNegativeExpressions, Filtered expression Count(a,'x','y')>0"),
            std::string::npos);
  EXPECT_NE(text.find("risk.parseEventsFromExpression, Parsed events [x,y]"), std::string::npos);
}

}  // namespace
