// The look brevant-view's pages share: the colours, the type, the header
// band, the sections, the tables and the print layout. Each template takes
// it as the partial "house" at the top of its style sheet and adds its own
// rules after it, which win where they differ.
#pragma once

namespace view {

// Every colour used is named once under :root and then referred to with var(). The rect classes
// count, zero and missing match StripBar::Class from PageStrip, and "part" is added to them to
// fade an incomplete day. span.state and span.key use the same colours as the strip's marks. Under
// print, the ground becomes white, the shadows are replaced by borders, the strip column narrows
// to 200px, and the contents of details.sources are set to display.
inline constexpr const char* kHouseStyle = R"CSS(:root { --ink: #0f172a; --muted: #64748b; --line: #e2e8f0; --paper: #ffffff; --ground: #f1f5f9;
  --high: #15803d; --mid: #d97706; --low: #dc2626; --none: #cbd5e1; --accent: #1d4ed8; --second: #7c3aed; }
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
section { background: var(--paper); border-radius: 10px; padding: 22px 26px; margin: 0 0 22px;
  box-shadow: 0 1px 2px rgba(15,23,42,.08); break-inside: avoid-page; }
h2 { font-size: 20px; margin: 0 0 4px; }
p.note { margin: 0 0 14px; color: var(--muted); font-size: 13.5px; }
table { width: 100%; border-collapse: collapse; font-size: 14px; }
th { text-align: left; font-size: 12px; text-transform: uppercase; letter-spacing: .05em; color: var(--muted);
  border-bottom: 2px solid var(--line); padding: 6px 8px; font-weight: 600; }
td { border-bottom: 1px solid var(--line); padding: 8px; vertical-align: top; overflow-wrap: anywhere; }
tr { break-inside: avoid; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.empty { color: var(--muted); font-style: italic; margin: 6px 0 0; }
.warning { border: 2px solid var(--low); background: #fef3c7; color: #7c2d12; border-radius: 8px;
  padding: 12px 16px; margin: 0 0 16px; overflow-wrap: anywhere; }
.warning b { display: block; font-size: 17px; margin-bottom: 2px; }
table.sources td .sub { color: var(--muted); font-size: 12.5px; margin-top: 2px; }
table.sources td.name { font-weight: 600; width: 170px; overflow-wrap: break-word; }
table.sources td.name .sub { font-weight: 400; }
table.sources .desc { font-size: 13.5px; margin-top: 3px; }
table.sources .blinds { font-weight: 600; color: #991b1b; }
td.stripcell { width: 330px; }
svg.strip { display: block; width: 100%; height: 34px; background: #f8fafc; }
svg.strip rect.count { fill: #475569; }
svg.strip rect.zero { fill: var(--low); }
svg.strip rect.missing { fill: #cbd5e1; }
svg.strip rect.part { opacity: .4; }
svg.strip line.since { stroke: var(--low); stroke-width: 1.5; stroke-dasharray: 3 2; vector-effect: non-scaling-stroke; }
.axis { display: flex; justify-content: space-between; font-size: 11px; color: var(--muted); font-variant-numeric: tabular-nums; }
span.state { display: inline-block; font-size: 11px; font-weight: 700; text-transform: uppercase; letter-spacing: .05em;
  padding: 1px 6px; border-radius: 3px; color: #fff; background: var(--muted); white-space: nowrap; }
span.state.silent { background: var(--low); } span.state.dropped { background: var(--mid); }
span.state.ok { background: var(--high); }
span.key { display: inline-block; width: 9px; height: 9px; vertical-align: -1px; }
span.key.zero { background: var(--low); height: 3px; vertical-align: 1px; } span.key.missing { background: #cbd5e1; }
p.missing-coll { margin: 10px 0 0; padding: 8px 12px; border-left: 5px solid var(--mid); background: #fffbeb;
  border-radius: 0 6px 6px 0; overflow-wrap: anywhere; }
.sources-ok { border-left: 5px solid var(--high); background: #f0fdf4; padding: 10px 14px; border-radius: 0 6px 6px 0; }
.sources-ok b { display: block; margin-bottom: 4px; }
details.sources { margin-top: 12px; }
details.sources summary { cursor: pointer; color: var(--muted); font-weight: 600; }
footer { color: var(--muted); font-size: 12px; text-align: center; margin-top: 8px; }
@media print {
  body { background: #fff; font-size: 12px; }
  main { max-width: none; padding: 0; }
  header.top { margin-bottom: 14px; padding: 18px 0; }
  section { box-shadow: none; border: 1px solid var(--line); padding: 14px 16px; margin-bottom: 12px; }
  h2 { break-after: avoid; }
  td.stripcell { width: 200px; }
  details.sources > :not(summary) { display: block; }
}
@page { margin: 12mm; }
)CSS";

}  // namespace view
