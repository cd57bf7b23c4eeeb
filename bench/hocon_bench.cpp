// deps: hocon hocon_old
// The configuration reader against the one it replaced (hocon_old, written
// out of the history by scripts/old-reader), in one run, on documents shaped
// like a large rule file: N rule objects under "Rules", each with a handful
// of text keys, a list of event types and an expression text; in the "subs"
// documents three fields of each rule come from substitutions of a shared
// "Defaults" object. Two sizes ten times apart, and for each:
//   parse  the document parsed (the old reader followed substitutions later,
//          on every read; the present one resolves them while parsing);
//   read   parsed, then every rule read as the product-file stage reads it
//          (its object, texts, number and list) and the whole rendered once.
// After the table: present / old for each, and each reader's time per byte
// at the large size against the small one (1.00x: the cost grows linearly),
// from the medians when run with --benchmark_repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "hocon/hocon.h"
#include "hocon_old/hocon.h"

namespace {

constexpr int kSmall = 5000, kLarge = 50000;

std::string ruleDocument(int rules, bool subs) {
  std::string text = "Defaults {\n  type = session\n  score = 10\n  events = [ \"remote-logon\", \"vpn-login\" ]\n}\n";
  text += "Rules {\n";
  for (int i = 0; i < rules; ++i) {
    const std::string id = std::to_string(i);
    text += "  \"rule-" + id + "\" {\n";
    text += "    RuleId = \"rule-" + id + "\"\n";
    text += "    RuleName = \"Abnormal access to asset group " + id + " by a user\"\n";
    text += "    RuleDescription = \"This rule fires when a user accesses an asset that their peers do not use.\"\n";
    text += "    ClassifyIf = \"count(user, 'asset-access') > 3\"\n";
    text += subs ? "    RuleType = ${Defaults.type}\n" : "    RuleType = session\n";
    text += "    Model = ASSET-ACCESS-" + id + "\n";
    text += subs ? "    Score = ${Defaults.score}\n" : "    Score = 10\n";
    text += "    FactFeatureName = \"dest_host\"\n";
    text += subs ? "    RuleEventTypes = ${Defaults.events} [ \"kerberos-logon\", \"local-logon\" ]\n"
                 : "    RuleEventTypes = [ \"remote-logon\", \"local-logon\", \"kerberos-logon\", \"vpn-login\" ]\n";
    text += "    DependencyExpression = \"NA\"\n";
    text += "    Expression = \"\"\"num_observations(dest_host) > 10 && !inList(dest_host, 'trusted')\"\"\"\n";
    text += "  }\n";
  }
  return text + "}\n";
}

const std::string& document(int rules, bool subs) {
  static std::map<std::pair<int, bool>, std::string> made;
  auto [it, fresh] = made.try_emplace({rules, subs});
  if (fresh) it->second = ruleDocument(rules, subs);
  return it->second;
}

// What a read of every rule gives, so that nothing is optimised away.
struct Tally {
  size_t bytes = 0;
  long numbers = 0;
};

void readNew(const std::string& text, bool read, Tally& t) {
  auto config = hocon::ParseString(text);
  if (!config || !read) return;
  const hocon::HoconObject* rules = *(*config->GetNode("Rules"))->GetObject();
  for (std::string_view key : rules->GetKeys()) {
    const hocon::HoconObject* rule = *rules->GetKey(key)->GetObject();
    for (const char* field : {"RuleId", "RuleName", "Model", "Expression"}) t.bytes += rule->GetKey(field)->GetString()->size();
    t.numbers += *rule->GetKey("Score")->GetInt32();
    t.bytes += rule->GetKey("RuleEventTypes")->GetStringList()->size();
  }
  t.bytes += config->String()->size();
}

void readOld(const std::string& text, bool read, Tally& t) {
  const hocon_old::Config config = hocon_old::ParseString(text);
  if (!read) return;
  const hocon_old::HoconObject* rules = config.GetNode("Rules")->GetObject();
  for (std::string_view key : rules->GetKeys()) {
    const hocon_old::HoconObject* rule = rules->GetKey(key)->GetObject();
    for (const char* field : {"RuleId", "RuleName", "Model", "Expression"}) t.bytes += rule->GetKey(field)->GetString().size();
    t.numbers += rule->GetKey("Score")->GetInt32();
    t.bytes += rule->GetKey("RuleEventTypes")->GetStringList().size();
  }
  t.bytes += config.String().size();
}

template <void (*Read)(const std::string&, bool, Tally&)>
void BM_Reader(benchmark::State& state, bool subs, bool read) {
  const std::string& text = document(static_cast<int>(state.range(0)), subs);
  Tally t;
  for (auto _ : state) {
    Read(text, read, t);
    benchmark::DoNotOptimize(t);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

class Ratios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // The median of repetitions where there are some, else the one run.
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name(), key = name.substr(0, name.find("/real_time"));
      if (run.aggregate_name == "median" || (run.run_type == Run::RT_Iteration && !seconds_.count(key))) {
        seconds_[key] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const char* kind : {"plain", "subs"}) {
      for (const char* what : {"parse", "read"}) {
        for (int n : {kSmall, kLarge}) {
          std::printf("%s %s %d rules: present / old %.2fx\n", kind, what, n, time("new", kind, what, n) / time("old", kind, what, n));
        }
        for (const char* reader : {"old", "new"}) {
          const double large = time(reader, kind, what, kLarge) / document(kLarge, kind[0] == 's').size();
          const double small = time(reader, kind, what, kSmall) / document(kSmall, kind[0] == 's').size();
          std::printf("%s %s, %s reader: time per byte at %d rules / at %d rules %.2fx\n", kind, what, reader, kLarge,
                      kSmall, large / small);
        }
      }
    }
  }

 private:
  double time(const char* reader, const char* kind, const char* what, int n) {
    return seconds_[std::string(reader) + "/" + kind + "/" + what + "/" + std::to_string(n)];
  }
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  for (bool subs : {false, true}) {
    for (bool read : {false, true}) {
      const std::string name = std::string(subs ? "subs/" : "plain/") + (read ? "read" : "parse");
      for (auto [reader, f] : {std::pair{"old/", &BM_Reader<readOld>}, std::pair{"new/", &BM_Reader<readNew>}}) {
        benchmark::RegisterBenchmark((reader + name).c_str(), f, subs, read)
            ->Arg(kSmall)
            ->Arg(kLarge)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  Ratios ratios;
  benchmark::RunSpecifiedBenchmarks(&ratios);
  return 0;
}
