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

// The whole page, filled by a mustache-style engine: each {{#name}} block repeats over a list or
// shows when true, and each {{^name}} block shows only when that value is false or empty. The
// partials house, logSources, lineChart and small must be registered under exactly those names.
// Each window's missed row sits inside the windows loop, so it follows its own window, and its
// colspan of 7 matches the table's seven columns. The silent and left-out sections appear only
// when hasMembers or hasLeft is true. The line classes high, mid, low, a and b pick their colours
// from the stylesheet above.
inline constexpr const char* kHistoryTemplate = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{customer}} · history {{span}}</title>
<style>
{{> house}}
.rhythm { margin-top: 8px; font-size: 14px; color: #fde68a; }
section { break-inside: auto; }
h3 { font-size: 15px; margin: 0 0 2px; }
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
td { padding: 6px 8px; }
tr.missed td { background: #fef3c7; color: #92400e; font-size: 13px; font-weight: 600; }
tr.missed td::before { content: "\26A0  "; }
details { margin: 0 0 10px; }
summary { cursor: pointer; font-size: 14px; padding: 4px 0; }
summary small { color: var(--muted); }
table.silent { max-width: 640px; margin: 2px 0 6px 18px; width: auto; min-width: 360px; }
table.silent td { padding: 3px 8px; font-size: 13.5px; }
ul.plain { margin: 4px 0 12px; padding-left: 20px; font-size: 13.5px; }
ul.plain li { overflow-wrap: anywhere; }
@media (max-width: 900px) { .charts { grid-template-columns: 1fr; } }
@media print {
  .smalls { grid-template-columns: repeat(3, 1fr); }
}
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

{{> logSources}}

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

{{#hasMembers}}<section id="silent">
<h2>Members that went silent</h2>
<p class="note">Monitored in an earlier report and not in the newest one, by the members files beside the reports; newest first, each with the first window in which it was no longer monitored.</p>
{{#silent}}<details open><summary><b>{{name}}</b> <small>({{type}})</small>: {{count}}</summary>
<table class="silent"><tbody>
{{#members}}<tr><td>{{member}}</td><td class="num">since {{since}}</td></tr>
{{/members}}</tbody></table>{{#more}}<p class="empty">{{more}}</p>{{/more}}</details>
{{/silent}}
{{^silent}}<p class="empty">None: every member monitored in an earlier report is monitored in the newest one.</p>{{/silent}}
</section>{{/hasMembers}}

{{#hasLeft}}<section id="left-out">
<h2>Files left out</h2>
{{#otherCustomers}}<p class="note">{{title}}</p>
<ul class="plain">{{#items}}<li>{{path}} <small>({{customer}})</small></li>{{/items}}</ul>{{/otherCustomers}}
{{#sameWindow}}<p class="note">{{title}}</p>
<ul class="plain">{{#items}}<li>{{path}} <small>(the same window as {{counted}})</small></li>{{/items}}</ul>{{/sameWindow}}
{{#notReports}}<p class="note">{{title}}</p>
<ul class="plain">{{#items}}<li>{{text}}</li>{{/items}}</ul>{{/notReports}}
{{#membersUnread}}<p class="note">{{title}}</p>
<ul class="plain">{{#items}}<li>{{text}}</li>{{/items}}</ul>{{/membersUnread}}
</section>{{/hasLeft}}

<footer>brevant-view · {{customer}} · {{count}} · {{span}}</footer>
</main>
</body>
</html>
)PAGE";

}  // namespace view
