#!/usr/bin/python3
"""Generates the sample deployment: the analytics product's databases as a
test-database fixture ({"database": {"collection": [documents]}}, MongoDB
extended JSON), dated relative to now so that brevant's default window, the
last 30 days up to now, sees it.

    examples/generate.py [--out FILE] [--now 2024-03-05T12:00:00] [--seed N]
                         [--days N] [--feed-stops INSTANT] [--departing N]

The figures depend only on the seed, the options and the time of day of
--now (a day's activity on the seed and its date); the dates follow --now (default: the current local time). The
deployment goes with the configuration files under examples/config: its use
cases, activities, custom rules and event builders name the event types,
rules and parsers made here.

Three options let a series of deployments tell a story week by week, as
scripts/demo does: --days (default 31) is how many days up to now hold
sessions and events; from --feed-stops on, the web proxy (web-01) sends
nothing more, neither the users' web sessions nor its own asset sequences;
--departing (default 6, at most 30) is how many users the
"Departing Employees" watchlist holds, the same ones first whatever the
number.
"""

import argparse
import datetime
import json
import random
import sys

from bson import json_util

DAYS = 31  # today and the 30 days before it: the window's first day included
MAX_DEPARTING = 30
# The web proxy, whose feed --feed-stops ends: the users' web sessions and
# the proxy's own asset sequences.
PROXY = "web-01"

FIRST_NAMES = [
    "aaron", "bella", "carlos", "diana", "ethan", "fiona", "george", "hannah",
    "ivan", "julia", "kevin", "laura", "mario", "nina", "oscar", "paula",
    "quinn", "rosa", "samuel", "tara", "umar", "vera", "walter", "xenia",
    "yusuf", "zoe",
]
LAST_NAMES = [
    "anderson", "brown", "clark", "davis", "evans", "fisher", "garcia",
    "harris", "ibrahim", "jones", "king", "lopez", "martin", "nguyen",
    "owens", "patel", "reed", "smith", "turner", "walker",
]
# Named in the run configuration's "Executives" population.
EXECUTIVES = ["adavis", "bmiller", "cwilson", "dmoore", "etaylor"]
CONTRACTORS = ["contractor01", "contractor02", "contractor03"]

DEPARTMENTS = [
    # (department, peer group, share of the users)
    ("Finance", "Finance", 0.15),
    ("Research and Development", "Engineering", 0.30),
    ("Sales", "Sales", 0.20),
    ("Human Resources", "HR", 0.08),
    ("Information Technology", "IT", 0.15),
    ("Legal", "Legal", 0.12),
]

# Applications by popularity; the less used ones fold into one report row.
APPLICATIONS = [
    ("Office 365", 0.90), ("Okta Dashboard", 0.80), ("Slack", 0.60),
    ("Zoom", 0.55), ("Jira", 0.35), ("Confluence", 0.30), ("Salesforce", 0.25),
    ("Workday", 0.20), ("ServiceNow", 0.15), ("GitHub", 0.12), ("Box", 0.10),
    ("Tableau", 0.06), ("SAP Concur", 0.04), ("DocuSign", 0.02),
    ("Legacy Payroll", 0.004),
]

# Event types per sequence type, with the largest count a counter reaches.
SESSION_EVENTS = {
    "session": [("remote-logon", 4), ("local-logon", 6), ("vpn-logon", 2),
                ("file-read", 40), ("file-write", 15),
                ("app-login", 5), ("app-activity", 30),
                ("password-reset", 1), ("share-access", 4), ("heartbeat", 60)],
    "lockout": [("failed-logon", 8), ("account-lockout", 1)],
    "web": [("web-activity-allowed", 120), ("web-activity-denied", 6)],
    "endpoint": [("process-created", 25), ("usb-insert", 1),
                 ("security-alert", 1)],
    "database": [("database-login", 3), ("database-query", 50)],
    "file": [("file-read", 30), ("file-write", 10), ("file-delete", 5),
             ("dlp-alert", 1)],
}
ASSET_EVENTS = [("local-logon", 5), ("remote-logon", 3), ("process-created", 40),
                ("file-write", 20), ("file-delete", 6), ("security-alert", 1),
                ("privilege-escalation", 1), ("account-created", 1),
                ("heartbeat", 100)]
# Sequences that reach a server carry its address as their source.
SERVER_OF = {"database": ["db-01", "db-02"], "file": ["fs-01", "fs-02"]}
# Assets known to the sequences by address only (in the datacenter and branch
# zones).
ADDRESS_ASSETS = ["10.20.0.5", "10.20.0.40", "10.20.0.41", "10.30.1.3", "10.30.2.4"]
# Nothing here sends e-mail or prints: the use cases that need those
# activities are only partly covered.
LOOSE_EVENTS = ["security-alert", "dlp-alert", "badge-access", "file-delete"]

# Rules a notable may have triggered (UseCases.Rules of the configuration,
# plus one that no use case names).
SESSION_RULES = ["CC-IMPOSSIBLE-TRAVEL", "CC-FIRST-VPN-COUNTRY", "BF-MANY-FAILURES",
                 "DX-USB-FIRST", "DX-LARGE-EMAIL", "IT-ABNORMAL-FILES",
                 "IT-PRINT-VOLUME", "LM-NEW-HOST", "LM-SHARE-SWEEP",
                 "WT-BLOCKED-BURST", "DB-FIRST-TABLE", "AM-SELF-RESET",
                 "DLP-ALERT", "CA-NEW-APP", "GEN-RARE-TIME"]
ASSET_RULES = ["MW-RARE-PROCESS", "PA-ESCALATION", "LM-NEW-HOST",
               "BF-LOCKOUT-BURST", "GEN-RARE-TIME"]


def long(n):
    """A 64-bit integer in extended JSON."""
    return {"$numberLong": str(int(n))}


def ms(t):
    return int(t.timestamp() * 1000)


class Deployment:
    def __init__(self, now, seed, days=DAYS, feed_stops=None, departing=6):
        self.now = now
        self.days = days
        self.feed_stops = feed_stops
        self.departing = departing
        self.seed = seed
        self.rnd = random.Random(seed)
        self.today = now.replace(hour=0, minute=0, second=0, microsecond=0)
        self.dbs = {}

    def coll(self, db, name):
        return self.dbs.setdefault(db, {}).setdefault(name, [])

    def day_start(self, back):
        """Midnight, local time, `back` calendar days before today."""
        d = (self.today.date() - datetime.timedelta(days=back))
        return self.today.replace(year=d.year, month=d.month, day=d.day)

    def instant(self, start):
        """A random instant of the day beginning at `start`, never after now."""
        end = min(start + datetime.timedelta(days=1), self.now)
        span = max(int((end - start).total_seconds()), 1)
        return start + datetime.timedelta(seconds=self.rnd.randrange(span))

    def counters(self, events):
        rnd = self.rnd
        picked = [e for e in events if rnd.random() < 0.55] or [events[0]]
        return {name: rnd.randint(0 if rnd.random() < 0.02 else 1, top)
                for name, top in picked}

    # --- people and machines ---------------------------------------------

    def people(self):
        rnd = self.rnd
        names = set(EXECUTIVES)
        pool = ["%s%s" % (f[0], l) for f in FIRST_NAMES for l in LAST_NAMES]
        rnd.shuffle(pool)
        for n in pool:
            if len(names) >= 300:
                break
            names.add(n)
        self.users = sorted(names) + CONTRACTORS
        self.directory = list(self.users)
        ad = self.coll("context_db", "is_ad_user_ctx_collection")
        for u in self.directory:
            ad.append({"key": u, "value": "true"})
        # The directory also spells one name in capitals: both rows fold into
        # one active user.
        ad.append({"key": "ADavis", "value": "true"})

        status = self.coll("context_db", "user_access_status_ctx_collection")
        stamp = ms(self.day_start(400))
        self.disabled = set(rnd.sample(self.users[5:], 15))
        for u in self.directory:
            rows = ["Account is active"]
            if rnd.random() < 0.2:
                rows.insert(0, "Account is disabled")  # re-enabled since
            if u in self.disabled:
                rows.append("Account is disabled")
            for i, value in enumerate(rows):
                status.append({"key": u, "value": value, "stamp": long(stamp + i * 86400000)})
        status.append({"key": "ADavis", "value": "Account is active", "stamp": long(stamp)})
        self.active = [u for u in self.users if u not in self.disabled]

        dept = self.coll("context_db", "user_department_ctx_collection")
        peers = self.coll("context_db", "peers_ctx_collection")
        labels = self.coll("context_db", "user_label_ctx_collection")
        self.department = {}
        for u in self.users:
            r, acc = rnd.random(), 0.0
            for name, group, share in DEPARTMENTS:
                acc += share
                if r < acc or name == DEPARTMENTS[-1][0]:
                    break
            self.department[u] = name
            dept.append({"key": u, "value": name})
            peers.append({"key": u, "value": group})
        self.privileged = rnd.sample(self.users, 18) + ["adavis"]
        for u in self.privileged:
            labels.append({"key": u, "value": "privileged"})
        for u in CONTRACTORS:
            labels.append({"key": u, "value": "contractor"})

    def machines(self):
        rnd = self.rnd
        hosts = []  # (host, ip)
        for i in range(1, 161):
            hosts.append(("ws-%04d" % i, "10.10.%d.%d" % (i // 200, i % 200 + 10)))
        for i, name in enumerate(["db-01", "db-02", "fs-01", "fs-02", "dc-01",
                                  "dc-02", "app-01", "app-02", "mail-01", "web-01"]):
            hosts.append((name, "10.20.0.%d" % (i + 5)))
        for i in range(1, 21):
            hosts.append(("srv-%03d" % i, "10.20.0.%d" % (i + 20)))
        for i in range(1, 11):
            hosts.append(("pos-north-%02d" % i, "10.30.1.%d" % i))
            hosts.append(("pos-south-%02d" % i, "10.30.2.%d" % i))
        self.hosts = hosts
        self.ip_of = dict(hosts)

        zones = self.coll("context_db", "zone_info_ctx_collection")
        zones.extend([
            {"key": "10.20.0.0/26", "value": "datacenter"},
            {"key": "10.30.1.0/28", "value": "branch-north"},
            {"key": "10.30.2.0/28", "value": "branch-south"},
            {"key": "10.10.0.0/24", "value": "workstations"},
        ])
        labels = self.coll("context_db", "asset_label_ctx_collection")
        for h in ["db-01", "db-02", "app-01"]:
            labels.append({"key": h, "value": "pci"})
        for h in ["db-01", "fs-01", "dc-01"]:
            labels.append({"key": h, "value": "crown-jewel"})

        # The asset table holds every host, and a few retired ones that the
        # host-to-IP table no longer shows inside the window.
        assets = self.coll("asset_db", "asset_collection")
        for h, ip in hosts:
            assets.append({"host": h, "ip_address": ip})
        retired = [("ws-old-%02d" % i, "10.10.9.%d" % i) for i in range(1, 6)]
        for h, ip in retired:
            assets.append({"host": h, "ip_address": ip})

        h2ip = self.coll("metadata_db", "host_to_ip_collection")
        for h, ip in hosts:
            if h.startswith("ws-") and rnd.random() < 0.08:
                continue  # seen only before the window
            for _ in range(rnd.randint(1, 4)):
                t = self.instant(self.day_start(rnd.randrange(max(self.days - 1, 1))))
                h2ip.append({"host": h, "ip_address": ip, "end_time": long(ms(t))})
        for h, ip in retired + hosts[:10]:
            t = self.instant(self.day_start(60 + rnd.randrange(30)))
            h2ip.append({"host": h, "ip_address": ip, "end_time": long(ms(t))})

    def watchlists(self):
        rnd = self.rnd
        wl = self.coll("watchlist_db", "watchlist_collection")
        # Drawn in full whatever the number, so the same users come first.
        departing = rnd.sample(self.users, MAX_DEPARTING)[:self.departing]
        wl.extend([
            {"title": "Privileged Users", "category": "UserLabels",
             "criteria": ["privileged"], "items": [], "access_control": "public"},
            {"title": "Finance Team", "category": "PeerGroups",
             "criteria": ["Finance"], "items": [], "access_control": "public"},
            {"title": "Departing Employees", "category": "Users", "criteria": [],
             "items": [{"item_id": u} for u in departing],
             "access_control": "private"},
            {"title": "PCI Servers", "category": "AssetLabels",
             "criteria": ["pci"], "items": [], "access_control": "public"},
            {"title": "Domain Controllers", "category": "Assets", "criteria": [],
             "items": [{"item_id": "dc-01"}, {"item_id": "dc-02"}],
             "access_control": "public"},
            {"title": "Service Accounts", "category": "ServiceAccounts",
             "criteria": [], "items": [], "access_control": "public"},
        ])

    def models(self):
        self.coll("modeldef_db", "modeldef_collection").extend([
            {"name": "file-deletions-per-host", "feature": "count(file-delete)",
             "train_if": "TRUE", "histogram_event_types": ["file-delete", "file-write"]},
            {"name": "process-and-deletes-per-session",
             "feature": "Count(event_type, 'process-created', 'file-delete') > 0"
                        " && DistinctCount(event_type, 'security-alert') = 0",
             "train_if": "TRUE", "histogram_event_types": ["session-end"]},
        ])

    # --- the window's sequences and events ---------------------------------

    def stopped(self, t, seq=None, host=None):
        """Whether a session of type SEQ or an asset sequence of HOST at T
        comes from the web proxy after its feed stopped."""
        return (self.feed_stops is not None and t >= self.feed_stops
                and (seq == "web" or host == PROXY))

    def sequences(self):
        rnd = self.rnd
        # Non-dated collections of older installations: present and empty.
        self.coll("container_db", "container_collection")
        self.coll("entity_sequence_db", "asset_sequence_collection")
        self.coll("triggered_rule_db", "triggered_rule_collection")
        workstation = {u: self.hosts[i % 160] for i, u in enumerate(self.users)}
        # Users on leave and machines switched off: known, never monitored.
        dormant = set(rnd.sample(self.users[5:], 25))
        idle = set(h for h, _ in rnd.sample(self.hosts, 15))

        for back in range(self.days):
            start = self.day_start(back)
            date = start.strftime("%Y%m%d")
            # Each day's activity follows from the seed and its date, so
            # deployments generated for different windows agree on the days
            # they share, and the weeks differ.
            self.rnd = rnd = random.Random("%d %s" % (self.seed, date))
            sessions = self.coll("container_db", "container_%s_collection" % date)
            triggered = self.coll("triggered_rule_db", "triggered_rules_%s_collection" % date)
            assets = self.coll("entity_sequence_db", "asset_sequence_%s_collection" % date)
            events = self.coll("event_db", "events_%s_1" % date)

            for n, user in enumerate(self.users):
                if user in dormant or rnd.random() > 0.2:
                    continue
                for seq in ["session"] + [s for s in SESSION_EVENTS if s != "session"
                                          and rnd.random() < 0.12]:
                    t = self.instant(start)
                    sid = "%s-%s-%s-%d" % (seq, user, date, n)
                    score = rnd.choice([0, 0, 0, 5, 10, 20, 35, 60, 75]) \
                        if rnd.random() > 0.04 else rnd.choice([90, 95, 120, 180])
                    host, ip = workstation[user]
                    if seq in SERVER_OF:
                        host = rnd.choice(SERVER_OF[seq])
                        ip = self.ip_of[host]
                    doc = {"_id": sid, "user": user, "sequence_type": seq,
                           "login_time": long(ms(t)), "risk_score": score,
                           "totalScore": score, "src_ip": ip, "src_host": host,
                           "event_types_with_counters": self.counters(SESSION_EVENTS[seq])}
                    rules = rnd.sample(SESSION_RULES, rnd.randint(1, 3)) if score >= 60 else []
                    # A stopped feed sends nothing; the draws are made all
                    # the same, so the rest of the deployment does not move.
                    if self.stopped(t, seq=seq):
                        continue
                    sessions.append(doc)
                    for rule in rules:
                        triggered.append({"session_id": sid, "rule_id": rule, "score": 20})
                    # A few of the session's own events; an application's
                    # events name it, as the product's do.
                    for name in list(doc["event_types_with_counters"])[:1]:
                        event = {"a": sid, "b": name, "g": user, "time": long(ms(t))}
                        if name in ("app-login", "app-activity"):
                            event["app"] = rnd.choice(APPLICATIONS)[0]
                        events.append(event)

            # Some sequences name their asset by address.
            for host, ip in self.hosts + [(a, a) for a in ADDRESS_ASSETS]:
                if host in idle or rnd.random() > 0.4:
                    continue
                t = self.instant(start)
                score = rnd.choice([0, 0, 10, 25, 50]) if rnd.random() > 0.05 \
                    else rnd.choice([90, 110, 150])
                aid = "asset-%s-%s" % (host, date)
                doc = {
                    "_id": aid, "entity_name": "asset", "entity_value": host,
                    "day": long(ms(t)), "risk_score": score, "totalScore": score,
                    "rules": rnd.sample(ASSET_RULES, rnd.randint(1, 2)) if score >= 50 else [],
                    "event_types_with_counters": self.counters(ASSET_EVENTS)}
                if self.stopped(t, host=host):
                    continue
                assets.append(doc)
                events.append({"entity_asset_id": aid, "b": "process-created",
                               "time": long(ms(t))})

            # Application use, and a few events outside any sequence.
            for user in self.users:
                for app, share in APPLICATIONS:
                    if rnd.random() < share * 0.1:
                        kind = "app-login" if rnd.random() < 0.4 else "app-activity"
                        events.append({"b": kind, "g": user, "app": app,
                                       "time": long(ms(self.instant(start)))})
            for _ in range(rnd.randint(5, 15)):
                events.append({"b": rnd.choice(LOOSE_EVENTS), "g": rnd.choice(self.users),
                               "time": long(ms(self.instant(start)))})

    def build(self):
        self.people()
        self.machines()
        self.watchlists()
        self.models()
        self.sequences()
        return self.dbs


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default="-", help="fixture file (default: standard output)")
    ap.add_argument("--now", help="the instant the data leads up to (local time, ISO form)")
    ap.add_argument("--seed", type=int, default=20240305)
    ap.add_argument("--days", type=int, default=DAYS,
                    help="days up to now that hold sessions and events (default %d)" % DAYS)
    ap.add_argument("--feed-stops", help="the instant the web proxy's feed stops (ISO form)")
    ap.add_argument("--departing", type=int, default=6,
                    help="users on the Departing Employees watchlist (default 6, at most %d)"
                    % MAX_DEPARTING)
    args = ap.parse_args()
    if args.days < 1 or not 0 <= args.departing <= MAX_DEPARTING:
        ap.error("--days must be at least 1 and --departing between 0 and %d" % MAX_DEPARTING)
    now = datetime.datetime.fromisoformat(args.now) if args.now else datetime.datetime.now()
    now = now.astimezone()
    stops = datetime.datetime.fromisoformat(args.feed_stops).astimezone() if args.feed_stops else None
    dbs = Deployment(now, args.seed, args.days, stops, args.departing).build()
    text = json.dumps(dbs, separators=(",", ":"))
    json_util.loads(text)  # the fixture must read back as extended JSON
    if args.out == "-":
        sys.stdout.write(text)
    else:
        with open(args.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
