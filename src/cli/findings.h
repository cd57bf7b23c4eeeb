// What the configuration check found, and how it is printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What the run would do on a finding. A part that cannot be checked because
// an earlier stop leaves it nothing to work with is "not checked".
enum class Verdict { Stop, Warn, NotChecked };

struct Finding {
  std::string file;   // full path
  std::string where;  // the path inside the file, or the reader's own message
  std::string what;   // the text the run would log
  Verdict verdict = Verdict::Warn;
};

// The path inside its file that one of the loaders' messages is about
// ("Scope.From", "Rules.BF-1.Model"); "" when the message names none.
std::string Where(std::string_view message);

// "FILE: WHERE: WHAT [stop]", with "-" for a finding that points nowhere
// inside its file and WHERE in parentheses when it has blanks.
std::string FormatFinding(const Finding& f);
// "1 stop, 2 warn, 0 not checked: the run would stop".
std::string Summary(const std::vector<Finding>& findings);
// 1 when the run would stop, else 0.
int ExitStatus(const std::vector<Finding>& findings);

}  // namespace cli
