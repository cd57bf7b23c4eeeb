#!/usr/bin/python3
"""testdb: a MongoDB wire-protocol server for brevant's tests.

The wire protocol comes from mockupdb, queries and aggregations from mongomock.
It loads a fixture ({"database": {"collection": [documents]}}, MongoDB extended
JSON), listens on 127.0.0.1, prints its port as the first line of standard
output and serves until SIGTERM. See README.md next to this file.

    testdb.py [--fixture FILE|-] [--record FILE] [--replies FILE] [--port N]
    testdb.py --load-into URL [--fixture FILE|-]
"""

import argparse
import datetime
import errno
import json
import os
import random
import signal
import socket
import struct
import sys
import threading
import traceback

import bson
from bson import json_util
from bson.codec_options import CodecOptions
from bson.json_util import JSONOptions
import mockupdb
import mongomock

# Limits of a real server.
MAX_BSON_SIZE = 16 * 1024 * 1024
# A command may exceed the document limit by this much (room for the command's
# own fields around a maximal document).
COMMAND_OVERHEAD = 16 * 1024
MAX_MESSAGE_SIZE = 48000000
MAX_WIRE_VERSION = 17
DEFAULT_FIRST_BATCH = 101
# Commands recorded with larger arguments keep only their size in the record.
RECORD_ARGS_LIMIT = 1024 * 1024

# The databases the analytics product keeps; the load mode drops them all so a
# real server holds exactly the fixture.
PRODUCT_DATABASES = [
    "container_db", "entity_sequence_db", "event_db", "context_db",
    "metadata_db", "asset_db", "watchlist_db", "triggered_rule_db",
    "modeldef_db",
]

FIXTURE_OPTIONS = JSONOptions(tz_aware=False)
RECORD_OPTIONS = json_util.RELAXED_JSON_OPTIONS


class CommandError(Exception):
    """A command error reply: {ok: 0, errmsg, code, codeName}."""

    def __init__(self, code, errmsg, code_name=""):
        super().__init__(errmsg)
        self.code = code
        self.errmsg = errmsg
        self.code_name = code_name


class HangUp(Exception):
    """Close the client's connection without a reply."""


def parse_fixture(text):
    """The fixture text as {db: {collection: [documents]}}; raises ValueError."""
    if not text.strip():
        return {}
    data = json_util.loads(text, json_options=FIXTURE_OPTIONS)
    if not isinstance(data, dict):
        raise ValueError("fixture: the top level must be an object of databases")
    for db, colls in data.items():
        if not isinstance(colls, dict):
            raise ValueError("fixture: database %r must be an object of collections" % db)
        for name, docs in colls.items():
            if not isinstance(docs, list) or not all(isinstance(d, dict) for d in docs):
                raise ValueError("fixture: %s.%s must be a list of documents" % (db, name))
    return data


def read_fixture(path):
    if path is None:
        return {}
    if path == "-":
        return parse_fixture(sys.stdin.read())
    with open(path, encoding="utf-8") as f:
        return parse_fixture(f.read())


def load_into(client, fixture, drop=()):
    """Creates every collection of the fixture (empty lists too) in `client`."""
    for db in drop:
        client.drop_database(db)
    for db, colls in fixture.items():
        client.drop_database(db)
        for name, docs in colls.items():
            client[db].create_collection(name)
            if docs:
                client[db][name].insert_many([dict(d) for d in docs])


def bson_size(doc):
    return len(bson.BSON.encode(doc))


# The names a server's "$type" expression gives, by the Python type mongomock
# holds a value as (bool before int: a bool is an int to Python).
BSON_TYPE_NAMES = [
    (type(None), "null"), (bool, "bool"), (bson.int64.Int64, "long"), (float, "double"),
    (str, "string"), (dict, "object"), (list, "array"), (tuple, "array"),
    (bson.objectid.ObjectId, "objectId"), (datetime.datetime, "date"),
    (bson.decimal128.Decimal128, "decimal"), (bytes, "binData"), (bson.binary.Binary, "binData"),
    (bson.regex.Regex, "regex"), (bson.timestamp.Timestamp, "timestamp"),
    (bson.min_key.MinKey, "minKey"), (bson.max_key.MaxKey, "maxKey"), (bson.code.Code, "javascript"),
]


def bson_type_name(value):
    if isinstance(value, int) and not isinstance(value, (bool, bson.int64.Int64)):
        return "int" if -2 ** 31 <= value < 2 ** 31 else "long"
    for cls, name in BSON_TYPE_NAMES:
        if isinstance(value, cls):
            return name
    return "object"


def add_type_expression():
    """The aggregation expression {"$type": expr}, which mongomock lacks: the
    BSON type name of the value, "missing" for a field the document has not."""
    parse = mongomock.aggregate._Parser.parse
    if getattr(parse, "with_type", False):
        return

    def parse_with_type(self, expression):
        if isinstance(expression, dict) and list(expression) == ["$type"]:
            try:
                return bson_type_name(self.parse(expression["$type"]))
            except KeyError:
                return "missing"
        return parse(self, expression)

    parse_with_type.with_type = True
    mongomock.aggregate._Parser.parse = parse_with_type


add_type_expression()


class FailPoint:
    """The "failCommand" fail point, with the modes of a server in test mode."""

    def __init__(self):
        self.mode = "off"
        self.times = 0   # {times: n}: failures left
        self.skip = 0    # {skip: n}: matching commands still to pass
        self.data = {}

    def configure(self, cmd):
        mode = cmd.get("mode")
        data = cmd.get("data", {}) or {}
        if mode == "off":
            self.mode, self.data = "off", {}
            return
        if mode == "alwaysOn":
            self.mode = "alwaysOn"
        elif isinstance(mode, dict) and "times" in mode:
            self.mode, self.times = "times", int(mode["times"])
        elif isinstance(mode, dict) and "skip" in mode:
            self.mode, self.skip = "skip", int(mode["skip"])
        else:
            raise CommandError(2, "mode must be 'alwaysOn', 'off', {times: n} or {skip: n}",
                               "BadValue")
        if not isinstance(data.get("failCommands"), list):
            raise CommandError(2, "failCommand fail point needs data.failCommands", "BadValue")
        self.data = dict(data)

    def check(self, name):
        """Raises the configured failure when `name` is to fail now."""
        if self.mode == "off" or name not in self.data.get("failCommands", []):
            return
        if self.mode == "times":
            if self.times <= 0:
                return
            self.times -= 1
            if self.times == 0:
                self.mode = "off"
        elif self.mode == "skip":
            if self.skip > 0:
                self.skip -= 1
                return
        if self.data.get("closeConnection"):
            raise HangUp()
        raise CommandError(int(self.data.get("errorCode", 1)),
                           self.data.get("errmsg", "Failing command via 'failCommand' failpoint"))


class Cursors:
    """Open cursors: the documents not yet sent, by cursor id."""

    def __init__(self):
        self.open = {}

    def first_batch(self, ns, docs, batch_size, single=False):
        batch, rest = take_batch(docs, batch_size)
        cursor_id = 0
        if rest and not single:
            cursor_id = random.randint(1, 2 ** 62)
            self.open[cursor_id] = (ns, rest)
        return {"cursor": {"id": bson.int64.Int64(cursor_id), "ns": ns, "firstBatch": batch}}

    def get_more(self, cursor_id, coll_ns, batch_size):
        if cursor_id not in self.open:
            raise CommandError(43, "cursor id %d not found" % cursor_id, "CursorNotFound")
        ns, docs = self.open.pop(cursor_id)
        if ns != coll_ns:
            self.open[cursor_id] = (ns, docs)
            raise CommandError(13, "Requested getMore on namespace '%s', but cursor belongs "
                               "to a different namespace %s" % (coll_ns, ns), "Unauthorized")
        batch, rest = take_batch(docs, batch_size)
        if rest:
            self.open[cursor_id] = (ns, rest)
        else:
            cursor_id = 0
        return {"cursor": {"id": bson.int64.Int64(cursor_id), "ns": ns, "nextBatch": batch}}

    def kill(self, ids):
        killed, missing = [], []
        for i in ids:
            (killed if self.open.pop(i, None) is not None else missing).append(i)
        return {"cursorsKilled": killed, "cursorsNotFound": missing,
                "cursorsAlive": [], "cursorsUnknown": []}


def take_batch(docs, batch_size):
    """Up to `batch_size` documents (all when None), at most 16 MiB unless the
    first document alone is larger; returns (batch, rest)."""
    limit = len(docs) if batch_size is None else min(batch_size, len(docs))
    size = 0
    n = 0
    while n < limit:
        size += bson_size(docs[n])
        if size > MAX_BSON_SIZE and n > 0:
            break
        n += 1
    return docs[:n], docs[n:]


def batch_size_of(value, name):
    if value is None:
        return None
    if not isinstance(value, (int, float)) or value < 0:
        raise CommandError(2, "%s must be a non-negative number" % name, "BadValue")
    return int(value)


class Server:
    """Answers the commands libmongoc sends, from a mongomock client."""

    def __init__(self, fixture, record_path=None, replies_path=None):
        self.mongo = mongomock.MongoClient()
        load_into(self.mongo, fixture)
        self.fail_point = FailPoint()
        self.cursors = Cursors()
        self.record = open(record_path, "a", encoding="utf-8") if record_path else None
        self.replies = open(replies_path, "a", encoding="utf-8") if replies_path else None
        self.lock = threading.Lock()
        self.connection_id = 0

    # -- the wire protocol side ------------------------------------------

    def handle(self, request):
        if not request.is_command:
            return request.fail("testdb answers commands (OP_MSG) only")
        cmd = request.doc
        with self.lock:
            try:
                reply = self.run(cmd, request.namespace, getattr(request, "body_size", None))
                reply.setdefault("ok", 1.0)
            except HangUp:
                return request.hangup()
            except CommandError as e:
                reply = {"ok": 0.0, "errmsg": e.errmsg, "code": e.code}
                if e.code_name:
                    reply["codeName"] = e.code_name
            except Exception as e:  # an engine error: a command error, as a server says
                traceback.print_exc(file=sys.stderr)
                reply = engine_error(e)
            self.write_reply(cmd, request.namespace, reply)
        return request.reply(reply)

    def run(self, cmd, namespace, size=None):
        # OP_MSG names the database in $db; a legacy OP_QUERY handshake
        # addresses "db.$cmd".
        db = cmd.get("$db") or (namespace or "admin").split(".")[0]
        name = next(iter(cmd), "")
        if size is None:
            size = bson_size(cmd)
        self.write_record(name, db, cmd, size)
        if size > MAX_BSON_SIZE + COMMAND_OVERHEAD:
            raise CommandError(
                10334, "BSONObj size: %d (0x%X) is invalid. Size must be between 0 and "
                "%d(16MB) First element: %s" % (size, size, MAX_BSON_SIZE + COMMAND_OVERHEAD, name),
                "BSONObjectTooLarge")
        key = name.lower()
        if key not in ("hello", "ismaster", "configurefailpoint"):
            self.fail_point.check(name)
        handler = COMMANDS.get(key)
        if handler is None:
            raise CommandError(59, "no such command: '%s'" % name, "CommandNotFound")
        return handler(self, cmd, db)

    def write_record(self, name, db, cmd, size):
        if self.record is None:
            return
        coll = cmd.get(name)
        if name == "getMore":
            coll = cmd.get("collection")
        if size > RECORD_ARGS_LIMIT:
            args_json = {"$truncated": size}
        else:
            args_json = json.loads(json_util.dumps(cmd, json_options=RECORD_OPTIONS))
        line = {"command": name, "db": db,
                "collection": coll if isinstance(coll, str) else None,
                "args": args_json}
        self.record.write(json.dumps(line) + "\n")
        self.record.flush()

    def write_reply(self, cmd, namespace, reply):
        """One line per reply sent: the command it answers and the size of the
        reply document, so that a run's traffic can be weighed."""
        if self.replies is None:
            return
        name = next(iter(cmd), "")
        coll = cmd.get("collection") if name == "getMore" else cmd.get(name)
        line = {"command": name,
                "db": cmd.get("$db") or (namespace or "admin").split(".")[0],
                "collection": coll if isinstance(coll, str) else None,
                "bytes": bson_size(reply)}
        self.replies.write(json.dumps(line) + "\n")
        self.replies.flush()

    # -- commands ----------------------------------------------------------

    def hello(self, cmd, db):
        self.connection_id += 1
        # No logicalSessionTimeoutMinutes: the driver then sends no session ids.
        return {
            "helloOk": True, "ismaster": True, "isWritablePrimary": True,
            "maxBsonObjectSize": MAX_BSON_SIZE, "maxMessageSizeBytes": MAX_MESSAGE_SIZE,
            "maxWriteBatchSize": 100000,
            "localTime": datetime.datetime.now(datetime.timezone.utc),
            "connectionId": self.connection_id,
            "minWireVersion": 0, "maxWireVersion": MAX_WIRE_VERSION, "readOnly": False,
        }

    def ping(self, cmd, db):
        return {}

    def build_info(self, cmd, db):
        return {"version": "6.0.0", "versionArray": [6, 0, 0, 0], "gitVersion": "testdb",
                "bits": 64, "maxBsonObjectSize": MAX_BSON_SIZE}

    def end_sessions(self, cmd, db):
        return {}

    def configure_fail_point(self, cmd, db):
        if db != "admin":
            raise CommandError(13, "configureFailPoint may only be run against the admin "
                               "database.", "Unauthorized")
        if cmd["configureFailPoint"] != "failCommand":
            raise CommandError(2, "unknown fail point %s" % cmd["configureFailPoint"],
                               "BadValue")
        self.fail_point.configure(cmd)
        return {"count": 0}

    def list_databases(self, cmd, db):
        if db != "admin":
            raise CommandError(13, "listDatabases may only be run against the admin "
                               "database.", "Unauthorized")
        rows = [{"name": n, "sizeOnDisk": 8192.0, "empty": False}
                for n in self.mongo.list_database_names()]
        flt = cmd.get("filter")
        if flt:
            rows = [r for r in rows if mongomock.filtering.filter_applies(flt, r)]
        if cmd.get("nameOnly"):
            return {"databases": [{"name": r["name"]} for r in rows]}
        return {"databases": rows, "totalSize": 8192.0 * len(rows)}

    def list_collections(self, cmd, db):
        rows = [{"name": n, "type": "collection", "options": {},
                 "info": {"readOnly": False}, "idIndex": {"v": 2, "key": {"_id": 1},
                                                          "name": "_id_"}}
                for n in sorted(self.mongo[db].list_collection_names())]
        flt = cmd.get("filter")
        if flt:
            rows = [r for r in rows if mongomock.filtering.filter_applies(flt, r)]
        if cmd.get("nameOnly"):
            rows = [{"name": r["name"], "type": r["type"]} for r in rows]
        opts = cmd.get("cursor") or {}
        return self.cursors.first_batch(db + ".$cmd.listCollections", rows,
                                        batch_size_of(opts.get("batchSize"), "batchSize"))

    def collection(self, cmd, name, db):
        coll = cmd.get(name)
        if not isinstance(coll, str) or not coll:
            raise CommandError(73, "Invalid namespace specified '%s.%s'" % (db, coll),
                               "InvalidNamespace")
        return coll

    def aggregate(self, cmd, db):
        coll = self.collection(cmd, "aggregate", db)
        pipeline = cmd.get("pipeline")
        if not isinstance(pipeline, list):
            raise CommandError(14, "'pipeline' option must be specified as an array",
                               "TypeMismatch")
        if "cursor" not in cmd and not cmd.get("explain"):
            raise CommandError(9, "The 'cursor' option is required, except for aggregate "
                               "with the explain argument", "FailedToParse")
        for stage in pipeline:
            if not isinstance(stage, dict) or len(stage) != 1:
                raise CommandError(40323, "A pipeline stage specification object must "
                                   "contain exactly one field.", "Location40323")
            op = next(iter(stage))
            if op not in KNOWN_STAGES:
                raise CommandError(40324, "Unrecognized pipeline stage name: '%s'" % op,
                                   "Location40324")
        docs = list(self.mongo[db][coll].aggregate(pipeline))
        opts = cmd.get("cursor") or {}
        return self.cursors.first_batch("%s.%s" % (db, coll), docs,
                                        batch_size_of(opts.get("batchSize"), "batchSize")
                                        if "batchSize" in opts else DEFAULT_FIRST_BATCH)

    def find(self, cmd, db):
        coll = self.collection(cmd, "find", db)
        cursor = self.mongo[db][coll].find(cmd.get("filter") or {}, cmd.get("projection"))
        if cmd.get("sort"):
            cursor = cursor.sort(list(cmd["sort"].items()))
        if cmd.get("skip"):
            cursor = cursor.skip(int(cmd["skip"]))
        limit = int(cmd.get("limit") or 0)
        if limit:
            cursor = cursor.limit(abs(limit))
        docs = list(cursor)
        batch = batch_size_of(cmd.get("batchSize"), "batchSize")
        if batch is None:
            batch = DEFAULT_FIRST_BATCH
        single = bool(cmd.get("singleBatch")) or limit < 0
        return self.cursors.first_batch("%s.%s" % (db, coll), docs, batch, single)

    def get_more(self, cmd, db):
        cursor_id = cmd.get("getMore")
        if not isinstance(cursor_id, int):
            raise CommandError(14, "Field 'getMore' must be of type long", "TypeMismatch")
        coll = cmd.get("collection")
        if not isinstance(coll, str):
            raise CommandError(14, "Field 'collection' must be of type string", "TypeMismatch")
        return self.cursors.get_more(int(cursor_id), "%s.%s" % (db, coll),
                                     batch_size_of(cmd.get("batchSize"), "batchSize"))

    def kill_cursors(self, cmd, db):
        self.collection(cmd, "killCursors", db)
        return self.cursors.kill([int(i) for i in cmd.get("cursors", [])])

    def distinct(self, cmd, db):
        coll = self.collection(cmd, "distinct", db)
        key = cmd.get("key")
        if not isinstance(key, str):
            raise CommandError(14, "Field 'key' must be of type string", "TypeMismatch")
        values = self.mongo[db][coll].distinct(key, cmd.get("query") or {})
        if bson_size({"values": values}) > MAX_BSON_SIZE:
            raise CommandError(17217, "distinct too big, 16mb cap", "Location17217")
        return {"values": values}

    def count(self, cmd, db):
        coll = self.collection(cmd, "count", db)
        kwargs = {}
        if cmd.get("skip"):
            kwargs["skip"] = int(cmd["skip"])
        if cmd.get("limit"):
            kwargs["limit"] = abs(int(cmd["limit"]))
        n = self.mongo[db][coll].count_documents(cmd.get("query") or {}, **kwargs)
        return {"n": n}

    # The writes --load-into sends, so the load mode can be tried on testdb.
    def drop_database(self, cmd, db):
        self.mongo.drop_database(db)
        return {"dropped": db}

    def create(self, cmd, db):
        coll = self.collection(cmd, "create", db)
        if coll in self.mongo[db].list_collection_names():
            raise CommandError(48, "Collection %s.%s already exists." % (db, coll),
                               "NamespaceExists")
        self.mongo[db].create_collection(coll)
        return {}

    def insert(self, cmd, db):
        coll = self.collection(cmd, "insert", db)
        docs = cmd.get("documents") or []
        if docs:
            self.mongo[db][coll].insert_many([dict(d) for d in docs])
        return {"n": len(docs)}


COMMANDS = {
    "hello": Server.hello,
    "ismaster": Server.hello,
    "ping": Server.ping,
    "buildinfo": Server.build_info,
    "endsessions": Server.end_sessions,
    "configurefailpoint": Server.configure_fail_point,
    "listdatabases": Server.list_databases,
    "listcollections": Server.list_collections,
    "aggregate": Server.aggregate,
    "find": Server.find,
    "getmore": Server.get_more,
    "killcursors": Server.kill_cursors,
    "distinct": Server.distinct,
    "count": Server.count,
    "dropdatabase": Server.drop_database,
    "create": Server.create,
    "insert": Server.insert,
}

KNOWN_STAGES = {
    "$addFields", "$bucket", "$bucketAuto", "$collStats", "$count", "$facet",
    "$geoNear", "$graphLookup", "$group", "$indexStats", "$limit", "$lookup",
    "$match", "$merge", "$out", "$project", "$redact", "$replaceRoot",
    "$replaceWith", "$sample", "$set", "$setWindowFields", "$skip", "$sort",
    "$sortByCount", "$unionWith", "$unset", "$unwind",
}


def engine_error(e):
    """A mongomock failure as the command error a server would send."""
    if isinstance(e, mongomock.OperationFailure):
        code = e.code if isinstance(getattr(e, "code", None), int) else 2
        return {"ok": 0.0, "errmsg": str(e), "code": code}
    if isinstance(e, NotImplementedError):
        return {"ok": 0.0, "errmsg": "testdb cannot run this (mongomock): %s" % e,
                "code": 238, "codeName": "NotImplemented"}
    return {"ok": 0.0, "errmsg": "%s: %s" % (type(e).__name__, e), "code": 1,
            "codeName": "InternalError"}


def receive(sock, length):
    """Reads exactly `length` bytes (mockupdb's own reader copies quadratically,
    which makes a 16 MiB command take seconds)."""
    buf = bytearray(length)
    view = memoryview(buf)
    got = 0
    while got < length:
        n = sock.recv_into(view[got:], length - got)
        if n == 0:
            raise socket.error(errno.ECONNRESET, "closed")
        got += n
    return bytes(buf)


class SizedOpMsg:
    """mockupdb's OP_MSG reader, also keeping the size of the command document
    (the body section, kind 0) as it came over the wire, so that the size limit
    does not cost a second encoding of a 16 MiB command."""

    @staticmethod
    def unpack(msg, client, server, request_id):
        request = mockupdb.OpMsg.unpack(msg, client, server, request_id)
        if len(msg) > 9 and msg[4] == 0:
            request.body_size = struct.unpack("<i", msg[5:9])[0]
        return request


def cheap_repr(request):
    """mockupdb formats every request for its (disabled) verbose log; the full
    form of a 16 MiB command takes seconds."""
    return "%s(%s)" % (type(request).__name__, getattr(request, "command_name", ""))


def serve(args):
    fixture = read_fixture(args.fixture)
    mockupdb.mock_server_receive = receive
    mockupdb.Request.__repr__ = cheap_repr
    mockupdb.OPCODES[mockupdb.OP_MSG] = SizedOpMsg
    server = Server(fixture, args.record, args.replies)
    # Every thread inherits this mask, so the stop signals reach the main
    # thread's sigwait() at once instead of whichever thread the kernel picks.
    stop_signals = {signal.SIGTERM, signal.SIGINT}
    signal.pthread_sigmask(signal.SIG_BLOCK, stop_signals)
    mock = mockupdb.MockupDB(port=args.port, request_timeout=int(1e6))
    mock._address = ("127.0.0.1", args.port)
    mock.autoresponds(server.handle)
    port = mock.run()
    print(port, flush=True)
    signal.sigwait(stop_signals)
    # Wait for the command being answered (so the record holds whole lines),
    # then leave at once: the system closes the sockets, and mockupdb's own
    # stop() would wait a second for its accept loop.
    server.lock.acquire(timeout=5)
    for f in (server.record, server.replies):
        if f:
            f.close()
    sys.stdout.flush()
    os._exit(0)


def load(args):
    import pymongo
    fixture = read_fixture(args.fixture)
    client = pymongo.MongoClient(args.load_into, serverSelectionTimeoutMS=20000)
    try:
        load_into(client, fixture, drop=PRODUCT_DATABASES)
    finally:
        client.close()


def main():
    p = argparse.ArgumentParser(description="MongoDB wire-protocol test server")
    p.add_argument("--fixture", help="fixture file (extended JSON), - for standard input")
    p.add_argument("--record", help="append every command received to this file (JSON lines)")
    p.add_argument("--replies", help="append the size of every reply sent to this file "
                                     "(JSON lines)")
    p.add_argument("--port", type=int, default=0, help="port to listen on (default: a free one)")
    p.add_argument("--load-into", metavar="URL",
                   help="load the fixture into the real server at URL and exit "
                        "(drops the product's databases first)")
    args = p.parse_args()
    try:
        if args.load_into:
            load(args)
        else:
            serve(args)
    except (ValueError, OSError) as e:
        print("testdb: %s" % e, file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
