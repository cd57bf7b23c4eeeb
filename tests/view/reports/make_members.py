#!/usr/bin/python3
"""Writes the members files of the fixed reports (demo, earlier, markup) as
brevant writes them: the deployment's users and entities, then each
population in the report's order, members sorted, each group's monitored
count as the report says. Names are made up; which members are monitored is
drawn per report, so that between earlier and demo some go silent and some
come back. Run it again after changing a report's counts."""

import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
FIRST = ["ada", "ben", "carla", "dmitri", "elena", "farid", "grace", "hugo", "ines", "jonas",
         "kemal", "lena", "mateo", "nora", "oskar", "priya", "quentin", "rosa", "sven", "tara"]
LAST = ["alvarez", "brandt", "chen", "dubois", "eriksen", "fischer", "garcia", "haas", "ito",
        "jansen", "kowalski", "lopez", "moreau", "novak", "okafor"]
USERS = ["%s.%s" % (f, l) for l in LAST for f in FIRST]  # 300 names
HOSTS = ["%s-%02d" % (kind, i) for kind in ("srv", "ws", "dc", "db") for i in range(1, 60)]
# Markup and formula starts, for the page's escaping and the file's guard.
ODD = ["<b>bold</b> & co", "=HYPERLINK(\"http://x\")"]


def field(text):
    if text and text[0] in "=+-@\t\r'":
        text = "'" + text
    if any(c in text for c in ',"\r\n'):
        text = '"' + text.replace('"', '""') + '"'
    return text


def group_names(name, category, active):
    if name == "":
        return (USERS if category == "users" else HOSTS)[:active]
    rng = random.Random("names " + category + " " + name)
    if category == "entities" and active > 30:
        return ["10.20.%d.%d" % (i // 250, i % 250 + 1) for i in range(active)]
    pool = USERS if category == "users" else HOSTS
    if "<" in category:
        return ODD[:active]
    return rng.sample(pool, active)


def rows(report, seed):
    stats = report["generalStatistics"]
    groups = [("", "users", stats["totalUsers"], stats["monitoredUsers"]),
              ("", "entities", stats["totalEntities"], min(stats["monitoredEntities"], stats["totalEntities"]))]
    groups += [(p["name"], p["popType"], p["active"], p["monitored"])
               for p in report["populationsOfInterest"]]
    out = []
    for name, category, active, monitored in groups:
        names = group_names(name, category, active)
        order = list(names)
        random.Random("%s %s %s" % (seed, category, name)).shuffle(order)
        yes = set(order[:monitored])
        for member in sorted(names, key=lambda n: n.encode()):
            out.append((name, category, member, member in yes))
    return out


def write(stem):
    with open(os.path.join(HERE, stem + ".json"), encoding="utf-8") as f:
        report = json.load(f)
    lines = ["population,category,member,monitored"]
    lines += [",".join([field(p), field(c), field(m), "yes" if y else "no"]) for p, c, m, y in rows(report, stem)]
    with open(os.path.join(HERE, stem + ".members.csv"), "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


if __name__ == "__main__":
    for stem in ("demo", "earlier", "markup"):
        write(stem)
