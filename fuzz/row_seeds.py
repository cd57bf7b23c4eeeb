#!/usr/bin/python3
"""Writes the seed corpus of the row-decoder fuzz target (fuzz/row_corpus).

For each kind of row the data stages decode: a well-formed row, then every
field with a wrong type, every field missing, its list field made huge, its
main field nested deeply, and a text field holding ill-formed UTF-8.
Run from anywhere: fuzz/row_seeds.py [OUTDIR]. The seeds are committed; run it
again only when a kind of row changes.
"""
import os
import struct
import sys

import bson
from bson.int64 import Int64

HUGE = 3000    # elements of a huge array (a row stays under the target's 64 KiB)
DEEP = 2000    # levels of a deeply nested value

# Kind of row -> (a well-formed row, its list field or None, a text field).
ROWS = {
    "session": ({"user": "alice", "event_types_with_counters": {"local-logon": 3, "file-read": Int64(2)}},
                "event_types_with_counters", "user"),
    "asset": ({"entity_value": "host-1", "event_types_with_counters": {"remote-logon": 1.0, "noise": 4}},
              "event_types_with_counters", "entity_value"),
    "event": ({"b": "app-login"}, None, "b"),
    "notable": ({"_id": "s-1", "totalScore": 95, "type": "session", "rules": ["R1", "R2"]},
                "rules", "type"),
    "triggered": ({"_id": "s-1", "rules": ["R1", "R3"]}, "rules", "_id"),
    "count": ({"_id": ["alice", "bob"], "n": 7}, "_id", None),
    "user": ({"_id": "alice"}, None, "_id"),
    "pair": ({"_id": {"app": "mail", "user": "alice"}}, "_id", None),
    "context": ({"_id": "10.1.2.0/28"}, None, "_id"),
    "host": ({"_id": "10.0.0.7", "hosts": ["host-1", "host-2"]}, "hosts", "_id"),
    "asset_name": ({"_id": "host-1"}, None, "_id"),
    "watchlist": ({"category": "Users", "title": "Leavers", "criteria": ["c1"],
                   "items": [{"item_id": "alice"}, {"item_id": "bob"}]}, "items", "title"),
    "model": ({"name": "M1", "feature": "event_type in ('a','b')", "train_if": "true",
               "histogram_event_types": ["a", "b"]}, "histogram_event_types", "feature"),
}

BAD_UTF8 = b"\xff\xfe\xc3(\xed\xa0\x80\xe2\x82"


def document(elements):
    return struct.pack("<i", len(elements) + 5) + elements + b"\x00"


def element(kind, key, payload):
    return bytes([kind]) + key.encode() + b"\x00" + payload


def deep(levels, kind):
    """A value nested `levels` times: documents {"a": ...} or arrays [...]."""
    key = "a" if kind == 0x03 else "0"
    inner = document(b"")
    for _ in range(levels):
        inner = document(element(kind, key, inner))
    return inner


def with_raw(row, key, kind, payload):
    """`row` without `key`, then `key` as the raw element."""
    rest = {k: v for k, v in row.items() if k != key}
    return document(bson.encode(rest)[4:-1] + element(kind, key, payload))


def wrong(value):
    """Values of other types than `value`'s."""
    if isinstance(value, str):
        return [7, {"s": value}, [value]]
    if isinstance(value, (int, float)):
        return [str(value), 2.5, [value]]
    if isinstance(value, list):
        return [value[0] if value else "x", {"0": 1}, [1, {"x": 2}]]
    if isinstance(value, dict):
        return ["x", [1, 2], {k: [v] for k, v in value.items()}]
    return ["x"]


def huge(value):
    if isinstance(value, dict):
        return {f"type-{i}": i for i in range(HUGE)}
    if value and isinstance(value[0], dict):
        return [{"item_id": f"item-{i}"} for i in range(HUGE * 3 // 5)]
    return [f"name-{i}" for i in range(HUGE)]


def seeds():
    for kind, (row, list_field, text_field) in ROWS.items():
        yield f"{kind}-ok", bson.encode(row)
        for field, value in row.items():
            for i, other in enumerate(wrong(value)):
                yield f"{kind}-wrong-{field}-{i}", bson.encode({**row, field: other})
            yield f"{kind}-missing-{field}", bson.encode({k: v for k, v in row.items() if k != field})
            yield f"{kind}-null-{field}", bson.encode({**row, field: None})
        main = list_field or next(iter(row))
        yield f"{kind}-huge", bson.encode({**row, main: huge(row.get(list_field, []))})
        for name, code in (("documents", 0x03), ("arrays", 0x04)):
            yield f"{kind}-deep-{name}", with_raw(row, main, code, deep(DEEP, code))
        if text_field:
            text = struct.pack("<i", len(BAD_UTF8) + 1) + BAD_UTF8 + b"\x00"
            yield f"{kind}-bad-utf8", with_raw(row, text_field, 0x02, text)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "row_corpus")
    os.makedirs(out, exist_ok=True)
    count = 0
    for name, data in seeds():
        with open(os.path.join(out, name + ".bson"), "wb") as f:
            f.write(data)
        count += 1
    print(f"{count} seeds in {out}")


if __name__ == "__main__":
    main()
