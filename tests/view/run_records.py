"""Run records (brevant-...run.jsonl, beside a report) for the tests of
brevant-view: a web proxy and a VPN, day by day, the proxy stopping on a
given day. The format is src/document/run_record.h's."""

import datetime
import json

# event type: parsers, activity, use cases, rules
TYPES = {
    "vpn-login": (["vpn-d"], "Remote Access", ["Insider Threat"], ["Odd VPN Login"]),
    "web-activity": (["proxy-a"], "Web Activity", ["Web Threats"], ["Risky Site Visit", "Upload Spike"]),
}
RULES = [("Odd VPN Login", "Insider Threat", ["vpn-login"]),
         ("Risky Site Visit", "Web Threats", ["web-activity"]),
         ("Upload Spike", "Web Threats", ["web-activity"])]


def days_between(first, last):
    d = datetime.date.fromisoformat(first)
    while d <= datetime.date.fromisoformat(last):
        yield d.isoformat()
        d += datetime.timedelta(days=1)


def run_record(first, last, proxy_stops=None, schema=1):
    """The text of a run record of the window from FIRST to LAST (the end
    day's collection read too, not complete); the proxy sends nothing from
    PROXY_STOPS on ("YYYY-MM-DD")."""
    lines = [{"file": "brevant run record", "schema": schema, "from": first + "T00:00:00Z",
              "to": last + "T00:00:00Z", "endsNow": False}]
    for day in days_between(first, last):
        counts = {"vpn-login": 300}
        if not proxy_stops or day < proxy_stops:
            counts["web-activity"] = 1240
        lines.append({"day": day, "complete": day != last, "eventTypes": counts, "sessions": counts,
                      "assetSequences": {}, "events": {}})
    for name, (parsers, activity, use_cases, rules) in sorted(TYPES.items()):
        lines.append({"eventType": name, "parsers": parsers, "activity": activity, "useCases": use_cases,
                      "rules": rules})
    for rule, category, types in RULES:
        lines.append({"rule": rule, "category": category, "eventTypes": types})
    return "".join(json.dumps(line) + "\n" for line in lines)


def write_run_record(report, *args, **kwargs):
    """Writes the run record beside the report file REPORT; gives its path."""
    path = report[:-len(".json")] + ".run.jsonl"
    with open(path, "w", encoding="utf-8") as f:
        f.write(run_record(*args, **kwargs))
    return path
