// The history page's template. Every {{name}} is HTML-escaped by the
// template engine; the page never uses the unescaped forms, so a name from
// a report can only ever be text. Coordinates and numbers come formatted
// from history_page.cpp.
#pragma once

namespace view {

// A line chart: grid and axis labels, bands over missed runs, the lines and
// a point with its figure at each window.
inline constexpr const char* kLineChartPartial =
    R"(<svg class="plot" viewBox="0 0 {{width}} {{height}}" role="img" aria-label="{{title}}">)"
    R"({{#yTicks}}<line class="grid" x1="{{left}}" x2="{{right}}" y1="{{y}}" y2="{{y}}"/><text class="tick" x="{{labelX}}" y="{{y}}" dy="4" text-anchor="end">{{label}}</text>{{/yTicks}})"
    R"({{#xTicks}}<text class="tick" x="{{x}}" y="{{y}}" text-anchor="{{anchor}}">{{label}}</text>{{/xTicks}})"
    R"({{#bands}}<rect class="missed" x="{{x}}" y="{{y}}" width="{{w}}" height="{{h}}"><title>{{title}}</title></rect>{{/bands}})"
    R"({{#lines}}<polyline class="line {{cls}}" points="{{points}}"/>{{/lines}})"
    R"({{#dots}}<circle class="pt {{cls}}" cx="{{x}}" cy="{{y}}" r="{{r}}"><title>{{title}}</title></circle>{{/dots}})"
    R"(</svg>)";

// A small multiple: one line on a fixed 0 to 100% scale and its last point.
inline constexpr const char* kSmallPartial =
    R"(<svg class="small" viewBox="0 0 {{width}} {{height}}" preserveAspectRatio="none" aria-hidden="true">)"
    R"(<rect class="track" x="0" y="0" width="{{width}}" height="{{height}}"/>)"
    R"({{#lines}}<polyline class="line {{level}}" points="{{points}}"/>{{/lines}})"
    R"({{#lastDot}}<circle class="pt now {{level}}" cx="{{x}}" cy="{{y}}" r="2.5"/>{{/lastDot}})"
    R"(</svg>)";

inline constexpr const char* kHistoryTemplate = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{customer}} · history {{span}}</title>
<style>
:root { --ink: #0f172a; --muted: #64748b; --line: #e2e8f0; --paper: #ffffff; --ground: #f1f5f9;
  --high: #15803d; --mid: #d97706; --low: #dc2626; --accent: #1d4ed8; --second: #7c3aed; }
* { box-sizing: border-box; }
html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { margin: 0; background: var(--ground); color: var(--ink);
  font: 15px/1.45 "DejaVu Sans", "Liberation Sans", "Helvetica Neue", Arial, sans-serif; }
main { max-width: 1180px; margin: 0 auto; padding: 0 28px 40px; }
header.top { background: var(--ink); color: #fff; padding: 30px 0 26px; margin-bottom: 26px; }
header.top .inner { max-width: 1180px; margin: 0 auto; padding: 0 28px; }
.eyebrow { text-transform: uppercase; letter-spacing: .14em; font-size: 12px; color: #93c5fd; }
h1 { font-size: 34px; margin: 6px 0 2px; font-weight: 700; overflow-wrap: anywhere; }
.window { font-size: 18px; color: #cbd5e1; }
.rhythm { margin-top: 8px; font-size: 14px; color: #fde68a; }
section { background: var(--paper); border-radius: 10px; padding: 22px 26px; margin: 0 0 22px;
  box-shadow: 0 1px 2px rgba(15,23,42,.08); }
h2 { font-size: 20px; margin: 0 0 4px; }
h3 { font-size: 15px; margin: 0 0 2px; }
p.note { margin: 0 0 14px; color: var(--muted); font-size: 13.5px; }
.charts { display: grid; grid-template-columns: 1fr 1fr; gap: 18px 26px; }
.chart { break-inside: avoid; display: flex; flex-direction: column; }
.chart svg.plot { margin-top: auto; padding-top: 4px; }
.chart .figs { font-size: 12px; color: var(--muted); font-variant-numeric: tabular-nums; }
.chart .figs b { color: var(--ink); font-size: 14px; }
.chart .figs i { display: inline-block; width: 14px; height: 3px; vertical-align: middle; margin-right: 5px; }
.chart .figs i.a { background: var(--accent); } .chart .figs i.b { background: var(--second); }
svg.plot { display: block; width: 100%; height: auto; }
svg.plot line.grid { stroke: var(--line); stroke-width: 1; }
svg.plot text.tick { fill: var(--muted); font-size: 11px; }
svg.plot rect.missed { fill: #fef3c7; }
polyline.line { fill: none; stroke: var(--accent); stroke-width: 2; stroke-linejoin: round; stroke-linecap: round; }
polyline.line.b { stroke: var(--second); }
circle.pt { fill: var(--accent); } circle.pt.b { fill: var(--second); }
.smalls { display: grid; grid-template-columns: repeat(auto-fill, minmax(250px, 1fr)); gap: 12px; }
.sm { border: 1px solid var(--line); border-radius: 8px; padding: 9px 11px; break-inside: avoid; }
.sm h3 { font-size: 13.5px; overflow-wrap: anywhere; }
.sm h3 small { font-weight: 400; color: var(--muted); }
.sm .ends { display: flex; justify-content: space-between; font-size: 12.5px; color: var(--muted);
  font-variant-numeric: tabular-nums; margin-top: 3px; }
.sm .ends b { color: var(--ink); }
.sm.gone { opacity: .7; border-style: dashed; }
svg.small { display: block; width: 100%; height: 40px; margin-top: 4px; }
svg.small rect.track { fill: #f8fafc; }
svg.small polyline.line { stroke-width: 1.6; vector-effect: non-scaling-stroke; }
polyline.line.high { stroke: var(--high); } polyline.line.mid { stroke: var(--mid); } polyline.line.low { stroke: var(--low); }
circle.pt.high { fill: var(--high); } circle.pt.mid { fill: var(--mid); } circle.pt.low { fill: var(--low); }
table { width: 100%; border-collapse: collapse; font-size: 14px; }
th { text-align: left; font-size: 12px; text-transform: uppercase; letter-spacing: .05em; color: var(--muted);
  border-bottom: 2px solid var(--line); padding: 6px 8px; font-weight: 600; }
td { border-bottom: 1px solid var(--line); padding: 6px 8px; vertical-align: top; overflow-wrap: anywhere; }
tr { break-inside: avoid; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
tr.missed td { background: #fef3c7; color: #92400e; font-size: 13px; font-weight: 600; }
tr.missed td::before { content: "\26A0  "; }
ul.plain { margin: 4px 0 12px; padding-left: 20px; font-size: 13.5px; }
ul.plain li { overflow-wrap: anywhere; }
.empty { color: var(--muted); font-style: italic; margin: 6px 0 0; }
footer { color: var(--muted); font-size: 12px; text-align: center; margin-top: 8px; }
@media (max-width: 900px) { .charts { grid-template-columns: 1fr; } }
@media print {
  body { background: #fff; font-size: 12px; }
  main { max-width: none; padding: 0; }
  header.top { margin-bottom: 14px; padding: 18px 0; }
  section { box-shadow: none; border: 1px solid var(--line); padding: 14px 16px; margin-bottom: 12px; }
  .smalls { grid-template-columns: repeat(3, 1fr); }
  h2 { break-after: avoid; }
}
@page { margin: 12mm; }
</style>
</head>
<body>
<header class="top"><div class="inner">
<div class="eyebrow">Behaviour analytics coverage over time</div>
<h1>{{customer}}</h1>
<div class="window">{{count}} · {{span}}</div>
<div class="rhythm">{{rhythm}}{{#leftSummary}} {{leftSummary}}{{/leftSummary}}</div>
</div></header>
<main>

<section id="trends">
<h2>Figures over time</h2>
<p class="note">One point per report, at the end of its window{{#hasMissed}}; shaded where runs were missed{{/hasMissed}}. Volumes are compared in bytes, whatever unit each report wrote.</p>
<div class="charts">
{{#charts}}<div class="chart" id="chart-{{id}}"><h3>{{title}}</h3>
{{#figures}}<div class="figs">{{#hasLabel}}<i class="{{cls}}"></i>{{label}}: {{/hasLabel}}<b>{{now}}</b> now · first {{first}} · lowest {{lowest}} · highest {{highest}}</div>
{{/figures}}{{> lineChart}}</div>
{{/charts}}
</div>
</section>

<section id="use-cases">
<h2>Use-case coverage</h2>
{{#hasUseCases}}<p class="note">The share of each use case's activities observed, per report; weakest now first. Each line runs from 0 to 100%.</p>
<div class="smalls">
{{#useCases}}<div class="sm{{^inNewest}} gone{{/inNewest}}"><h3>{{name}}{{^inNewest}} <small>not in the newest report</small>{{/inNewest}}</h3>
{{> small}}
<div class="ends"><span>first <b>{{first}}</b> {{firstWhen}}</span><span>{{lastLabel}} <b>{{last}}</b></span></div></div>
{{/useCases}}
</div>{{/hasUseCases}}
{{^hasUseCases}}<p class="empty">No report lists a use case.</p>{{/hasUseCases}}
</section>

<section id="populations">
<h2>Populations of interest</h2>
{{#hasPopulations}}<p class="note">The share of each population's members monitored, per report; weakest now first. Each line runs from 0 to 100%; it breaks where the population had no members.</p>
<div class="smalls">
{{#populations}}<div class="sm{{^inNewest}} gone{{/inNewest}}"><h3>{{name}} <small>({{type}}){{^inNewest}} not in the newest report{{/inNewest}}</small></h3>
{{> small}}
<div class="ends"><span>first <b>{{first}}</b> {{firstWhen}}</span><span>{{lastLabel}} <b>{{last}}</b></span></div></div>
{{/populations}}
</div>{{/hasPopulations}}
{{^hasPopulations}}<p class="empty">No report lists a population of interest.</p>{{/hasPopulations}}
</section>

<section id="windows">
<h2>Reports</h2>
<p class="note">Newest first, each window as its report gives it.</p>
<table>
<thead><tr><th>Window</th><th class="num">Events</th><th class="num">Notables</th><th class="num">Raw log volume</th><th class="num">Users monitored</th><th class="num">Entities monitored</th><th class="num">Average coverage</th></tr></thead>
<tbody>
{{#windows}}<tr><td>{{from}} – {{to}}</td><td class="num">{{events}}</td><td class="num">{{notables}}</td><td class="num">{{volume}}</td><td class="num">{{users}}</td><td class="num">{{entities}}</td><td class="num">{{coverage}}</td></tr>
{{#missed}}<tr class="missed"><td colspan="7">{{text}}</td></tr>
{{/missed}}{{/windows}}
</tbody>
</table>
</section>

{{#hasLeft}}<section id="left-out">
<h2>Files left out</h2>
{{#otherCustomers}}<p class="note">{{title}}</p>
<ul class="plain">{{#items}}<li>{{path}} <small>({{customer}})</small></li>{{/items}}</ul>{{/otherCustomers}}
{{#sameWindow}}<p class="note">{{title}}</p>
<ul class="plain">{{#items}}<li>{{path}} <small>(the same window as {{counted}})</small></li>{{/items}}</ul>{{/sameWindow}}
{{#notReports}}<p class="note">{{title}}</p>
<ul class="plain">{{#items}}<li>{{text}}</li>{{/items}}</ul>{{/notReports}}
</section>{{/hasLeft}}

<footer>brevant-view · {{customer}} · {{count}} · {{span}}</footer>
</main>
</body>
</html>
)PAGE";

}  // namespace view
