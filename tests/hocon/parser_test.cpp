#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "reading.h"

namespace hocon {
namespace {

std::string errorOf(const std::string& text, IncludeHandler handler = {}) {
  return failure(ParseString(text, std::move(handler)));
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
    Config r = parse(c.text);
    const HoconValue* v = at(r, c.path);
    if (c.want.empty() && !v) continue;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(ok(v->GetString()), c.want);
  }
}

TEST(Parse, EmptyTextGivesAnEmptyObject) {
  Config r = parse("");
  ASSERT_TRUE(ok(r.Root()->IsObject()));
  EXPECT_TRUE(ok(r.Root()->GetObject())->GetKeys().empty());
  EXPECT_TRUE(r.Root()->IsEmpty());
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
    Config r = parse(c.text);
    const HoconObject* obj = ok(at(r, c.path)->GetObject());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(keysOf(obj), c.keys);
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
  Config r = parse(text);
  const HoconObject* root = ok(r.Root()->GetObject());
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->GetKeys().size(), 301u);
  for (int i = 0; i < 300; ++i) {
    const std::string key = "k" + std::to_string(i);
    EXPECT_EQ(root->GetKeys()[static_cast<size_t>(i)], key);
    ASSERT_NE(root->GetKey(key), nullptr) << key;
    EXPECT_EQ(ok(root->GetKey(key)->GetString()), (i % 7 == 0 ? "again" : "") + std::to_string(i)) << key;
  }
  EXPECT_EQ(root->GetKey("k300"), nullptr);
  EXPECT_EQ(root->GetKey("k"), nullptr);
  const HoconObject* big = ok(at(r, "big")->GetObject());
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->GetKeys().size(), 42u);
  EXPECT_EQ(big->GetKeys()[0], "a");
  EXPECT_EQ(ok(big->GetKey("")->GetString()), "empty");
  EXPECT_EQ(ok(big->GetKey("a")->GetString()), "1");
  EXPECT_EQ(ok(big->GetKey("m39")->GetString()), "39");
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
    Config r = parse(c.text);
    const List* elements = ok(at(r, "a")->GetArray());
    ASSERT_NE(elements, nullptr);
    EXPECT_TRUE(at(r, "a")->IsArray());
    std::vector<std::string> got;
    for (const HoconValue* e : *elements) got.push_back(e->IsArray() ? ok(e->GetString()) : "<none>");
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
      {"include \"x.conf\"", "open x.conf: No such file or directory"},
      {",", "unknown token, offset: 0"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    auto r = ParseString(text, IncludeHandler());
    // Some faults show when the value is read.
    const std::string got = r ? failure(at(*r, "a")->GetArray()) : r.error().message;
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
  EXPECT_TRUE(at(parse("a = " + std::string(100000, '{')), "a")->IsEmpty());
}

TEST(Parse, ModeratelyDeepNestingReads) {
  std::string text = "a = " + std::string(500, '[') + "x" + std::string(500, ']');
  EXPECT_EQ(ok(at(parse(text), "a")->ToString(0)), std::string(500, '[') + "x" + std::string(500, ']'));
}

TEST(Substitutions, EnvironmentFallback) {
  ::setenv("BREVANT_HOCON_TEST_Y", "v", 1);
  Config r = parse("x = ${BREVANT_HOCON_TEST_Y}\nz = ${?BREVANT_HOCON_TEST_NONE}");
  EXPECT_EQ(ok(at(r, "x")->GetString()), "v");
  const HoconValue* z = at(r, "z");
  EXPECT_EQ(ok(z->GetString()), "");
  EXPECT_FALSE(ok(z->IsString()));
  EXPECT_EQ(ok(z->GetObject()), nullptr);
  ASSERT_NE(ok(z->GetArray()), nullptr);
  EXPECT_TRUE(ok(z->GetArray())->empty());
  // The variable is named by the path as written, also in an included file
  // whose substitutions are looked up again under the including object.
  auto handler = [](const std::string&) { return Result<std::string>("y = ${BREVANT_HOCON_TEST_Y}"); };
  EXPECT_EQ(ok(at(parse("sub { include \"f\" }", handler), "sub.y")->GetString()), "v");
  ::unsetenv("BREVANT_HOCON_TEST_Y");
  // A field wins over the variable of the same name.
  ::setenv("BREVANT_HOCON_TEST_F", "env", 1);
  EXPECT_EQ(ok(at(parse("BREVANT_HOCON_TEST_F = file\nx = ${BREVANT_HOCON_TEST_F}"), "x")->GetString()), "file");
  ::unsetenv("BREVANT_HOCON_TEST_F");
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
    Config r = parse(c.text);
    const HoconValue* v = at(r, c.path);
    std::string got = failure(v->GetString());
    for (const std::string& then : {failure(v->GetArray()), failure(v->GetObject()), failure(r.String())}) {
      if (got == "(no error)") got = then;
    }
    EXPECT_EQ(got.rfind("cycle reference in path of ", 0), 0u) << got;
  }
}

// A cycle is named by the first substitution met again on the read's own way
// round, whichever value the read starts from, and whatever was read before.
TEST(Substitutions, EachReadNamesItsOwnCycle) {
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, std::string>> paths;  // path, the substitution named
  };
  const std::vector<Case> cases = {
      {"a = ${b}\nb = ${a}", {{"a", "b"}, {"b", "a"}}},
      {"a = ${b}\nb = ${a}\na = 2", {{"b", "a"}}},
      {"a = ${b}\nb = ${c}\nc = ${a} x", {{"c", "a"}, {"b", "c"}, {"a", "b"}}},
      {"x = ${y}\ny = [${x}]", {{"y", "x"}, {"x", "x"}}},
  };
  for (const auto& c : cases) {
    Config r = parse(c.text);
    for (const auto& [path, named] : c.paths) {
      EXPECT_EQ(failure(at(r, path)->ToString(0)), "cycle reference in path of " + named) << c.text << " " << path;
    }
  }
}

TEST(Substitutions, ReadingAValueThatHoldsItself) {
  // The object is readable; only walking it for ever would not end.
  Config r = parse("a { b = ${a}, c = 1 }");
  EXPECT_EQ(ok(at(r, "a.b.b.b.c")->GetString()), "1");
  EXPECT_EQ(failure(r.String()), "cycle reference in path of a");
}

TEST(Substitutions, LongChainsStayBounded) {
  // A chain within the nesting bound reads; a longer one fails clearly.
  auto chain = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "k" + std::to_string(i) + " = ${k" + std::to_string(i + 1) + "}\n";
    return text + "k" + std::to_string(n) + " = end\n";
  };
  EXPECT_EQ(ok(at(parse(chain(200)), "k0")->GetString()), "end");
  Config longer = parse(chain(5000));
  for (const char* key : {"k0", "k3999"}) {
    EXPECT_NE(failure(at(longer, key)->GetString()).find("nesting deeper than"), std::string::npos) << key;
  }
  for (const char* key : {"k4000", "k4500"}) EXPECT_EQ(ok(at(longer, key)->GetString()), "end") << key;
}

TEST(Substitutions, RepeatedExpansionIsBounded) {
  // Each field doubles the one before: the text would grow without end.
  std::string text = "a0 = \"" + std::string(1000, 'x') + "\"\n";
  for (int i = 1; i <= 40; ++i) {
    text += "a" + std::to_string(i) + " = ${a" + std::to_string(i - 1) + "}${a" + std::to_string(i - 1) + "}\n";
  }
  Config r = parse(text);
  EXPECT_EQ(ok(at(r, "a3")->GetString()).size(), 8000u);
  EXPECT_TRUE(ok(at(r, "a40")->IsString()));
  EXPECT_EQ(failure(at(r, "a40")->GetString()), "value text longer than 1048576 bytes");
  EXPECT_EQ(failure(r.String()), "value text longer than 1048576 bytes");
  // Asked again, each fails the same way.
  for (const char* key : {"a40", "a12", "a40"}) {
    EXPECT_EQ(failure(at(r, key)->GetString()), "value text longer than 1048576 bytes") << key;
  }
  EXPECT_EQ(ok(at(r, "a3")->GetString()).size(), 8000u);
}

// Trees parsed one after another, each freed before the next, may reuse the
// same addresses; each reads as its own text.
TEST(Substitutions, LaterParsesReadTheirOwnValues) {
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    Config r = parse("b = v" + n + "\na = ${b}${b}\nl = [${b}]");
    EXPECT_EQ(ok(at(r, "a")->GetString()), "v" + n + "v" + n);
    ASSERT_EQ(ok(at(r, "l")->GetArray())->size(), 1u);
    EXPECT_EQ(ok(at(r, "l")->GetStringList()), std::vector<std::string>{"v" + n});
    EXPECT_TRUE(ok(at(r, "a")->IsString()));
  }
  Config text = parse("a = x");
  EXPECT_TRUE(ok(at(text, "a")->IsString()));
  Config list = parse("a = [x]");
  EXPECT_FALSE(ok(at(list, "a")->IsString()));
  EXPECT_EQ(ok(at(text, "a")->GetString()), "x");
}

TEST(Include, MergesIntoTheObjectHoldingTheDirective) {
  std::map<std::string, std::string> files = {
      {"inc", "x = 1\ny { p = 1 }\ns = ${x}"},
      {"self", "include \"self\""},
      {"ping", "include \"pong\""},
      {"pong", "include \"ping\""},
  };
  IncludeHandler cb = [&](const std::string& name) { return Result<std::string>(files.at(name)); };
  Config r = parse("x = 0\ny { q = 2 }\nsub { include \"inc\" }\ninclude \"inc\"\nz = ${sub.s}", cb);
  EXPECT_EQ(ok(at(r, "x")->GetString()), "0");  // fields already there win
  EXPECT_EQ(keysOf(ok(at(r, "y")->GetObject())), (std::vector<std::string>{"q", "p"}));
  EXPECT_EQ(ok(at(r, "sub.x")->GetString()), "1");
  EXPECT_EQ(ok(at(r, "sub.s")->GetString()), "1");
  EXPECT_EQ(ok(at(r, "z")->GetString()), "1");
  // Fields after the directive replace the included ones.
  EXPECT_EQ(ok(at(parse("include \"inc\"\nx = 9", cb), "x")->GetString()), "9");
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
  IncludeHandler cb = [&](const std::string& name) { return Result<std::string>(files.at(name)); };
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
  EXPECT_EQ(ok(at(parse("a = 1\ninclude \"self\"", cb), "a")->GetString()), "1");
  EXPECT_EQ(failure(at(parse("a { x { z += [1] } }\na { }\na { }", cb), "a.x.z")->GetString()),
            "cycle reference in path of a.x.z");
}

TEST(Include, SameSelfReferringFileTwiceEnds) {
  IncludeHandler cb = [](const std::string&) { return Result<std::string>("a { b = ${a}, c = 1 }"); };
  Config r = parse("include \"f\"\ninclude \"f\"", cb);
  EXPECT_EQ(ok(at(r, "a.c")->GetString()), "1");
  EXPECT_EQ(failure(r.String()), "cycle reference in path of .a");
}

TEST(Paths, SplitIgnoresQuotesAndEmptyElements) {
  EXPECT_EQ(splitDottedPathHonouringQuotes("a.\"b.c\""), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(splitDottedPathHonouringQuotes(".x..y."), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(splitDottedPathHonouringQuotes("").empty());
}

}  // namespace
}  // namespace hocon
