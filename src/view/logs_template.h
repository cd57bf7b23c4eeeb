// The "Log sources" section, shared by the report's page and the history's:
// Render (view/render.h) gives every template the partials "logSources" and
// "sourceRow"; the data is LogSourcesData's (view/logs_page.h) under "logs".
// Every {{name}} is escaped; never use the unescaped forms.
#pragma once

namespace view {

// One source: its name and what it is, its state in words and numbers, its
// days as bars (a <title> per bar), what it blinds and what it is made of.
inline constexpr const char* kSourceRowPartial =
    R"(<tr class="src"><td class="name">{{name}}<div class="sub">{{what}}</div></td>)"
    R"(<td><span class="state {{level}}">{{state}}</span>{{#describe}}<div class="desc">{{describe}}</div>{{/describe}})"
    R"({{#lastSeen}}<div class="sub">last seen {{lastSeen}}</div>{{/lastSeen}}</td>)"
    R"(<td class="stripcell">{{#strip}}<svg class="strip" viewBox="0 0 {{width}} {{height}}" preserveAspectRatio="none" role="img" aria-label="{{label}}">)"
    R"({{#bars}}<rect class="{{class}}" x="{{x}}" y="{{y}}" width="{{barWidth}}" height="{{barHeight}}"><title>{{title}}</title></rect>{{/bars}}{{#since}}<line class="since" x1="{{x}}" x2="{{x}}" y1="0" y2="{{height}}"><title>{{title}}</title></line>{{/since}}</svg>)"
    R"(<div class="axis"><span>{{first}}</span>{{#left}}<span>{{left}}</span>{{/left}}<span>{{last}}</span></div>{{/strip}}</td>)"
    R"(<td>{{#faulty}}<div class="blinds">{{blinds}}</div>{{/faulty}}<div class="sub">{{relatedLabel}}: {{related}}</div>)"
    R"({{#silentTypes}}<div class="sub">Silent: {{silentTypes}}</div>{{/silentTypes}}</td></tr>
)";

inline constexpr const char* kLogSourcesPartial = R"(<section id="sources">
<h2>Log sources</h2>
{{#logs}}{{#unread}}<div class="warning" role="alert"><b>Run record not read</b>{{text}}. It is taken as missing.</div>
{{/unread}}{{^evaluated}}<p class="empty">No run record: log sources not evaluated.</p>{{/evaluated}}
{{#evaluated}}<p class="note">{{span}} Each parser, and each event type no parser is known to build, judged day by day by the rule the run&rsquo;s log uses. Bars: events a day, scaled to the source&rsquo;s busiest day; <span class="key zero"></span> a day without events; <span class="key missing"></span> no collection that day; faded: a day not complete.</p>
{{#hasFaults}}<table class="sources">
<thead><tr><th>Source</th><th>State</th><th>Per day</th><th>Blinds</th></tr></thead>
<tbody>
{{#faults}}{{> sourceRow}}{{/faults}}</tbody>
</table>{{/hasFaults}}
{{^hasFaults}}<div class="sources-ok"><b>No source is silent or dropped</b>Every parser and event type with a judgement sent events as usual.</div>{{/hasFaults}}
{{#missing}}<p class="missing-coll"><b>No collection of {{name}}</b> on {{count}}: {{days}}.</p>
{{/missing}}{{#others}}<details class="sources"><summary>{{summary}}</summary>
<table class="sources">
<thead><tr><th>Source</th><th>State</th><th>Per day</th><th>Made of</th></tr></thead>
<tbody>
{{#rows}}{{> sourceRow}}{{/rows}}</tbody>
</table></details>{{/others}}{{/evaluated}}{{/logs}}
</section>
)";

}  // namespace view
