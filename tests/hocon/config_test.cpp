#include "hocon/hocon.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "keys_of.h"

namespace hocon {
namespace {

namespace fs = std::filesystem;

std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const hocon::Error& e) {
    return e.what();
  }
  return "(no error)";
}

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
  Config c = LoadConfig("main.conf");
  EXPECT_EQ(c.GetString("name"), "main");
  EXPECT_EQ(c.GetString("part"), "yes");
  EXPECT_EQ(c.GetInt32("leaf.n"), 7);
  EXPECT_EQ(c.GetStringList("list"), (std::vector<std::string>{"a", "b c"}));
}

TEST_F(InDirectory, FileErrorsNameTheFile) {
  EXPECT_EQ(errorOf([] { LoadConfig("main.conf"); }), "open main.conf: No such file or directory");
  write("inc.conf", "include \"missing.conf\"");
  EXPECT_EQ(errorOf([] { LoadConfig("inc.conf"); }), "open missing.conf: No such file or directory");
  EXPECT_EQ(errorOf([] { LoadConfig("sub"); }), "read sub: Is a directory");
  write("loop.conf", "a = 1\ninclude \"loop2.conf\"");
  write("loop2.conf", "include \"loop.conf\"");
  // The first file of the loop met twice is named.
  EXPECT_EQ(errorOf([] { LoadConfig("loop.conf"); }), "include loop: \"loop2.conf\" is already being included");
}

TEST_F(InDirectory, ParseStringWithoutCallbackReadsFiles) {
  write("x.conf", "x = 1");
  EXPECT_EQ(ParseString("include \"x.conf\"").GetInt64("x"), 1);
  auto fake = [](const std::string& name) { return hocon::Parse(name + " = from-callback", {}); };
  EXPECT_EQ(ParseString("include \"k\"", fake).GetString("k"), "from-callback");
}

TEST(Config, GetNodeAndPaths) {
  Config c = ParseString("a { b = text, e = ${?none} }\nn = [1, 2]");
  EXPECT_EQ(c.GetNode(""), c.Root());
  EXPECT_EQ(c.GetNode("a.b")->GetString(), "text");
  EXPECT_EQ(c.GetNode("a.b.c"), nullptr);  // text cannot be descended into
  EXPECT_EQ(c.GetNode("x"), nullptr);
  EXPECT_EQ(c.GetNode("a.\"b\""), c.GetNode("a.b"));
  EXPECT_TRUE(c.HasPath("a.e"));
  EXPECT_FALSE(c.HasPath("a.z"));
  EXPECT_TRUE(c.IsObject("a"));
  EXPECT_FALSE(c.IsObject("n"));
  EXPECT_TRUE(c.IsArray("n"));
  EXPECT_TRUE(c.IsArray("a.b"));
  EXPECT_FALSE(c.IsArray("zz"));
  EXPECT_FALSE(c.IsEmpty());
  EXPECT_TRUE(ParseString("").IsEmpty());
  EXPECT_EQ(c.GetNode("a")->GetChildObject("b")->GetString(), "text");
  EXPECT_EQ(hocon::keysOf(c.GetNode("a")->GetObject()), (std::vector<std::string>{"b", "e"}));
  EXPECT_EQ(c.GetNode("a")->GetObject()->GetKey("zz"), nullptr);
  EXPECT_THROW(Config().GetNode("a"), hocon::Error);
}

TEST(Config, DefaultsOnlyForMissingPaths) {
  Config c = ParseString("s = hello\no { x = 1 }\nempty = ${?none}\nflag = on\ni = 42\nf = 2.5\nd = 2s\nb = 1 KiB");
  EXPECT_EQ(c.GetString("missing", "x"), "x");
  EXPECT_EQ(c.GetString("missing"), "");
  EXPECT_EQ(c.GetString("o", "x"), "");
  EXPECT_EQ(c.GetString("s", "x"), "hello");
  EXPECT_EQ(c.GetBoolean("missing", true), true);
  EXPECT_EQ(c.GetBoolean("missing"), false);
  EXPECT_EQ(c.GetBoolean("flag", false), true);
  EXPECT_EQ(c.GetInt32("missing", 5), 5);
  EXPECT_EQ(c.GetInt64("i", 5), 42);
  EXPECT_EQ(c.GetFloat32("missing"), 0.0f);
  EXPECT_EQ(c.GetFloat64("f"), 2.5);
  EXPECT_EQ(c.GetTimeDuration("d"), 2'000'000'000);
  EXPECT_EQ(c.GetTimeDuration("missing", 7), 7);
  EXPECT_EQ(c.GetByteSize("b"), 1024);
  EXPECT_EQ(c.GetByteSize("missing"), -1);
  EXPECT_TRUE(c.GetStringList("missing").empty());
  // A present node goes through the conversion, never to the default.
  EXPECT_EQ(errorOf([&] { c.GetInt32("empty", 3); }), "parsing \"\": invalid syntax");
  EXPECT_EQ(errorOf([&] { c.GetBoolean("s", true); }), "Unknown boolean format: hello");
  Config inf = ParseString("d = infinite");
  EXPECT_EQ(inf.GetTimeDuration("d"), -1);
  EXPECT_EQ(errorOf([&] { inf.GetTimeDurationInfiniteNotAllowed("d"); }), "infinite time duration not allowed");
}

TEST(Config, Fallbacks) {
  Config mine = ParseString("a = 1\no { x = 1 }");
  Config theirs = ParseString("a = 2\nb = 3\no { y = 2 }\nt = text");
  Config both = mine.WithFallback(theirs);
  EXPECT_EQ(both.GetString("a"), "1");
  EXPECT_EQ(both.GetString("b"), "3");
  EXPECT_EQ(hocon::keysOf(both.GetNode("o")->GetObject()), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(both.Root()->ToString(0), "{\r\n  a : 1\r\n  o : {\r\n    x : 1\r\n    y : 2\r\n  }\r\n  b : 3\r\n  t : text\r\n}");
  // Neither input changed.
  EXPECT_EQ(hocon::keysOf(mine.GetNode("o")->GetObject()), (std::vector<std::string>{"x"}));
  EXPECT_EQ(theirs.GetString("a"), "2");
  EXPECT_EQ(errorOf([&] { mine.WithFallback(mine); }), "Config can not have itself as fallback");
  EXPECT_EQ(mine.WithFallback(std::optional<Config>()).Root(), mine.Root());
  // A path missing in the merged root still reaches the fallback.
  Config viaText = ParseString("t { deeper = 1 }").WithFallback(theirs);
  EXPECT_EQ(viaText.GetString("t.deeper"), "1");
  EXPECT_EQ(mine.AddConfig("a = 9", theirs).GetString("a"), "9");
  EXPECT_EQ(mine.AddConfigWithTextFallback(mine, "z = 4").GetString("z"), "4");
  EXPECT_EQ(errorOf([&] { mine.AddConfig("include \"f\"", theirs); }),
            "include \"f\": no include handler for this text");
}

TEST(Config, NodesOutliveTheirFirstConfig) {
  hocon::HoconValue* node;
  Config kept;
  {
    Config base = ParseString("a { b = [x, y] }");
    Config other = ParseString("c = 1");
    kept = base.WithFallback(other);
    node = kept.GetNode("a.b");
  }
  EXPECT_EQ(node->GetStringList(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(kept.GetString("c"), "1");
}

TEST(Config, CopyAndGetConfig) {
  Config c = ParseString("a { b = 1 }\nt = text");
  Config fb = ParseString("a { c = 2 }\nonly = 3");
  Config copy = c.Copy(fb);
  EXPECT_EQ(copy.Root(), c.Root());
  EXPECT_EQ(copy.GetString("only"), "3");
  // A configuration with its own fallback keeps it and ignores the argument.
  EXPECT_EQ(copy.Copy(ParseString("only = 4")).GetString("only"), "3");

  auto sub = c.GetConfig("a");
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->GetString("b"), "1");
  EXPECT_FALSE(c.GetConfig("nope"));
  auto merged = c.WithFallback(fb).GetConfig("a");
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->GetString("b"), "1");
  EXPECT_EQ(merged->GetString("c"), "2");
  auto fromFallback = c.Copy(fb).GetConfig("only");
  ASSERT_TRUE(fromFallback);
  EXPECT_EQ(fromFallback->Root()->GetString(), "3");
  // A text root merges with nothing but still reads.
  auto text = c.GetConfig("t");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->WithFallback(fb).Root()->GetString(), "text");
}

TEST(Config, UnwrappedAndMergeImmutable) {
  Config c = ParseString("a { b = 1, e {} }\nx = y");
  auto plain = c.Root()->GetObject()->Unwrapped();
  ASSERT_TRUE(plain);
  ASSERT_TRUE(plain->at("a").object.has_value());
  EXPECT_EQ((*plain->at("a").object)->at("b").value->GetString(), "1");
  EXPECT_EQ((*plain->at("a").object)->at("e").object, std::optional<std::shared_ptr<hocon::UnwrappedMap>>(nullptr));
  EXPECT_EQ(plain->at("x").value->GetString(), "y");
  EXPECT_FALSE(ParseString("").Root()->GetObject()->Unwrapped());
  EXPECT_THROW(ParseString("a { b = ${a} }").Root()->GetObject()->Unwrapped(), hocon::Error);

  hocon::Arena arena;
  Config other = ParseString("a { c = 2 }\nx = z\nw = 1");
  hocon::HoconObject* merged = c.Root()->GetObject()->MergeImmutable(*other.Root()->GetObject(), arena);
  EXPECT_EQ(hocon::keysOf(merged), (std::vector<std::string>{"a", "x", "w"}));
  EXPECT_EQ(hocon::keysOf(merged->GetKey("a")->GetObject()), (std::vector<std::string>{"b", "e", "c"}));
  EXPECT_EQ(merged->GetKey("x")->GetString(), "y");
  EXPECT_EQ(hocon::keysOf(c.GetNode("a")->GetObject()), (std::vector<std::string>{"b", "e"}));

  // Left to right: a fallback's field is asked only when this one's holds an
  // object, so a fallback field that refers to itself fails only then.
  Config selfRef = ParseString("x = ${x}");
  EXPECT_EQ(c.WithFallback(selfRef).GetString("x"), "y");
  EXPECT_THROW(ParseString("x { p = 1 }").WithFallback(selfRef), hocon::Error);
}

TEST(Config, StringRendersTheRoot) {
  EXPECT_EQ(ParseString("a = 1").String(), "{\r\n  a : 1\r\n}");
}

}  // namespace
}  // namespace hocon
