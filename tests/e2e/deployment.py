"""The deployment the end-to-end tests run on, small enough to work every figure
out by hand, and touching every data path: sessions of the six sequence types
and of others, asset sequences of assets and of other entities, the window's
bounds, dated collections inside and outside the window, non-dated fall-backs,
notables and their triggered rules, context tables, zones, host-to-IP rows,
watchlists of every category, model definitions, and event collections with
application events and events outside any sequence.

The window is 2024-03-01 00:00 UTC (inclusive) to 2024-03-04 00:00 UTC
(exclusive): the dated sequence collections of 1, 2 and 3 March are in it, the
event collections of 1 to 4 March too (their date's midnight lies within the
bounds). Comments give each document's role; the expected report lives with the
tests.
"""

import json

FROM = "2024-03-01"
TO = "2024-03-04"
D1 = 1709251200000  # 2024-03-01 00:00:00 UTC, in ms: the window's start
D2 = D1 + 86400000
D3 = D2 + 86400000
D4 = D3 + 86400000  # 2024-03-04 00:00:00 UTC: the window's end (exclusive)
HOUR = 3600000


def long(n):
    return {"$numberLong": str(n)}


def session(sid, user, seq, login, risk, counters, **extra):
    doc = {"_id": sid, "user": user, "sequence_type": seq, "login_time": long(login),
           "risk_score": risk, "totalScore": risk, "event_types_with_counters": counters}
    doc.update(extra)
    return doc


def asset_seq(aid, entity_name, value, day, risk, rules, counters):
    return {"_id": aid, "entity_name": entity_name, "entity_value": value, "day": long(day),
            "risk_score": risk, "totalScore": risk, "rules": rules,
            "event_types_with_counters": counters}


def app_event(kind, user, app):
    return {"b": kind, "g": user, "app": app}


# Ten applications with exactly two directory users each: with Mail (6) and
# CRM (5) they make twelve rows of two or more users, one more than are taken.
PAIR_APPS = ["App%02d" % i for i in range(3, 13)]

FULL = {
    "container_db": {
        "container_20240301_collection": [
            # At the window's first instant: counts. Notable, rule NX-1 only.
            session("s1", "alice", "session", D1, 95,
                    {"remote-logon": 3, "local-logon": 2, "heartbeat": 10}),
            # A lockout sequence; account-lockout belongs to no activity.
            session("s2", "bob", "lockout", D1 + HOUR, 10,
                    {"failed-logon": 4, "account-lockout": 1}),
            # A notable web sequence from web-01's address: no notable session,
            # but counted by address for the PCI Assets watchlist.
            session("s3", "carol", "web", D1 + 2 * HOUR, 92, {"web-allowed": 20},
                    src_ip="10.1.0.10"),
            # A user outside the directory: counts for events and notables.
            session("s4", "zed", "session", D1 + 100, 99, {"process-created": 1}),
            # A sequence type that is none of the six: counted nowhere but in
            # alice's log-ins.
            session("s5", "alice", "vpn", D1 + 500, 99, {"remote-logon": 100}),
        ],
        "container_20240302_collection": [
            # A file sequence of dave against db-01's address, notable by
            # address only; usb-insert 0 creates Removable Media with count 0.
            session("s6", "dave", "file", D2 + 1000, 90,
                    {"file-write": 5, "file-read": 7, "usb-insert": 0}, src_ip="10.1.0.20"),
            # Risk 89: not notable.
            session("s7", "jsmith", "session", D2 + 2000, 89,
                    {"password-reset": 2, "heartbeat": 5}),
            # "Erin" is not the active user erin.
            session("s8", "Erin", "session", D2 + 3000, 50, {"local-logon": 1}),
            session("s9", "bob", "session", D2 + 4000, 120,
                    {"failed-logon": 2, "share-x": 3}),
            # The same session id as in 3 March's collection: two notables, one id.
            session("s10", "carol", "session", D2 + 9000, 91, {}),
        ],
        "container_20240303_collection": [
            # The window's last millisecond: counts. Notable.
            session("s10", "carol", "session", D4 - 1, 90, {"remote-logon": 1}),
            # At the window's end: counts nowhere.
            session("s11", "frank", "endpoint", D4, 99, {"process-created": 50},
                    src_ip="10.1.0.10"),
            # grace is not active, but has log-ins.
            session("s12", "grace", "session", D3 + 5000, 30, {"file-read": 1}),
        ],
        # Outside the window by their collection's date: never read.
        "container_20240229_collection": [
            session("s13", "frank", "session", D1 + 10, 99, {"remote-logon": 1000}),
        ],
        "container_20240304_collection": [
            session("s14", "frank", "session", D3 + 1000, 99, {"remote-logon": 1000}),
        ],
        # Not read: the window's first day has its own collection.
        "container_collection": [
            session("s15", "frank", "session", D2, 99, {"remote-logon": 7}),
        ],
    },
    "entity_sequence_db": {
        # No collection for 1 March: the non-dated one is read (and counted
        # whole by the timeline).
        "asset_sequence_20240302_collection": [
            asset_seq("a3", "asset", "db-01", D2, 50, [], {"file-write": 6, "remote-logon": 2}),
            # Not an asset sequence for activities, yet notable and monitored.
            asset_seq("a4", "user", "ws-01", D2 + 1, 95, ["DX-1"], {"usb-insert": 1}),
        ],
        "asset_sequence_20240303_collection": [
            asset_seq("a1", "asset", "web-01", D3 + 100, 90, ["MW-1", "AT-2"],
                      {"process-created": 4, "heartbeat": 3}),
            # At the window's end: only the timeline counts it.
            asset_seq("a2", "asset", "ws-01", D4, 99, ["DX-1"], {"usb-insert": 9}),
            # An asset known by its address, inside the dmz zone.
            asset_seq("a8", "asset", "10.1.0.9", D3 + 7, 20, [], {"web-denied": 2}),
        ],
        "asset_sequence_collection": [
            asset_seq("a5", "asset", "10.1.0.20", D1 + 10, 10, [], {"file-read": 3}),
            # Before the window: only the timeline counts it.
            asset_seq("a6", "asset", "web-01", D1 - 1000, 99, ["MW-1"], {"process-created": 1000}),
        ],
        "asset_sequence_20240304_collection": [
            asset_seq("a7", "asset", "web-01", D3, 99, ["MW-1"], {"process-created": 1000}),
        ],
    },
    "triggered_rule_db": {
        # No collection for 1 March: the non-dated one is read too.
        "triggered_rules_20240303_collection": [
            {"session_id": "s10", "rule_id": "AT-1"},
            {"session_id": "s10", "rule_id": "DX-1"},
            {"session_id": "s7", "rule_id": "AT-1"},  # s7 is not notable
        ],
        "triggered_rules_20240302_collection": [
            # Two rules of one use case: it counts once.
            {"session_id": "s9", "rule_id": "AT-1"},
            {"session_id": "s9", "rule_id": "AT-2"},
            # A rule that no use case names.
            {"session_id": "s1", "rule_id": "NX-1"},
        ],
        "triggered_rule_collection": [
            {"session_id": "s4", "rule_id": "DX-1"},
            {"session_id": "s4", "rule_id": "AM-1"},
            {"session_id": "s4", "rule_id": "DX-1"},
        ],
        "triggered_rules_20240304_collection": [
            {"session_id": "s1", "rule_id": "AT-1"},
        ],
    },
    "event_db": {
        # In the window, newest first: 20240304_1, 20240303_1, 20240302_2,
        # 20240302_1, 20240301_1. The application counts read the first four.
        "events_20240304_1": [
            app_event("app-login", "alice", "Mail"),
            {"b": "badge", "g": "bob"},
            app_event("app-login", "frank", "Mail"),
        ],
        "events_20240303_1": [
            app_event("app-activity", "bob", "Mail"),
            {"b": "usb-insert", "a": "s10", "g": "carol"},  # belongs to a session
            app_event("app-login", "carol", "CRM"),
        ] + [app_event("app-activity", u, app) for app in PAIR_APPS for u in ("alice", "bob")],
        "events_20240302_2": [
            app_event("app-login", "carol", "Mail"),
            app_event("app-login", "dave", "Mail"),
            app_event("app-login", "grace", "CRM"),
            app_event("app-login", "nobody", "CRM"),
            app_event("app-activity", "erin", "Mail"),
            app_event("app-login", "alice", "Wiki"),
        ],
        "events_20240302_1": [
            {"b": "process-created", "entity_asset_id": "a3"},  # belongs to an asset sequence
            app_event("app-login", "JSmith", "CRM"),
            app_event("app-login", "jsmith", "CRM"),
            app_event("app-login", "zed", "CRM"),  # not a directory user
            {"b": "\"app-activity\""},  # quotes around the type are dropped
            app_event("app-login", "alice", "Mail"),
            app_event("app-view", "alice", "Mail"),  # not an application event type
        ],
        "events_20240301_1": [
            app_event("app-login", "bob", "Legacy"),
            app_event("app-login", "carol", "Legacy"),
            {"b": "heartbeat"},
            {"g": "alice"},  # no type at all
        ],
        # Outside the window, or not named like an event collection.
        "events_20240229_1": [app_event("app-login", "dave", "Wiki")],
        "events_20240305_1": [app_event("app-login", "dave", "Wiki")],
        "events_20240230_1": [app_event("app-login", "erin", "Wiki")],
        "events_20240302": [app_event("app-login", "erin", "Wiki")],
        "events_20240302_10": [app_event("app-login", "erin", "Wiki")],
    },
    "context_db": {
        "is_ad_user_ctx_collection": [
            {"key": k, "value": "true"} for k in
            ["alice", "bob", "carol", "dave", "erin", "frank", "grace", "JSmith", "jsmith",
             "nobody"]
        ],
        "user_access_status_ctx_collection": [
            {"key": "alice", "value": "Account is active", "stamp": 1},
            {"key": "bob", "value": "Account is active", "stamp": 1},
            {"key": "carol", "value": "Account is active", "stamp": 1},
            {"key": "dave", "value": "Account is active", "stamp": 1},
            {"key": "erin", "value": "Account is active", "stamp": 1},
            # Disabled once, active since.
            {"key": "frank", "value": "Account is disabled", "stamp": 1},
            {"key": "frank", "value": "Account is active", "stamp": 2},
            # Active once, disabled since.
            {"key": "grace", "value": "Account is active", "stamp": 1},
            {"key": "grace", "value": "Account is disabled", "stamp": 2},
            # Two spellings of one name: the newest row decides.
            {"key": "jsmith", "value": "Account is disabled", "stamp": 3},
            {"key": "JSmith", "value": "Account is active", "stamp": 5},
            # Not in the directory.
            {"key": "zed", "value": "Account is active", "stamp": 1},
        ],
        "peers_ctx_collection": [
            {"key": "alice", "value": "fin"},
            {"key": "erin", "value": "fin"},
            {"key": "alice", "value": "fin"},
            {"key": "bob", "value": "eng"},
        ],
        "user_label_ctx_collection": [
            {"key": "dave", "value": "admin"},
            {"key": "frank", "value": "admin"},
            {"key": "carol", "value": "Admin"},
        ],
        "user_department_ctx_collection": [
            {"key": "jsmith", "value": "Research"},
            {"key": "grace", "value": "Research"},
            {"key": "bob", "value": "Sales"},
        ],
        "zone_info_ctx_collection": [
            {"key": "10.1.0.8/30", "value": "dmz"},
            {"key": "10.1.0.10/31", "value": "dmz"},  # overlaps the block above
            {"key": "10.5.0.0/30", "value": "DMZ"},
            {"key": "10.3.0.0/31", "value": "web"},
            {"key": "10.3.0.4/32", "value": "west"},
            {"key": "10.4.0.0/30", "value": "east"},
        ],
        "asset_label_ctx_collection": [
            {"key": "web-01", "value": "pci"},
            {"key": "ws-01", "value": "pci"},
            {"key": "db-01", "value": "other"},
        ],
    },
    "metadata_db": {
        "host_to_ip_collection": [
            {"host": "web-01", "ip_address": "10.1.0.10", "end_time": long(D1)},
            {"host": "db-01", "ip_address": "10.1.0.20", "end_time": long(D2 + 5)},
            {"host": "db-01", "ip_address": "10.1.0.21", "end_time": long(D3 + 5)},
            {"host": "ws-01", "ip_address": "10.2.0.1", "end_time": long(D2)},
            {"host": "ws-01", "ip_address": "10.2.0.1", "end_time": long(D3)},
            # At the window's end, and before the window: not known.
            {"host": "ws-02", "ip_address": "10.2.0.2", "end_time": long(D4)},
            {"host": "old-01", "ip_address": "10.9.9.9", "end_time": long(D1 - 86400000)},
        ],
    },
    "asset_db": {
        "asset_collection": [
            {"host": "web-01", "ip_address": "10.1.0.10"},
            {"host": "db-01", "ip_address": "10.1.0.20"},
            {"host": "db-01", "ip_address": "10.1.0.21"},
            {"host": "ws-02", "ip_address": "10.2.0.2"},
            {"host": "old-01", "ip_address": "10.9.9.9"},
        ],
    },
    "watchlist_db": {
        "watchlist_collection": [
            {"title": "Admins WL", "category": "UserLabels", "criteria": ["admin", "fin"],
             "items": [], "access_control": "public"},
            {"title": "Peers WL", "category": "PeerGroups", "criteria": ["eng"], "items": [],
             "access_control": "public"},
            {"title": "Named WL", "category": "Users", "criteria": [],
             "items": [{"item_id": "carol"}, {"item_id": "erin"}], "access_control": "public"},
            {"title": "PCI Assets", "category": "AssetLabels", "criteria": ["pci"], "items": [],
             "access_control": "public"},
            {"title": "Asset Items WL", "category": "Assets", "criteria": [],
             "items": [{"item_id": "db-01"}, {"item_id": "10.1.0.10"}],
             "access_control": "public"},
            # The first item is an address: no population, no failure.
            {"title": "IP Items WL", "category": "Assets", "criteria": [],
             "items": [{"item_id": "10.1.0.20"}, {"item_id": "db-01"}],
             "access_control": "public"},
            {"title": "Other Cat WL", "category": "Misc", "criteria": [], "items": [],
             "access_control": "public"},
            # Not public.
            {"title": "Private WL", "category": "Users", "criteria": [],
             "items": [{"item_id": "alice"}], "access_control": "private"},
            {"title": "Capital WL", "category": "Users", "criteria": [],
             "items": [{"item_id": "alice"}], "access_control": "Public"},
        ],
    },
    "modeldef_db": {
        "modeldef_collection": [
            {"name": "mdl-hist", "feature": "Count(e,'badge')>0", "train_if": "TRUE",
             "histogram_event_types": ["file-write", "process-created"]},
            {"name": "mdl-session", "feature": "Count(e, 'file-read') > 0", "train_if": "FALSE",
             "histogram_event_types": ["session-end"]},
        ],
    },
}

# The run configuration. InLimit 2 cuts every user and address list into
# chunks of two.
BREVANT_CONF = """\
Customer {
  CustomerName = "Soci\u00e9t\u00e9 <G\u00e9n\u00e9rale> & Co"
  PopulationsOfInterest = [
    {
      Type = "list"
      DisplayName = "execs"
      Items = ["nobody"]
    },
    {
      Type = "list"
      DisplayName = "Execs"
      Items = ["alice", "bob", "alice", "zed"]
    },
    {
      Type = "WATCHLIST"
      DisplayName = "Named Few"
      SearchTerm = ["carol", "dave"]
    },
    {
      Type = "Group"
      DisplayName = "Finance"
      SearchTerm = ["fin", "eng"]
    },
    {
      Type = "userlabel"
      DisplayName = "Privileged"
      SearchTerm = "admin"
    },
    {
      Type = "department"
      DisplayName = "R&D"
      SearchTerm = "Research"
    },
    {
      Type = "zone"
      DisplayName = "DMZ"
      SearchTerm = "dmz"
    },
    {
      Type = "regex"
      DisplayName = "Web Zones"
      SearchTerm = "^we"
    },
    {
      Type = "hostlist"
      DisplayName = "Servers"
      SearchTerm = ["web-01", "db-01", "ws-02"]
    },
    {
      Type = "iplist"
      DisplayName = "Some IPs"
      SearchTerm = "10.1.0.10"
    },
    {
      Type = "iprange"
      DisplayName = "Range"
      SearchTerm = "10.1.0.0/24"
    },
    {
      Type = "bogus"
      DisplayName = "Weird"
      SearchTerm = "x"
    },
    {
      Type = "list"
      DisplayName = "No Items"
    },
    {
      Type = "group"
      SearchTerm = "fin"
    },
    {
      Type = "watchlist"
      DisplayName = "public"
    },
    {
      Type = "watchlist"
      DisplayName = "ALL"
    }
  ]
}
Scope {
  From = "%(from)s"
  To = "%(to)s"
}
Environment {
  MongoUrl = "%(url)s"
  CompressionRatio = 4
  AllowDiskUse = true
  InLimit = 2
  SearchEvents = true
  Log {
    SaveLogToFile = true
    Debug = true
  }
}
UseCases {
  Events {
    "Account Takeover" = ["remote-logon", "failed-logon"]
    "Data Exfiltration" = ["file-write", "usb-insert"]
    Malware = ["process-created", "security-alert", "usb-insert"]
    "Web Threats" = ["web-denied"]
    "Account Manipulation" = []
    "Orphan Case" = ["zz-unknown"]
  }
  Rules {
    "Account Takeover" = ["AT-1", "AT-2"]
    "Data Exfiltration" = ["DX-1"]
    Malware = ["MW-1"]
    "Account Manipulation" = ["AM-1"]
    "Not A Use Case" = ["NX-1"]
  }
}
Activities {
  Map = [
    {
      Name = "Logons"
      Events = ["remote-logon", "local-logon"]
    },
    {
      Name = "Failed_Logons"
      Events = ["failed-logon"]
    },
    {
      Name = "File Activity"
      Events = ["file-write", "file-read", "remote-logon"]
    },
    {
      Name = "Removable Media"
      Events = ["usb-insert"]
    },
    {
      Name = "Process Execution"
      Events = ["process-created"]
    },
    {
      Name = "Web"
      Events = ["web-denied", "web-allowed"]
    },
    {
      Name = "Account Management"
      Events = ["password-reset", "account-created"]
    },
    {
      Name = "App Use"
      Events = ["app-login", "app-activity"]
    },
    {
      Name = "Alerts"
      Events = ["security-alert"]
    }
  ]
  Filter = ["heartbeat"]
}
"""

RULES_CONF = """\
include "more-rules.conf"
Rules {
  AT-1 {
    RuleCategory = "Account Takeover"
    Model = "FACT"
    RuleEventTypes = ["vpn-logon"]
  }
  AM-1 {
    RuleCategory = "Account Manipulation"
    Model = "FACT"
    RuleEventTypes = ["password-reset"]
  }
  AM-2 {
    RuleCategory = "Account Manipulation"
    Model = "FACT"
    RuleEventTypes = ["session-end"]
    RuleExpression = "Count(a, 'account-created') > 0 && DistinctCount(a, 'password-reset') = 0"
  }
  RW-1 {
    RuleCategory = "Ransomware"
    Model = "mdl-hist"
  }
  RW-2 {
    RuleCategory = "Ransomware"
    Model = "mdl-session"
  }
  RW-3 {
    RuleCategory = "Ransomware"
    Model = "mdl-missing"
  }
  PH-1 {
    RuleCategory = "Physical"
    Model = "FACT"
    RuleEventTypes = ["badge"]
  }
  EMPTY-CAT {
    RuleCategory = ""
    Model = "FACT"
    RuleEventTypes = ["badge"]
  }
  NO-CAT {
    Model = "FACT"
    RuleEventTypes = ["badge"]
  }
  LOWER-FACT {
    RuleCategory = "Lowercase"
    Model = "fact"
    RuleEventTypes = ["badge"]
  }
  NO-MODEL {
    RuleCategory = "Ghost"
    RuleEventTypes = ["badge"]
  }
}
"""

EVENT_BUILDER_DEFAULT_CONF = """\
event-builder {
  events {
    e-remote {
      output-type = "remote-logon"
      input-message {
        expression = "InList(type, 'p-logon', 'p-vpn')"
      }
    }
    e-local {
      output-type = "local-logon"
      input-message {
        expression = "type = 'p-logon' && logon_type = '3'"
      }
    }
    e-local-2 {
      output-type = "local-logon"
      input-message {
        expression = "type = 'p-extra'"
      }
    }
    e-failed {
      output-type = "failed-logon"
      input-message {
        expression = "type = 'p-fail'"
      }
    }
    e-file-read {
      output-type = "file-read"
      input-message = [
        {
          expression = "InList(type,'p-file')"
        }
      ]
    }
    e-file-write {
      output-type = "file-write"
      input-message {
        expression = "InList(type, 'p-file', 'p-file', 'p-proc', 'p-proc')"
      }
    }
    e-process {
      output-type = "process-created"
      input-message {
        expression = "inlist(type, 'p-proc')"
      }
    }
    e-web-allowed {
      output-type = "web-allowed"
      input-message {
        expression = "InList( type, 'p-web')"
      }
    }
    e-web-denied {
      output-type = "web-denied"
      input-message {
        expression = "type = 'p-web'"
      }
    }
    e-app-login {
      output-type = "app-login"
      input-message {
        expression = "type = 'p-app'"
      }
    }
    e-app-activity {
      output-type = "app-activity"
      input-message {
      }
    }
    e-usb {
      output-type = "usb-insert"
      input-message {
        expression = "type = 'p-usb'"
      }
    }
  }
}
"""

EVENT_BUILDER_CONF = """\
include "site-builders.conf"
event-builder {
  events {
    site-web-denied {
      output-type = "web-denied"
      input-message {
        expression = "InList(type, 'p-app', 'p-web')"
      }
    }
  }
}
"""

# Six parsers, 4600 bytes: the default size is 766 (the quotient truncated).
PARSER_SIZES_CONF = """\
ParserSize {
  p-logon = 1000
  p-fail = 500
  p-file = 300
  p-proc = 2000
  p-web = 100
  p-app = 700
}
"""


def fixture_json(fixture):
    return json.dumps(fixture)


def brevant_conf(url, template=BREVANT_CONF):
    return template % {"from": FROM, "to": TO, "url": url}
