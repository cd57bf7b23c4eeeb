#!/usr/bin/python3
"""Writes the fixed history of tests/view/reports/history: a year of weekly
reports of one deployment, as brevant lays them out, with what the folder
rule must sort out:

- the week ending Jun 06, 2026 has no report (a missed run);
- a report of another customer, "Other <Corp> & Co", inside the year;
- two reports of the window ending Aug 01, 2026: the rerun (…-0b7c2) holds
  other figures and counts when its file is modified last, which the tests
  arrange, as git keeps no modification times;
- one broken report, cut short.

The last six reports have their members files (…members.csv, as brevant
writes them), the one of the window ending Nov 28, 2026 not matching its
report (a Finance Team member missing). In them user-007 goes silent in the
window ending Dec 12, 2026 and user-012 in the one ending Dec 26, 2026,
host-042 and fin-09 of the Finance Team in the one ending Dec 19, 2026; the
branch offices went quiet before the first members file, so no file tells
who went silent there.

Over the year the "Data exfiltration" feed stops (from the window ending Sep
05, 2026 its activities are no longer observed and the branch offices go
quiet), "Finance Team" grows, "Cloud access" comes in spring, "Legacy VPN"
goes in autumn, and the volume is written in MB until June and in GB after.
The figures follow the week's number only, so every run writes the same files.

    tests/view/make_history.py   (rewrites the folder)
"""

import datetime
import hashlib
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "reports"))
from make_members import field  # noqa: E402  the members files' quoting and formula guard

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "reports", "history")
FIRST_END = datetime.date(2026, 1, 3)
WEEKS = 52
MISSED = 22          # the window ending Jun 06, 2026
STOPS = 35           # the window ending Sep 05, 2026
SAME_WINDOW = 30     # the window ending Aug 01, 2026
CUSTOMER = "Example Corp"
MARKUP_USE_CASE = '<script>alert("uc")</script> & "Co"'


def date_text(d):
    return d.strftime("%b %d, %Y")


def use_case(uid, display, activities):
    """A risk-statistics row from (activity, observed) pairs."""
    observed = sum(1 for _, on in activities if on)
    return {"id": uid, "display": display,
            "coverage": observed / len(activities) if activities else 0,
            "count": observed * 3,
            "events": [{"id": a.lower().replace(" ", "-"), "display": a, "checked": on}
                       for a, on in activities]}


def population(kind, name, active, monitored):
    return {"popType": kind, "name": name, "active": active, "monitored": monitored,
            "count": monitored // 4, "coverage": 0.5 if monitored else 0}


def report(week, customer=CUSTOMER, rerun=False):
    end = FIRST_END + datetime.timedelta(weeks=week)
    start = end - datetime.timedelta(days=7)
    stopped = week >= STOPS
    events = 100000 + 1000 * week + (week % 4) * 500 - (30000 if stopped else 0)
    if rerun:
        events += 777
    volume_bytes = events * 9000
    unit, per = ("MB", 1e6) if week < 24 else ("GB", 1e9)
    use_cases = [
        use_case("uc-takeover", "Account takeover",
                 [("Logon", True), ("Password reset", True), ("VPN logon", True), ("MFA", False)]),
        use_case("uc-exfil", "Data exfiltration",
                 [("File write", True), ("USB", not stopped), ("DLP alert", not stopped),
                  ("E-mail", False)]),
        use_case("uc-lateral", "Lateral movement",
                 [("Remote logon", True), ("Share access", week >= 12),
                  ("New host", week >= 26), ("Admin tools", week >= 40)]),
        use_case("uc-markup", MARKUP_USE_CASE, [("Odd <activity>", True), ("Other", False)]),
    ]
    if week >= 10:
        use_cases.append(use_case("uc-cloud", "Cloud access", [("App login", True), ("App activity", week >= 20)]))
    if week < 40:
        use_cases.append(use_case("uc-vpn", "Legacy VPN", [("VPN logon", True), ("VPN failure", False)]))
    finance = 40 + week // 3
    return {
        "generalStatistics": {
            "totalEvents": events,
            "totalUsers": 280 + week,
            "monitoredUsers": 250 + week - (20 if stopped else 0),
            "timelineCount": events // 30,
            "notables": 150 + (week * 7) % 23,
            "totalEntities": 190,
            "monitoredEntities": 180 - (28 if stopped else 0),
            "totalVolume": {"unit": unit, "value": volume_bytes / per},
        },
        "metadata": {"timeRange": [date_text(start), date_text(end)], "customerName": customer},
        "populationsOfInterest": [
            population("users", "Finance Team", finance, finance - 3),
            population("entities", "branch offices", 32, 2 if stopped else 30),
            population("entities", "<b>crown & jewels</b>", 3, 3),
            population("users", "Service Accounts", 0, 0),
        ],
        "applicationUserCounts": [{"name": "Office 365", "count": 250 + week}],
        "activityUseCaseMetrics": [{"id": "logon", "count": events // 10, "name": "Logon"}],
        "riskStatistics": use_cases,
    }


MEMBERS_FROM = 46    # the first week with a members file
MISMATCHED = 47      # its members file lacks a Finance Team member


def unmonitored(week):
    """Who each group does not monitor in the window of WEEK: the same
    members every week but for the ones that go silent (and those that take
    their place among the monitored, to keep the report's counts)."""
    users = ["user-%03d" % i for i in range(200, 250)]
    if week >= 49:
        users[-1] = "user-007"
    if week >= 51:
        users[-2] = "user-012"
    hosts = ["host-%03d" % i for i in range(153, 191)]
    finance = ["fin-01", "fin-02", "fin-03"]
    if week >= 50:
        hosts[-1] = "host-042"
        finance[-1] = "fin-09"
    return {("", "users"): users, ("", "entities"): hosts, ("Finance Team", "users"): finance,
            ("branch offices", "entities"): ["10.30.1.%d" % i for i in range(3, 33)]}


def members(doc, week):
    """The members file of the report DOC of WEEK."""
    stats = doc["generalStatistics"]
    groups = [("", "users", ["user-%03d" % i for i in range(1, stats["totalUsers"] + 1)]),
              ("", "entities", ["host-%03d" % i for i in range(1, stats["totalEntities"] + 1)])]
    names = {"Finance Team": ["fin-%02d" % i for i in range(1, 100)],
             "branch offices": ["10.30.1.%d" % i for i in range(1, 33)],
             "<b>crown & jewels</b>": ["<b>db</b>", "fs-01", "fs-02"]}
    for p in doc["populationsOfInterest"]:
        groups.append((p["name"], p["popType"], names.get(p["name"], [])[:p["active"]]))
    if week == MISMATCHED:
        groups[2] = (groups[2][0], groups[2][1], groups[2][2][:-1])
    off = unmonitored(week)
    lines = ["population,category,member,monitored"]
    for name, category, group in groups:
        silent = set(off.get((name, category), []))
        for member in sorted(group, key=lambda n: n.encode()):
            lines.append(",".join([field(name), category, field(member),
                                   "no" if member in silent else "yes"]))
    return "\r\n".join(lines) + "\r\n"


def encode(doc):
    """The layout brevant writes: a line per member, no indentation, and <,
    > and & escaped."""
    text = json.dumps(doc, indent=0, ensure_ascii=False)
    return text.replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")


def name(doc, tag):
    start, end = (datetime.datetime.strptime(t, "%b %d, %Y").strftime("%Y%m%d")
                  for t in doc["metadata"]["timeRange"])
    return "brevant-%s-%s-%s.json" % (start, end, tag)


def tag_of(week):
    return hashlib.sha256(b"week %d" % week).hexdigest()[:5]


def main():
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        if f.startswith("brevant-") and (f.endswith(".json") or f.endswith(".members.csv")):
            os.remove(os.path.join(OUT, f))
    files = {}
    for week in range(WEEKS):
        if week == MISSED:
            continue
        doc = report(week)
        tag = "e9d41" if week == SAME_WINDOW else tag_of(week)
        files[name(doc, tag)] = encode(doc)
        if week >= MEMBERS_FROM:
            files[name(doc, tag)[:-len(".json")] + ".members.csv"] = members(doc, week)
    rerun = report(SAME_WINDOW, rerun=True)
    files[name(rerun, "0b7c2")] = encode(rerun)
    other = report(14, customer="Other <Corp> & Co")
    files[name(other, "7a7a7")] = encode(other)
    broken = encode(report(45))
    files[name(report(45), "c0ffe")] = broken[: len(broken) // 2]
    for f, text in sorted(files.items()):
        with open(os.path.join(OUT, f), "w", encoding="utf-8", newline="") as out:
            out.write(text)
    print("%d files in %s" % (len(files), OUT))


if __name__ == "__main__":
    main()
