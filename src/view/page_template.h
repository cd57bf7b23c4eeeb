// The page's template. Every {{name}} is HTML-escaped by the template engine;
// the page never uses the unescaped forms, so a name from a report can only
// ever be text. Numbers and bar widths come formatted from page.cpp.
#pragma once

namespace view {

// A bar of `width` (0..100) in the colour class `level`.
inline constexpr const char* kBarPartial =
    R"(<svg class="bar" viewBox="0 0 100 10" preserveAspectRatio="none" aria-hidden="true">)"
    R"(<rect class="track" width="100" height="10"/><rect class="fill {{level}}" width="{{width}}" height="10"/></svg>)";

// A group's members not monitored (those who went silent first, marked),
// then those who came back: collapsed, opened without a script.
inline constexpr const char* kWhoPartial =
    R"(<details class="who"><summary>{{summary}}</summary><div class="names">)"
    R"({{#names}}<span class="tag{{#silent}} silent{{/silent}}">{{name}}{{#silent}} <small>went silent</small>{{/silent}}</span>{{/names}})"
    R"({{#more}}<span class="more">{{more}}</span>{{/more}}</div>)"
    R"({{#cameBack}}<div class="names back"><b>Came back:</b> {{#names}}<span class="tag back">{{name}}</span>{{/names}})"
    R"({{#more}}<span class="more">{{more}}</span>{{/more}}</div>{{/cameBack}}</details>)";

// Filled in by the template engine from one context per page. {{> house}}, {{> logSources}}, {{>
// bar}} and {{> whoList}} are partials that the caller must register. Every context that includes
// {{> bar}} must carry its own level and width: a share, a use case, monitoredBar, coverageBar, an
// application and an activity. The key silent both sets the wording of the Fix first note and
// opens the silent box, which reads window, groups and hasCameBack from it. The earlier customer
// in the warning is printed only inside {{#trend}}. The print rule on details.who shows collapsed
// name lists on paper, where they cannot be opened.
inline constexpr const char* kPageTemplate = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{customer}} · coverage {{from}} – {{to}}</title>
<style>
{{> house}}
.compared { margin-top: 8px; font-size: 14px; color: #fde68a; }
h3 { font-size: 15px; margin: 18px 0 6px; }
.cards { display: grid; grid-template-columns: repeat(4, 1fr); gap: 14px; }
.card { border: 1px solid var(--line); border-radius: 8px; padding: 12px 14px; display: flex; flex-direction: column; }
.card .value { margin-top: auto; }
.card .label { color: var(--muted); font-size: 12.5px; text-transform: uppercase; letter-spacing: .06em; }
.card .value { font-size: 30px; font-weight: 700; line-height: 1.2; padding-top: 2px; font-variant-numeric: tabular-nums; }
.card .value .unit { font-size: 17px; font-weight: 600; color: var(--muted); }
.delta { font-size: 12.5px; margin-top: 3px; color: var(--muted); font-variant-numeric: tabular-nums; }
.delta b { font-weight: 700; }
.delta.same b { font-weight: 400; }
.delta.up b, .chg.up { color: var(--accent); }
.delta.other b, .chg.other, .cov.other { color: var(--ink); font-weight: 400; }
.delta.down b, .chg.down { color: #9a3412; }
.cov.up { color: var(--high); } .cov.down { color: var(--low); } .cov.same { color: var(--muted); font-size: 12.5px; }
.cov.new { color: var(--accent); font-weight: 700; font-size: 12.5px; }
.shares { display: grid; grid-template-columns: 1fr 1fr; gap: 26px; margin-top: 20px; }
.share .head { display: flex; justify-content: space-between; align-items: baseline; }
.share .head b { font-size: 22px; }
.share .sub { color: var(--muted); font-size: 13px; margin-top: 3px; }
svg.bar { display: block; width: 100%; height: 10px; border-radius: 3px; }
.share svg.bar { height: 14px; }
rect.track { fill: #e2e8f0; }
rect.fill.high { fill: var(--high); } rect.fill.mid { fill: var(--mid); }
rect.fill.low { fill: var(--low); } rect.fill.share { fill: var(--accent); } rect.fill.count { fill: #475569; }
.callouts { display: grid; gap: 12px; margin-top: 20px; }
.callout { border-left: 5px solid var(--low); background: #fef2f2; padding: 10px 14px; border-radius: 0 6px 6px 0; }
.callout.ok { border-color: var(--high); background: #f0fdf4; }
.callout b { display: block; margin-bottom: 4px; }
.callout span.tag { display: inline-block; background: #fff; border: 1px solid #fecaca; border-radius: 4px;
  padding: 1px 7px; margin: 2px 4px 2px 0; font-size: 13px; overflow-wrap: anywhere; }
td.barcell { width: 190px; }
td.barcell .pct { font-weight: 700; font-size: 13.5px; font-variant-numeric: tabular-nums; }
td.barcell .pct small { font-weight: 400; color: var(--muted); }
td.name { font-weight: 600; }
tr.gap td.name::after { content: "gap"; margin-left: 8px; font-size: 11px; font-weight: 700; color: #fff;
  background: var(--low); border-radius: 3px; padding: 1px 5px; vertical-align: 1px; }
ul.acts { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: 4px; }
ul.acts li { font-size: 12px; border-radius: 4px; padding: 1px 7px; overflow-wrap: anywhere; }
ul.acts li.on { background: #dcfce7; color: #14532d; }
ul.acts li.off { background: #fff; color: #64748b; border: 1px dashed #cbd5e1; }
ul.acts li.on::before { content: "\2713  "; }
ul.acts li.off::before { content: "\2715  "; }
.legend { font-size: 12.5px; color: var(--muted); }
.charts { display: grid; grid-template-columns: 1fr 1fr; gap: 22px; }
.chart { display: grid; grid-template-columns: minmax(0, 38%) 1fr auto; gap: 6px 10px; align-items: center; font-size: 13.5px; }
.chart .lbl { overflow-wrap: anywhere; }
.chart .val { text-align: right; font-variant-numeric: tabular-nums; font-weight: 600; }
.cmp td.was { color: var(--muted); }
.list-inline span { display: inline-block; border: 1px solid var(--line); border-radius: 4px; padding: 1px 7px;
  margin: 2px 4px 2px 0; font-size: 13px; overflow-wrap: anywhere; }
.warning { margin: 0 0 22px; }
ol.fix { margin: 10px 0 0; padding: 0; list-style: none; counter-reset: fix; }
ol.fix li { counter-increment: fix; position: relative; padding: 9px 12px 9px 46px; border-left: 5px solid var(--mid);
  background: #fffbeb; border-radius: 0 6px 6px 0; margin-bottom: 8px; overflow-wrap: anywhere; }
ol.fix li::before { content: counter(fix); position: absolute; left: 12px; top: 8px; font-weight: 700;
  font-size: 17px; color: var(--muted); }
ol.fix li.silent { border-color: var(--low); background: #fef2f2; }
ol.fix li.change { border-color: var(--none); background: #f8fafc; }
ol.fix li .kind { font-size: 11px; text-transform: uppercase; letter-spacing: .06em; color: var(--muted); margin-left: 6px; }
ol.fix li div { color: #334155; font-size: 14px; }
.silent-box { border-left: 5px solid var(--low); background: #fef2f2; padding: 10px 14px; border-radius: 0 6px 6px 0; margin: 14px 0 8px; }
.silent-box h3 { margin: 0 0 4px; color: #991b1b; }
.silent-group { margin: 10px 0 0; }
details.who summary { margin-top: 2px; }
details.who { margin-top: 6px; font-size: 13.5px; }
details.who summary { cursor: pointer; color: #9a3412; font-weight: 600; }
.names { margin-top: 4px; }
.names span.tag { display: inline-block; background: #fff; border: 1px solid var(--line); border-radius: 4px;
  padding: 1px 7px; margin: 2px 4px 2px 0; font-size: 13px; overflow-wrap: anywhere; white-space: pre-wrap; }
.names span.tag.silent { border-color: #fca5a5; background: #fee2e2; }
.names span.tag.silent small { color: #991b1b; font-weight: 700; }
.names span.tag.back { border-color: #86efac; background: #dcfce7; }
.names .more { color: var(--muted); font-style: italic; font-size: 13px; }
tr.who td { border-bottom: 1px solid var(--line); padding-top: 0; }
@media (max-width: 900px) { .cards { grid-template-columns: repeat(2, 1fr); } .shares, .charts { grid-template-columns: 1fr; } }
@media print {
  .cards { grid-template-columns: repeat(4, 1fr); gap: 8px; }
  .shares { grid-template-columns: 1fr 1fr; }
  .card .value { font-size: 20px; }
  .card .label { font-size: 10px; }
  td.barcell { width: 120px; }
  details.who > :not(summary) { display: block; }
}
</style>
</head>
<body>
<header class="top"><div class="inner">
<div class="eyebrow">Behaviour analytics coverage</div>
<h1>{{customer}}</h1>
<div class="window">{{from}} – {{to}}</div>
{{#trend}}<div class="compared">Change since the earlier report: {{earlierFrom}} – {{earlierTo}}{{#otherCustomer}}, of {{earlierCustomer}}{{/otherCustomer}}</div>{{/trend}}
</div></header>
<main>
{{#otherDeployment}}<div class="warning" role="alert"><b>Compared with another deployment</b>The earlier report is of &ldquo;{{#trend}}{{earlierCustomer}}{{/trend}}&rdquo;, this one of &ldquo;{{customer}}&rdquo;. Its figures are another deployment&rsquo;s, not this one&rsquo;s at an earlier time: the differences below are drawn as no rise or fall.</div>{{/otherDeployment}}{{#membersUnread}}<div class="warning" role="alert"><b>Members file not read</b>{{text}}. It is taken as missing: the page names no member of that report.</div>{{/membersUnread}}

<section id="fix">
<h2>Fix first</h2>
{{#hasFix}}<p class="note">{{#judged}}Log sources first, those that blind a use case or a rule on top; then {{/judged}}{{^judged}}Ranked {{/judged}}{{#silent}}members who went silent, then {{/silent}}by the members or activities each concerns{{#silent}}; changes last{{/silent}}. Monitored below {{threshold}} is to fix.</p>
<ol class="fix">
{{#fix}}<li class="{{kind}}"><b>{{subject}}</b><span class="kind">{{kindText}}</span><div>{{why}}</div></li>
{{/fix}}</ol>{{/hasFix}}
{{#silent}}<div class="silent-box"><h3>Went silent since {{window}}</h3><p class="note">Members monitored in the earlier window and not in this one{{#hasCameBack}}; members who came back are listed too{{/hasCameBack}}.</p>
{{#groups}}<div class="silent-group"><b>{{label}}</b>: {{count}} went silent<div class="names">{{#names}}<span class="tag silent">{{name}}</span>{{/names}}{{#more}}<span class="more">{{more}}</span>{{/more}}</div>{{#cameBack}}<details class="who"><summary>{{summary}}</summary><div class="names">{{#names}}<span class="tag back">{{name}}</span>{{/names}}{{#more}}<span class="more">{{more}}</span>{{/more}}</div></details>{{/cameBack}}</div>
{{/groups}}</div>{{/silent}}
{{^hasFix}}<div class="callout ok"><b>Nothing to fix</b>Every use case has all its activities observed, and every population has members, {{threshold}} or more of them monitored, as have the deployment&rsquo;s users and entities.</div>{{/hasFix}}
</section>

{{> logSources}}

<section id="figures">
<h2>General figures</h2>
<p class="note">Counted over the window{{#trend}}; each figure with its change since {{earlierFrom}} – {{earlierTo}}{{/trend}}.</p>
<div class="cards">
{{#figures}}<div class="card"><div class="label">{{label}}</div><div class="value">{{value}}{{#hasUnit}}<span class="unit"> {{unit}}</span>{{/hasUnit}}</div>{{#hasChange}}<div class="delta {{dir}}"><b>{{arrow}} {{delta}}</b>{{#moved}} from {{before}}{{/moved}}</div>{{/hasChange}}{{#perDay}}<div class="delta">{{perDay}}</div>{{/perDay}}</div>
{{/figures}}
</div>
<div class="shares">
{{#shares}}<div class="share"><div class="head"><span>{{label}}</span><b>{{pct}}</b></div>{{> bar}}<div class="sub">{{part}} of {{whole}} monitored{{#hasChange}} · was {{before}}{{/hasChange}}</div>{{#who}}{{> whoList}}{{/who}}</div>
{{/shares}}
</div>
</section>

<section id="coverage">
<h2>Use-case coverage</h2>
{{#hasUseCases}}<p class="note">{{useCaseSummary}} Weakest first; coverage is the share of a use case's activities observed in the window.
<span class="legend">Activities: ✓ observed, ✕ not observed.</span></p>
<table>
<thead><tr><th>Use case</th><th>Coverage</th>{{#hasTrend}}<th class="num">Change</th>{{/hasTrend}}<th class="num">Notables</th><th>Activities</th></tr></thead>
<tbody>
{{#useCases}}<tr{{#gap}} class="gap"{{/gap}}><td class="name">{{name}}</td><td class="barcell"><div class="pct">{{pct}} <small>{{observed}} of {{activityCount}}</small></div>{{> bar}}</td>{{#hasTrend}}<td class="num cov {{dir}}">{{change}}</td>{{/hasTrend}}<td class="num">{{notables}}</td><td><ul class="acts">{{#activities}}<li class="{{state}}">{{name}}</li>{{/activities}}</ul></td></tr>
{{/useCases}}
</tbody>
</table>{{/hasUseCases}}
{{^hasUseCases}}<p class="empty">The report lists no use cases.</p>{{/hasUseCases}}
</section>

<section id="populations">
<h2>Populations of interest</h2>
{{#hasPopulations}}<p class="note">Monitored: members seen in the window. Coverage: the share of use cases their observed activities touch.</p>
<table>
<thead><tr><th>Category</th><th>Population</th><th class="num">Members</th><th>Monitored</th><th class="num">Notables</th><th>Coverage</th></tr></thead>
<tbody>
{{#populations}}<tr{{#gap}} class="gap"{{/gap}}><td>{{type}}</td><td class="name">{{name}}</td><td class="num">{{members}}</td><td class="barcell">{{#monitoredBar}}<div class="pct">{{pct}} <small>{{part}} of {{whole}}</small></div>{{> bar}}{{/monitoredBar}}</td><td class="num">{{notables}}</td><td class="barcell">{{#coverageBar}}<div class="pct">{{pct}}</div>{{> bar}}{{/coverageBar}}</td></tr>
{{#who}}<tr class="who"><td></td><td colspan="5">{{> whoList}}</td></tr>
{{/who}}{{/populations}}
</tbody>
</table>{{/hasPopulations}}
{{^hasPopulations}}<p class="empty">The report lists no populations of interest.</p>{{/hasPopulations}}
</section>

<div class="charts">
<section id="applications">
<h2>Application users</h2>
<p class="note">Distinct directory users per application.</p>
{{#hasApplications}}<div class="chart">{{#applications}}<div class="lbl">{{name}}</div>{{> bar}}<div class="val">{{value}}</div>{{/applications}}</div>{{/hasApplications}}
{{^hasApplications}}<p class="empty">The report lists no applications.</p>{{/hasApplications}}
</section>

<section id="activities">
<h2>Activity events</h2>
<p class="note">Events of each observed activity, most first.</p>
{{#hasActivities}}<div class="chart">{{#activities}}<div class="lbl">{{name}}</div>{{> bar}}<div class="val">{{value}}</div>{{/activities}}</div>{{/hasActivities}}
{{^hasActivities}}<p class="empty">The report lists no activity events.</p>{{/hasActivities}}
</section>
</div>

{{#trend}}<section id="trend">
<h2>Since the earlier report</h2>
<p class="note">{{comparedText}} {{relationText}}</p>
<table class="cmp">
<thead><tr><th>Figure</th><th class="num">{{earlierHeading}}</th><th class="num">{{nowHeading}}</th><th class="num">Change</th></tr></thead>
<tbody>
{{#rows}}<tr><td>{{label}}</td><td class="num was">{{before}}</td><td class="num">{{after}}</td><td class="num chg {{dir}}">{{arrow}} {{delta}}</td></tr>
{{/rows}}
</tbody>
</table>
{{#hasUseCaseChanges}}<h3>Use-case coverage</h3>
{{#hasUseCaseRows}}<table class="cmp">
<thead><tr><th>Use case</th><th class="num">Before</th><th class="num">Now</th><th class="num">Change</th><th>Activities</th></tr></thead>
<tbody>
{{#useCaseChanges}}<tr><td class="name">{{name}}</td><td class="num was">{{before}}</td><td class="num">{{after}}</td><td class="num cov {{dir}}">{{change}}</td><td>{{#nowObserved}}<div>Now observed: {{list}}</div>{{/nowObserved}}{{#noLonger}}<div>No longer observed: {{list}}</div>{{/noLonger}}</td></tr>
{{/useCaseChanges}}
</tbody>
</table>{{/hasUseCaseRows}}
<p class="empty">{{useCasesUnchanged}}</p>{{/hasUseCaseChanges}}
{{#hasPopulationChanges}}<h3>Populations of interest</h3>
{{#hasPopulationRows}}<table class="cmp">
<thead><tr><th>Population</th><th class="num">Members</th><th class="num">Monitored</th><th class="num">Notables</th><th class="num">Coverage</th></tr></thead>
<tbody>
{{#populationChanges}}<tr><td class="name">{{name}} <small>({{type}})</small></td><td class="num">{{members}}</td><td class="num">{{monitored}}</td><td class="num">{{notables}}</td><td class="num">{{coverage}}</td></tr>
{{/populationChanges}}
</tbody>
</table>{{/hasPopulationRows}}
<p class="empty">{{populationsUnchanged}}</p>{{/hasPopulationChanges}}
{{#countTables}}<h3>{{title}}</h3>
{{#hasRows}}<table class="cmp">
<thead><tr><th>{{what}}</th><th class="num">Before</th><th class="num">Now</th><th class="num">Change</th></tr></thead>
<tbody>
{{#rows}}<tr><td>{{name}}</td><td class="num was">{{before}}</td><td class="num">{{after}}</td><td class="num chg {{dir}}">{{arrow}} {{delta}}</td></tr>
{{/rows}}
</tbody>
</table>{{/hasRows}}
<p class="empty">{{unchanged}}</p>{{/countTables}}
<h3>New and gone</h3>
{{#comings}}<p class="list-inline"><b>{{title}}:</b> {{#items}}<span>{{name}}</span>{{/items}}</p>
{{/comings}}
{{^comings}}<p class="empty">No use case, population, application or activity came or went.</p>{{/comings}}
</section>{{/trend}}

<footer>brevant-view · {{customer}} · {{from}} – {{to}}</footer>
</main>
</body>
</html>
)PAGE";

}  // namespace view
