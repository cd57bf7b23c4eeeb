#include "hocon/hocon.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reading.h"

namespace hocon {
namespace {

namespace fs = std::filesystem;

// A scratch directory made the working directory for the test's life.
class InDirectory : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brevant-config-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "sub");
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  fs::path dir_, previous_;
};

TEST_F(InDirectory, LoadConfigReadsTheFileAndItsIncludes) {
  write("main.conf", "include \"sub/part.conf\"\nname = main\nlist = [a, \"b c\"]\n");
  // Relative names are taken from the working directory, not the including file.
  write("sub/part.conf", "include \"sub/leaf.conf\"\npart = yes\nname = part\n");
  write("sub/leaf.conf", "leaf { n = 7 }\n");
  Config c = ok(LoadConfig("main.conf"));
  EXPECT_EQ(ok(c.GetString("name")), "main");
  EXPECT_EQ(ok(c.GetString("part")), "yes");
  EXPECT_EQ(ok(c.GetInt32("leaf.n")), 7);
  EXPECT_EQ(ok(c.GetStringList("list")), (std::vector<std::string>{"a", "b c"}));
}

TEST_F(InDirectory, FileErrorsNameTheFile) {
  EXPECT_EQ(failure(LoadConfig("main.conf")), "open main.conf: No such file or directory");
  write("inc.conf", "include \"missing.conf\"");
  EXPECT_EQ(failure(LoadConfig("inc.conf")), "open missing.conf: No such file or directory");
  EXPECT_EQ(failure(LoadConfig("sub")), "read sub: Is a directory");
  write("loop.conf", "a = 1\ninclude \"loop2.conf\"");
  write("loop2.conf", "include \"loop.conf\"");
  // The first file of the loop met twice is named.
  EXPECT_EQ(failure(LoadConfig("loop.conf")), "include loop: \"loop2.conf\" is already being included");
}

TEST_F(InDirectory, ParseStringWithoutHandlerReadsFiles) {
  write("x.conf", "x = 1");
  EXPECT_EQ(ok(parse("include \"x.conf\"").GetInt64("x")), 1);
  auto fake = [](const std::string& name) { return Result<std::string>(name + " = from-handler"); };
  EXPECT_EQ(ok(parse("include \"k\"", fake).GetString("k")), "from-handler");
}

TEST(Config, GetNodeAndPaths) {
  Config c = parse("a { b = text, e = ${?none} }\nn = [1, 2]");
  EXPECT_EQ(at(c, ""), c.Root());
  EXPECT_EQ(ok(at(c, "a.b")->GetString()), "text");
  EXPECT_EQ(ok(c.GetNode("a.b.c")), nullptr);  // text cannot be descended into
  EXPECT_EQ(ok(c.GetNode("x")), nullptr);
  EXPECT_EQ(at(c, "a.\"b\""), at(c, "a.b"));
  EXPECT_TRUE(ok(c.HasPath("a.e")));
  EXPECT_FALSE(ok(c.HasPath("a.z")));
  EXPECT_TRUE(ok(c.IsObject("a")));
  EXPECT_FALSE(ok(c.IsObject("n")));
  EXPECT_TRUE(ok(c.IsArray("n")));
  EXPECT_TRUE(ok(c.IsArray("a.b")));
  EXPECT_FALSE(ok(c.IsArray("zz")));
  EXPECT_FALSE(c.IsEmpty());
  EXPECT_TRUE(parse("").IsEmpty());
  EXPECT_EQ(ok(ok(at(c, "a")->GetChildObject("b"))->GetString()), "text");
  EXPECT_EQ(keysOf(ok(at(c, "a")->GetObject())), (std::vector<std::string>{"b", "e"}));
  EXPECT_EQ(ok(at(c, "a")->GetObject())->GetKey("zz"), nullptr);
  EXPECT_EQ(failure(Config().GetNode("a")), "Current node should not be null");
}

TEST(Config, DefaultsOnlyForMissingPaths) {
  Config c = parse("s = hello\no { x = 1 }\nempty = ${?none}\nflag = on\ni = 42\nf = 2.5\nd = 2s\nb = 1 KiB");
  EXPECT_EQ(ok(c.GetString("missing", "x")), "x");
  EXPECT_EQ(ok(c.GetString("missing")), "");
  EXPECT_EQ(ok(c.GetString("o", "x")), "");
  EXPECT_EQ(ok(c.GetString("s", "x")), "hello");
  EXPECT_EQ(ok(c.GetBoolean("missing", true)), true);
  EXPECT_EQ(ok(c.GetBoolean("missing")), false);
  EXPECT_EQ(ok(c.GetBoolean("flag", false)), true);
  EXPECT_EQ(ok(c.GetInt32("missing", 5)), 5);
  EXPECT_EQ(ok(c.GetInt64("i", 5)), 42);
  EXPECT_EQ(ok(c.GetFloat32("missing")), 0.0f);
  EXPECT_EQ(ok(c.GetFloat64("f")), 2.5);
  EXPECT_EQ(ok(c.GetTimeDuration("d")), 2'000'000'000);
  EXPECT_EQ(ok(c.GetTimeDuration("missing", 7)), 7);
  EXPECT_EQ(ok(c.GetByteSize("b")), 1024);
  EXPECT_EQ(ok(c.GetByteSize("missing")), -1);
  EXPECT_TRUE(ok(c.GetStringList("missing")).empty());
  // A present node goes through the conversion, never to the default.
  EXPECT_EQ(failure(c.GetInt32("empty", 3)), "parsing \"\": invalid syntax");
  EXPECT_EQ(failure(c.GetBoolean("s", true)), "Unknown boolean format: hello");
  Config inf = parse("d = infinite");
  EXPECT_EQ(ok(inf.GetTimeDuration("d")), -1);
  EXPECT_EQ(failure(inf.GetTimeDurationInfiniteNotAllowed("d")), "infinite time duration not allowed");
}

TEST(Config, Fallbacks) {
  Config mine = parse("a = 1\no { x = 1 }");
  Config theirs = parse("a = 2\nb = 3\no { y = 2 }\nt = text");
  Config both = ok(mine.WithFallback(theirs));
  EXPECT_EQ(ok(both.GetString("a")), "1");
  EXPECT_EQ(ok(both.GetString("b")), "3");
  EXPECT_EQ(keysOf(ok(at(both, "o")->GetObject())), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ok(both.Root()->ToString(0)),
            "{\r\n  a : 1\r\n  o : {\r\n    x : 1\r\n    y : 2\r\n  }\r\n  b : 3\r\n  t : text\r\n}");
  // Neither input changed.
  EXPECT_EQ(keysOf(ok(at(mine, "o")->GetObject())), (std::vector<std::string>{"x"}));
  EXPECT_EQ(ok(theirs.GetString("a")), "2");
  EXPECT_EQ(failure(mine.WithFallback(mine)), "Config can not have itself as fallback");
  EXPECT_EQ(ok(mine.WithFallback(std::optional<Config>())).Root(), mine.Root());
  // A path missing in the merged root still reaches the fallback.
  Config viaText = ok(parse("t { deeper = 1 }").WithFallback(theirs));
  EXPECT_EQ(ok(viaText.GetString("t.deeper")), "1");
  EXPECT_EQ(ok(ok(mine.AddConfig("a = 9", theirs)).GetString("a")), "9");
  EXPECT_EQ(ok(ok(mine.AddConfigWithTextFallback(mine, "z = 4")).GetString("z")), "4");
  EXPECT_EQ(failure(mine.AddConfig("include \"f\"", theirs)), "include \"f\": no include handler for this text");
}

// A field merged in from a fallback is a copy of its value without the
// definition it replaced: an optional substitution that found nothing then
// reads as itself (a list), no longer as that earlier definition.
TEST(Config, FallbackFieldsAreCopiesWithoutEarlierDefinitions) {
  Config theirs = parse("a = 1\na = ${?nothing_here_at_all}");
  EXPECT_EQ(ok(theirs.GetString("a")), "1");
  Config both = ok(parse("b = 2").WithFallback(theirs));
  EXPECT_EQ(ok(both.GetString("a")), "");
  EXPECT_EQ(ok(at(both, "a")->ToString(0)), "[]");
}

TEST(Config, NodesOutliveTheirFirstConfig) {
  const HoconValue* node;
  Config kept;
  {
    Config base = parse("a { b = [x, y] }");
    Config other = parse("c = 1");
    kept = ok(base.WithFallback(other));
    node = at(kept, "a.b");
  }
  EXPECT_EQ(ok(node->GetStringList()), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ok(kept.GetString("c")), "1");
}

TEST(Config, CopyAndGetConfig) {
  Config c = parse("a { b = 1 }\nt = text");
  Config fb = parse("a { c = 2 }\nonly = 3");
  Config copy = c.Copy(fb);
  EXPECT_EQ(copy.Root(), c.Root());
  EXPECT_EQ(ok(copy.GetString("only")), "3");
  // A configuration with its own fallback keeps it and ignores the argument.
  EXPECT_EQ(ok(copy.Copy(parse("only = 4")).GetString("only")), "3");

  auto sub = ok(c.GetConfig("a"));
  ASSERT_TRUE(sub);
  EXPECT_EQ(ok(sub->GetString("b")), "1");
  EXPECT_FALSE(ok(c.GetConfig("nope")));
  auto merged = ok(ok(c.WithFallback(fb)).GetConfig("a"));
  ASSERT_TRUE(merged);
  EXPECT_EQ(ok(merged->GetString("b")), "1");
  EXPECT_EQ(ok(merged->GetString("c")), "2");
  auto fromFallback = ok(c.Copy(fb).GetConfig("only"));
  ASSERT_TRUE(fromFallback);
  EXPECT_EQ(ok(fromFallback->Root()->GetString()), "3");
  // A text root merges with nothing but still reads.
  auto text = ok(c.GetConfig("t"));
  ASSERT_TRUE(text);
  EXPECT_EQ(ok(ok(text->WithFallback(fb)).Root()->GetString()), "text");
}

TEST(Config, MergesReadLeftToRight) {
  // A fallback's field is asked only when this one's holds an object, so a
  // fallback field that refers to itself fails only then.
  Config c = parse("a { b = 1, e {} }\nx = y");
  Config selfRef = parse("x = ${x}");
  EXPECT_EQ(ok(ok(c.WithFallback(selfRef)).GetString("x")), "y");
  EXPECT_EQ(failure(parse("x { p = 1 }").WithFallback(selfRef)), "cycle reference in path of x");
  // An object that holds itself is met again while merging.
  Config holds = parse("a { b = ${a} }");
  EXPECT_EQ(failure(holds.WithFallback(parse("a { b = ${a} }"))), "cycle reference in path of b");
}

TEST(Config, StringRendersTheRoot) { EXPECT_EQ(ok(parse("a = 1").String()), "{\r\n  a : 1\r\n}"); }

}  // namespace
}  // namespace hocon
