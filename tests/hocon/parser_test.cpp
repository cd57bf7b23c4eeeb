#include "hocon/parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "hocon/error.h"
#include "hocon/path.h"
#include "keys_of.h"

namespace hocon {
namespace {

HoconValue* at(const HoconRoot& r, const std::string& path) { return getNode(r.Value(), path); }

std::string errorOf(const std::string& text, IncludeCallback cb = {}) {
  try {
    Parse(text, std::move(cb));
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// Every worked reading of the value tree: text, path, and the text read there.
TEST(Parse, ReadsFieldsAsText) {
  struct Case {
    std::string text, path, want;
  };
  const std::vector<Case> cases = {
      {"a = x", "a", "x"},
      {"a : x", "a", "x"},
      {"a.b.c = 1", "a.b.c", "1"},
      {"a { b { c = 1 } }", "a.b.c", "1"},
      {"{ a = 1 }", "a", "1"},
      {"{ a = 1 } b = 2", "b", ""},  // nothing after the root's closing brace is read
      {"x = a b \"c\"", "x", "a b c"},
      {"x = \"  x  \"", "x", "x"},
      {"a = null", "a", ""},
      {"a = null \n", "a", "null"},
      {"a = \"\"\"q\"\"\" r", "a", "q r"},
      {"a = 1\na = ${a} 2", "a", "1 2"},
      {"a = 1\na = ${?nothing}", "a", "1"},
      {"b = 1\nb = 2\nc = ${b}", "c", "1"},
      {"a { x = 1 }\na = 5", "a", "5"},
      {"a = { x = 1 } b", "a", "b"},
      {"a = 1, b = 2", "b", "2"},
      {"a = 1 \\n b = 2", "b", "2"},
      {"x = ${y.z}\ny { z = deep }", "x", "deep"},
      {"y { z = 1, w = ${y.z} }", "y.w", "1"},  // paths are absolute
      {"a.\"b.c\" = 1", "a.b.c", ""},          // a quoted key with a dot cannot be reached
      {"path = /opt/x", "path", "/opt/x"},
      {"a = b//c", "a", "b"},
      {"a = x # comment", "a", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HoconRoot r = Parse(c.text, {});
    HoconValue* v = at(r, c.path);
    if (c.want.empty() && !v) continue;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetString(), c.want);
  }
}

TEST(Parse, EmptyTextGivesAnEmptyObject) {
  HoconRoot r = Parse("", {});
  ASSERT_TRUE(r.Value()->IsObject());
  EXPECT_TRUE(r.Value()->GetObject()->GetKeys().empty());
  EXPECT_TRUE(r.Value()->IsEmpty());
}

TEST(Parse, KeysKeepTheOrderOfFirstDefinition) {
  struct Case {
    std::string text, path;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"a.b = 1\na.c = 2", "a", {"b", "c"}},
      {"z = 1\ny = 2\nz = 3", "", {"z", "y"}},
      {"a { x = 1 }\na { y = 2 }", "a", {"x", "y"}},
      {"a = 1\na { y = 2 }", "a", {"y"}},
      {"a = b { x = 1 }", "a", {"x"}},
      {"a = { x = 1 } { y = 2 }", "a", {"x", "y"}},
      {"a { x { p = 1 } }\na { x { q = 2 } }", "a.x", {"p", "q"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HoconRoot r = Parse(c.text, {});
    HoconObject* obj = at(r, c.path)->GetObject();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(hocon::keysOf(obj), c.keys);
  }
}

// Objects with many fields are looked up through an index; it must agree
// with the order of definition, redefinitions and merges.
TEST(Parse, ObjectsWithManyFields) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  for (int i = 0; i < 300; i += 7) text += "k" + std::to_string(i) + " = again" + std::to_string(i) + "\n";
  text += "big { a = 1 }\nbig { " + std::string("\"\" = empty, ");
  for (int i = 0; i < 40; ++i) text += "m" + std::to_string(i) + " = " + std::to_string(i) + ", ";
  text += "}\n";
  HoconRoot r = Parse(text, {});
  const HoconObject* root = r.Value()->GetObject();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetKeys().size(), 301u);
  for (int i = 0; i < 300; ++i) {
    const std::string key = "k" + std::to_string(i);
    EXPECT_EQ(root->GetKeys()[static_cast<size_t>(i)], key);
    ASSERT_NE(root->GetKey(key), nullptr) << key;
    EXPECT_EQ(root->GetKey(key)->GetString(), (i % 7 == 0 ? "again" : "") + std::to_string(i)) << key;
  }
  EXPECT_EQ(root->GetKey("k300"), nullptr);
  EXPECT_EQ(root->GetKey("k"), nullptr);
  const HoconObject* big = at(r, "big")->GetObject();
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->GetKeys().size(), 42u);
  EXPECT_EQ(big->GetKeys()[0], "a");
  EXPECT_EQ(big->GetKey("")->GetString(), "empty");
  EXPECT_EQ(big->GetKey("a")->GetString(), "1");
  EXPECT_EQ(big->GetKey("m39")->GetString(), "39");
}

TEST(Parse, Arrays) {
  struct Case {
    std::string text;
    std::vector<std::string> elements;  // "<none>" marks an element without pieces
  };
  const std::vector<Case> cases = {
      {"a = []", {}},
      {"a = [ ]", {"<none>"}},
      {"a = [1,,2]", {"1", "<none>", "2"}},
      {"a = [1, 2,]", {"1", "2"}},
      {"a = [1, 2] [3]", {"1", "2", "3"}},
      {"a = [\n  x # c\n  \"y z\"\n]", {"x", "y z"}},
      {"a = [1, 2", {"1", "2"}},  // still open at the end of the text
      {"a = [1]\na += [2]", {"1", "2"}},
      {"a = [1]\na += 2", {"1"}},
      {"b = [1, 2]\na = ${b} [3]", {"1", "2", "3"}},
      {"a = hello", {}},
      {"a { 0 = x, 1 = y }", {}},  // an object is never a list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    HoconRoot r = Parse(c.text, {});
    auto elements = at(r, "a")->GetArray();
    ASSERT_TRUE(elements.has_value());
    EXPECT_TRUE(at(r, "a")->IsArray());
    std::vector<std::string> got;
    for (HoconValue* e : *elements) got.push_back(e->values.empty() ? "<none>" : e->GetString());
    EXPECT_EQ(got, c.elements);
  }
}

TEST(Parse, Failures) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a =", "End of file reached while trying to read a value"},
      {"x = ${y_not_in_env_1}", "Unresolved substitution:y_not_in_env_1"},
      {"a += [1]", "cycle reference in path of a"},
      {"a = [ } ]", "unexpected character '}' in array, offset: 6"},
      {"a = [ = ]", "unexpected character '=' in array, offset: 6"},
      {"include \"x.conf\"", "include \"x.conf\": no include handler for this text"},
      {",", "unknown token, offset: 0"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    std::string got;
    try {
      HoconRoot r = Parse(text, {});
      // Some faults show when the value is read.
      at(r, "a")->GetArray();
      got = "(no error)";
    } catch (const Error& e) {
      got = e.what();
    }
    EXPECT_EQ(got, message);
  }
}

TEST(Parse, DeepNestingFailsClearly) {
  auto repeat = [](const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
  };
  for (std::string text : {"a = " + std::string(100000, '['), repeat("a{", 100000), repeat("a.", 100000) + "a = 1",
                           "a = " + repeat("{b = ", 100000)}) {
    std::string got = errorOf(text);
    EXPECT_NE(got.find("nesting deeper than 1000 levels"), std::string::npos) << text.substr(0, 8) << ": " << got;
  }
  // A "{" where a key belongs is passed over, so a run of them nests nothing.
  HoconRoot r = Parse("a = " + std::string(100000, '{'), {});
  EXPECT_TRUE(at(r, "a")->IsEmpty());
}

TEST(Parse, ModeratelyDeepNestingReads) {
  std::string text = "a = " + std::string(500, '[') + "x" + std::string(500, ']');
  HoconRoot r = Parse(text, {});
  EXPECT_EQ(at(r, "a")->ToString(0), std::string(500, '[') + "x" + std::string(500, ']'));
}

TEST(Substitutions, EnvironmentFallback) {
  ::setenv("BREVANT_HOCON_TEST_Y", "v", 1);
  HoconRoot r = Parse("x = ${BREVANT_HOCON_TEST_Y}\nz = ${?BREVANT_HOCON_TEST_NONE}", {});
  EXPECT_EQ(at(r, "x")->GetString(), "v");
  HoconValue* z = at(r, "z");
  EXPECT_EQ(z->GetString(), "");
  EXPECT_FALSE(z->IsString());
  EXPECT_EQ(z->GetObject(), nullptr);
  ASSERT_TRUE(z->GetArray().has_value());
  EXPECT_TRUE(z->GetArray()->empty());
  ::unsetenv("BREVANT_HOCON_TEST_Y");
  // A field wins over the variable of the same name.
  ::setenv("BREVANT_HOCON_TEST_F", "env", 1);
  EXPECT_EQ(at(Parse("BREVANT_HOCON_TEST_F = file\nx = ${BREVANT_HOCON_TEST_F}", {}), "x")->GetString(), "file");
  ::unsetenv("BREVANT_HOCON_TEST_F");
}

TEST(Substitutions, RecordedInOrderWithPaths) {
  HoconRoot r = Parse("a { b = ${x} }\nc = [${?y}]\nd += 1\nx = 1", {});
  std::vector<std::string> paths;
  for (auto* s : r.Substitutions()) paths.push_back(std::string(s->Path) + (s->IsOptional ? "?" : ""));
  EXPECT_EQ(paths, (std::vector<std::string>{"x", "y?", "d"}));
}

// Every cycle ends in the failure, whichever way it is read.
TEST(Substitutions, CyclesFailWhenRead) {
  struct Case {
    std::string text, path;
  };
  const std::vector<Case> cases = {
      {"a = ${b}\nb = ${a}", "a"},
      {"a = ${a}", "a"},
      {"b = 1\na = ${b} ${a}", "a"},
      {"a = ${b}\nb = ${a}\na = 2", "b"},
      {"a { b = ${a} }", "a"},
      {"a = [${a}]", "a"},
      {"x = ${}", "x"},
      {"a = [1]\na += [2]\na += [3]", "a"},
      {"a = ${b}\nb = ${c}\nc = ${a} x", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string got = "(no error)";
    try {
      HoconRoot r = Parse(c.text, {});
      HoconValue* v = at(r, c.path);
      v->GetString();
      v->GetArray();
      v->GetObject();
      r.Value()->ToString(0);
    } catch (const Error& e) {
      got = e.what();
    }
    EXPECT_EQ(got.rfind("cycle reference in path of ", 0), 0u) << got;
  }
}

TEST(Substitutions, ReadingAValueThatHoldsItself) {
  // The object is readable; only walking it for ever would not end.
  HoconRoot r = Parse("a { b = ${a}, c = 1 }", {});
  EXPECT_EQ(at(r, "a.b.b.b.c")->GetString(), "1");
  try {
    r.Value()->ToString(0);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "cycle reference in path of a");
  }
}

TEST(Substitutions, LongChainsStayBounded) {
  // A chain within the nesting bound reads; a longer one fails clearly.
  auto chain = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "k" + std::to_string(i) + " = ${k" + std::to_string(i + 1) + "}\n";
    return text + "k" + std::to_string(n) + " = end\n";
  };
  EXPECT_EQ(at(Parse(chain(200), {}), "k0")->GetString(), "end");
  try {
    at(Parse(chain(5000), {}), "k0")->GetString();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("nesting deeper than"), std::string::npos) << e.what();
  }
}

TEST(Substitutions, RepeatedExpansionIsBounded) {
  // Each field doubles the one before: the text would grow without end.
  std::string text = "a0 = \"" + std::string(1000, 'x') + "\"\n";
  for (int i = 1; i <= 40; ++i) {
    text += "a" + std::to_string(i) + " = ${a" + std::to_string(i - 1) + "}${a" + std::to_string(i - 1) + "}\n";
  }
  HoconRoot r = Parse(text, {});
  EXPECT_EQ(at(r, "a3")->GetString().size(), 8000u);
  EXPECT_TRUE(at(r, "a40")->IsString());  // asking is cheap; the text is not
  try {
    at(r, "a40")->GetString();
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("value text longer than"), std::string::npos) << e.what();
  }
  EXPECT_THROW(r.Value()->ToString(0), Error);
  // Asked again, each fails the same way.
  for (const char* key : {"a40", "a12", "a40"}) EXPECT_THROW(at(r, key)->GetString(), Error) << key;
  EXPECT_EQ(at(r, "a3")->GetString().size(), 8000u);
}

// What one read learns about values is reused by later reads only while no
// tree has changed: trees parsed one after another, each freed before the
// next, may reuse the same addresses.
TEST(Substitutions, LaterParsesAreReadAfresh) {
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    HoconRoot r = Parse("b = v" + n + "\na = ${b}${b}\nl = [${b}]", {});
    EXPECT_EQ(at(r, "a")->GetString(), "v" + n + "v" + n);
    ASSERT_EQ(at(r, "l")->GetArray()->size(), 1u);
    EXPECT_EQ(at(r, "l")->GetStringList(), std::vector<std::string>{"v" + n});
    EXPECT_TRUE(at(r, "a")->IsString());
  }
  HoconRoot text = Parse("a = x", {});
  EXPECT_TRUE(at(text, "a")->IsString());
  HoconRoot list = Parse("a = [x]", {});
  EXPECT_FALSE(at(list, "a")->IsString());
  EXPECT_EQ(at(text, "a")->GetString(), "x");
}

TEST(Include, MergesIntoTheObjectHoldingTheDirective) {
  std::map<std::string, std::string> files = {
      {"inc", "x = 1\ny { p = 1 }\ns = ${x}"},
      {"self", "include \"self\""},
      {"ping", "include \"pong\""},
      {"pong", "include \"ping\""},
  };
  IncludeCallback cb = [&](const std::string& name) -> HoconRoot { return Parse(files.at(name), cb); };
  HoconRoot r = Parse("x = 0\ny { q = 2 }\nsub { include \"inc\" }\ninclude \"inc\"\nz = ${sub.s}", cb);
  EXPECT_EQ(at(r, "x")->GetString(), "0");  // fields already there win
  EXPECT_EQ(hocon::keysOf(at(r, "y")->GetObject()), (std::vector<std::string>{"q", "p"}));
  EXPECT_EQ(at(r, "sub.x")->GetString(), "1");
  EXPECT_EQ(at(r, "sub.s")->GetString(), "1");
  EXPECT_EQ(at(r, "z")->GetString(), "1");
  // Fields after the directive replace the included ones.
  EXPECT_EQ(at(Parse("include \"inc\"\nx = 9", cb), "x")->GetString(), "9");
  for (std::string name : {"self", "ping"}) {
    std::string got = errorOf("include \"" + name + "\"", cb);
    EXPECT_NE(got.find("include loop: \"" + name + "\""), std::string::npos) << got;
  }
}

// An included file's substitutions keep what they resolved to in that file's
// own parse until the including parse ends, so the merges that run while it
// goes on read through them, cycle checks and all. A merge reads left to
// right: the value merged in is asked only when the present one holds an
// object; and an object merged into itself still asks each of its fields.
TEST(Include, MergesReadThroughTheIncludedSubstitutions) {
  const std::map<std::string, std::string> files = {
      {"self", "a = ${a}"},                // a refers to itself
      {"deep", "a { x { z += [1] } }"},    // z refers to itself
  };
  IncludeCallback cb = [&](const std::string& name) -> HoconRoot { return Parse(files.at(name), cb); };
  struct Case {
    const char* text;
    const char* error;  // nullptr: the parse ends well
  } cases[] = {
      // Present text: the included value is never asked, nor read.
      {"a = 1\ninclude \"self\"", nullptr},
      // Present object: the included value is asked and fails its cycle check.
      {"a { x = 1 }\ninclude \"self\"", "cycle reference in path of .a"},
      // Two redefinitions merge the included x into itself: z is asked.
      {"include \"deep\"\na { }\na { }", "cycle reference in path of .a.x.z"},
      {"k { include \"deep\"\na { }\na { } }", "cycle reference in path of k.a.x.z"},
      // One redefinition only adds x: nothing is asked.
      {"include \"deep\"\na { }", nullptr},
      // Written in one document, z is not resolved while the parse runs.
      {"a { x { z += [1] } }\na { }\na { }", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.text, cb), c.error ? c.error : "(no error)") << c.text;
  }
  EXPECT_EQ(at(Parse("a = 1\ninclude \"self\"", cb), "a")->GetString(), "1");
  EXPECT_THROW(at(Parse("a { x { z += [1] } }\na { }\na { }", cb), "a.x.z")->GetString(), Error);
}

TEST(Include, SameSelfReferringFileTwiceEnds) {
  IncludeCallback cb = [&](const std::string&) -> HoconRoot { return Parse("a { b = ${a}, c = 1 }", cb); };
  HoconRoot r = Parse("include \"f\"\ninclude \"f\"", cb);
  EXPECT_EQ(at(r, "a.c")->GetString(), "1");
  EXPECT_THROW(r.Value()->ToString(0), Error);
}

TEST(Paths, SplitIgnoresQuotesAndEmptyElements) {
  EXPECT_EQ(splitDottedPathHonouringQuotes("a.\"b.c\""), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(splitDottedPathHonouringQuotes(".x..y."), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(splitDottedPathHonouringQuotes("").empty());
  EXPECT_THROW(getNode(nullptr, "a"), Error);
}

}  // namespace
}  // namespace hocon
