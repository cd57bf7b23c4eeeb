// Checking the configured populations without a query: the check warns for
// exactly the populations the walk leaves out, with the walk's own texts.
#include <gtest/gtest.h>

#include "fake_lookups.h"

namespace stages::populations {
namespace {

using testing::FakeRun;

// One configured population as a case lists it: type, display name, search terms and items, passed
// in that order to FakeRun::Add.
struct Population {
  const char* type;
  const char* name;
  Names searchTerms;
  Names items;
};

// The texts of the warning lines in `lines`.
std::vector<std::string> Warnings(const std::string& lines) {
  // Each text runs from just after a "[WARN] " tag to the next newline. For example, "x [WARN]
  // a\n[WARN] b\n" gives {"a", "b"}.
  std::vector<std::string> out;
  const std::string tag = "[WARN] ";
  // The search restarts at at + 1, so each tag is found once and the loop ends when find returns
  // npos.
  for (size_t at = lines.find(tag); at != std::string::npos; at = lines.find(tag, at + 1)) {
    size_t start = at + tag.size();
    // With no newline after the tag, find gives npos and substr takes the rest of the text.
    out.push_back(lines.substr(start, lines.find('\n', start) - start));
  }
  return out;
}

TEST(CheckPopulations, WarnsForEveryPopulationTheWalkLeavesOut) {
  struct Case {
    std::vector<Population> populations;
    // The check must warn for exactly the populations the walk did not store, so it must warn
    // populations.size() - rows times.
    size_t rows;  // what the walk measures
  } cases[] = {
      {{{"list", "Mine", {}, {"a"}}}, 1},
      {{{"List", "Mine", {}, {}}}, 0},
      {{{"watchlist", "Execs", {"alice"}, {}}}, 1},
      {{{"watchlist", "Execs", {}, {"a"}}}, 0},
      {{{"Group", "G", {"sales"}, {}}}, 1},
      {{{"Group", "G", {""}, {}}}, 0},
      {{{"department", "D", {}, {}}}, 0},
      {{{"ZONE", "Z", {"dmz"}, {}}}, 1},
      {{{"regex", "R", {}, {"x"}}}, 0},
      {{{"hostlist", "H", {"web1"}, {}}}, 1},
      {{{"hostlist", "H", {}, {"web1"}}}, 0},
      {{{"IPList", "Ips", {"1.2.3.4"}, {}}}, 0},
      {{{"iprange", "Range", {"10.0.0.0/8"}, {}}}, 0},
      {{{"Printers", "P", {"x"}, {}}}, 0},
      {{{"list", "", {}, {"a"}}}, 0},
      {{{"", "Nameless", {}, {"a"}}}, 0},
      // One expansion of the watchlists per run: the second is left out.
      {{{"watchlist", "all", {}, {}}, {"watchlist", "public", {}, {}}}, 1},
  };
  for (const Case& c : cases) {
    // Each case is labelled by its first population, because the last case has two populations.
    SCOPED_TRACE(std::string(c.populations.front().type) + " " + c.populations.front().name);
    FakeRun run;
    // These member tables give the forming cases something to find: group "sales", zone "dmz",
    // host "web1" and one watchlist, which the "watchlist all" case expands.
    run.fake.peerGroups = {{"sales", {"ann"}}};
    run.fake.zones = {{"dmz", {"10.0.0.1"}}};
    run.fake.hostIPs = {{"web1", {"10.0.0.2"}}};
    run.fake.watchlists = {{"c", "Watched", {}, {{"bob"}}}};
    for (const Population& p : c.populations) run.Add(p.type, p.name, p.searchTerms, p.items);
    auto r = run.Run();
    ASSERT_TRUE(r) << r.error().text;
    // The walk runs first, with its own log, so that its warning texts can be compared with the
    // check's below.
    EXPECT_EQ(r->PopulationsOfInterest.size(), c.rows) << run.logText;

    logging::Logger log;
    std::string checked;
    log.SetOutputs({});
    log.CaptureTo(&checked);
    std::vector<size_t> looked;
    // CheckPopulations gets only the configuration and a separate log, and calls the callback with
    // each index it looks at. The next line expects one call per configured population.
    CheckPopulations(run.conf, log, [&](size_t i) { looked.push_back(i); });
    EXPECT_EQ(looked.size(), c.populations.size());
    std::vector<std::string> warnings = Warnings(checked);
    EXPECT_EQ(warnings.size(), c.populations.size() - c.rows) << checked;
    for (const std::string& w : warnings) {
      // Each warning must be a whole line of the walk's log, after its level tag, so the check
      // uses the walk's wording word for word.
      EXPECT_NE(run.logText.find("] " + w + "\n"), std::string::npos) << w << "\n" << run.logText;
    }
  }
}

}  // namespace
}  // namespace stages::populations
