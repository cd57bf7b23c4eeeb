// deps: hocon
// Parse throughput of the configuration reader on documents shaped like a
// large rule file: N rule objects under "Rules", each with a handful of text
// keys, a list of event types and an expression text. Compare the MB/s of the
// two sizes: equal rates mean the cost grows linearly.
#include <benchmark/benchmark.h>

#include <string>

#include "hocon/hocon.h"

namespace {

std::string ruleDocument(int rules) {
  std::string text = "Rules {\n";
  for (int i = 0; i < rules; ++i) {
    const std::string id = std::to_string(i);
    text += "  \"rule-" + id + "\" {\n";
    text += "    RuleId = \"rule-" + id + "\"\n";
    text += "    RuleName = \"Abnormal access to asset group " + id + " by a user\"\n";
    text += "    RuleDescription = \"This rule fires when a user accesses an asset that their peers do not use.\"\n";
    text += "    ClassifyIf = \"count(user, 'asset-access') > 3\"\n";
    text += "    RuleType = session\n";
    text += "    Model = ASSET-ACCESS-" + id + "\n";
    text += "    Score = 10\n";
    text += "    FactFeatureName = \"dest_host\"\n";
    text += "    RuleEventTypes = [ \"remote-logon\", \"local-logon\", \"kerberos-logon\", \"vpn-login\" ]\n";
    text += "    DependencyExpression = \"NA\"\n";
    text += "    Expression = \"\"\"num_observations(dest_host) > 10 && !inList(dest_host, 'trusted')\"\"\"\n";
    text += "  }\n";
  }
  return text + "}\n";
}

void BM_ParseRuleFile(benchmark::State& state) {
  const std::string text = ruleDocument(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    hocon::Config config = hocon::ParseString(text);
    benchmark::DoNotOptimize(config.Root());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(BM_ParseRuleFile)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
