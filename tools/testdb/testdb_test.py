#!/usr/bin/python3
"""testdb's own tests: a pymongo client and raw OP_MSG messages against the
server process, as the C driver would meet it."""

import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import unittest

import bson
from bson.int64 import Int64
from bson.son import SON
import mongomock
import pymongo
from pymongo.errors import OperationFailure

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import testdb  # noqa: E402

LIMIT = 16 * 1024 * 1024 + 16 * 1024


class Server:
    """A testdb process with a fixture, a command record and a reply record."""

    def __init__(self, fixture):
        self.dir = tempfile.TemporaryDirectory(prefix="testdb-test-")
        path = os.path.join(self.dir.name, "fixture.json")
        with open(path, "w") as f:
            f.write(fixture if isinstance(fixture, str) else json.dumps(fixture))
        self.record = os.path.join(self.dir.name, "record.jsonl")
        self.replies_path = os.path.join(self.dir.name, "replies.jsonl")
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "testdb.py"), "--fixture", path,
             "--record", self.record, "--replies", self.replies_path],
            stdout=subprocess.PIPE, preexec_fn=die_with_parent)
        self.port = int(self.proc.stdout.readline())
        self.client = pymongo.MongoClient("127.0.0.1", self.port,
                                          serverSelectionTimeoutMS=10000)

    def stop(self):
        self.client.close()
        self.proc.terminate()
        code = self.proc.wait(10)
        self.proc.stdout.close()
        self.dir.cleanup()
        return code

    def commands(self, name=None):
        with open(self.record) as f:
            rows = [json.loads(line) for line in f]
        return [r for r in rows if name is None or r["command"] == name]

    def replies(self):
        with open(self.replies_path) as f:
            return [json.loads(line) for line in f]

    def raw(self, doc_bytes):
        """Sends one OP_MSG whose body is `doc_bytes`; gives the reply document."""
        body = struct.pack("<IB", 0, 0) + doc_bytes
        header = struct.pack("<iiii", 16 + len(body), 7, 0, 2013)
        with socket.create_connection(("127.0.0.1", self.port)) as s:
            s.sendall(header + body)
            length = struct.unpack("<i", recv_exactly(s, 4))[0]
            reply = recv_exactly(s, length - 4)
        return bson.decode(reply[12 + 5:])


def die_with_parent():
    import ctypes
    import signal
    ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def recv_exactly(s, n):
    buf = b""
    while len(buf) < n:
        chunk = s.recv(n - len(buf))
        if not chunk:
            raise ConnectionError("closed")
        buf += chunk
    return buf


def padded_ping(size):
    """A ping command of exactly `size` bytes of BSON, for the admin db."""
    base = bson.encode(SON([("ping", 1), ("pad", ""), ("$db", "admin")]))
    return bson.encode(SON([("ping", 1), ("pad", "x" * (size - len(base))), ("$db", "admin")]))


ROWS = [{"_id": i, "v": i % 3, "big": Int64(2 ** 40 + i)} for i in range(250)]


class ServerTestCase(unittest.TestCase):
    """A server of the class's own fixture, for the tests of that class."""
    fixture = {}

    @classmethod
    def setUpClass(cls):
        cls.server = Server(cls.fixture)
        cls.db = cls.server.client

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()


ROWS_FIXTURE = json.loads(bson.json_util.dumps({
    "container_db": {"rows": ROWS, "empty": []},
    "event_db": {},
}))
_shared = []


class SharedServerTestCase(unittest.TestCase):
    """One server of ROWS_FIXTURE for every class that only reads it."""

    @classmethod
    def setUpClass(cls):
        if not _shared:
            _shared.append(Server(ROWS_FIXTURE))
        cls.server = _shared[0]
        cls.db = cls.server.client


def tearDownModule():
    for s in _shared:
        s.stop()


class Process(unittest.TestCase):

    def test_sigterm_stops_with_status_0(self):
        s = Server({})
        s.client.admin.command("ping")
        self.assertEqual(s.stop(), 0)

    def test_bad_fixture_exits_1_before_printing_a_port(self):
        with tempfile.NamedTemporaryFile("w", suffix=".json") as f:
            f.write('{"db": [1]}')
            f.flush()
            p = subprocess.run([sys.executable, os.path.join(HERE, "testdb.py"),
                                "--fixture", f.name], capture_output=True, text=True,
                               timeout=30)
        self.assertEqual(p.returncode, 1)
        self.assertEqual(p.stdout, "")
        self.assertIn("testdb: fixture: database 'db' must be an object of collections", p.stderr)

    def test_fixture_shapes(self):
        bad = ['{"db": [1]}', '{"db": {"c": [1]}}', '{"db": {"c": {"a": 1}}}', "[]", "{oops"]
        for text in bad:
            with self.subTest(text=text), self.assertRaises(ValueError):
                testdb.parse_fixture(text)
        self.assertEqual(testdb.parse_fixture(""), {})
        self.assertEqual(testdb.parse_fixture('{"db": {"c": []}}'), {"db": {"c": []}})


class Fixture(SharedServerTestCase):

    def test_extended_json_keeps_64_bit_integers(self):
        doc = self.db.container_db.rows.find_one({"_id": 5})
        self.assertIsInstance(doc["big"], Int64)
        self.assertEqual(doc["big"], 2 ** 40 + 5)
        self.assertNotIsInstance(doc["v"], Int64)

    def test_empty_list_is_a_listed_collection_and_empty_db_is_absent(self):
        self.assertEqual(sorted(self.db.container_db.list_collection_names()), ["empty", "rows"])
        names = self.db.list_database_names()
        self.assertIn("container_db", names)
        self.assertNotIn("event_db", names)

    def test_hello_leaves_out_sessions(self):
        for name in ("hello", "isMaster"):
            with self.subTest(name=name):
                r = self.db.admin.command(name)
                self.assertNotIn("logicalSessionTimeoutMinutes", r)
                self.assertEqual((r["minWireVersion"], r["maxWireVersion"]), (0, 17))
                self.assertTrue(r["helloOk"])

    def test_count_and_distinct(self):
        c = self.db.container_db.rows
        self.assertEqual(self.db.container_db.command("count", "rows", query={"v": 1})["n"], 83)
        self.assertEqual(sorted(c.distinct("v")), [0, 1, 2])
        self.assertEqual(c.distinct("v", {"_id": {"$lt": 2}}), [0, 1])
        self.assertEqual(c.count_documents({"v": 2}), 83)

    def test_command_errors(self):
        cases = [
            ("unknown command", lambda: self.db.container_db.command("frobnicate"), 59),
            ("unknown stage", lambda: list(self.db.container_db.rows.aggregate([{"$frob": {}}])),
             40324),
            ("unknown cursor", lambda: self.db.container_db.command(
                SON([("getMore", Int64(12345)), ("collection", "rows")])), 43),
            ("fail point outside admin", lambda: self.db.container_db.command(
                SON([("configureFailPoint", "failCommand"), ("mode", "off")])), 13),
        ]
        for what, call, code in cases:
            with self.subTest(what):
                with self.assertRaises(OperationFailure) as e:
                    call()
                self.assertEqual(e.exception.code, code)


class Batching(SharedServerTestCase):

    def cmd(self, *pairs):
        return self.db.container_db.command(SON(list(pairs)))

    def test_first_batch_is_101_and_get_more_returns_the_rest(self):
        for name, first in [
            ("aggregate", [("aggregate", "rows"), ("pipeline", [{"$sort": {"_id": 1}}]),
                           ("cursor", {})]),
            ("find", [("find", "rows"), ("sort", {"_id": 1})]),
        ]:
            with self.subTest(name):
                r = self.cmd(*first)["cursor"]
                self.assertEqual(len(r["firstBatch"]), 101)
                self.assertNotEqual(r["id"], 0)
                self.assertEqual(r["ns"], "container_db.rows")
                more = self.cmd(("getMore", r["id"]), ("collection", "rows"))["cursor"]
                self.assertEqual(more["id"], 0)
                ids = [d["_id"] for d in r["firstBatch"] + more["nextBatch"]]
                self.assertEqual(ids, list(range(250)))

    def test_batch_sizes_are_kept(self):
        r = self.cmd(("aggregate", "rows"), ("pipeline", []), ("cursor", {"batchSize": 100}))
        cursor, sizes = r["cursor"]["id"], [len(r["cursor"]["firstBatch"])]
        while cursor:
            more = self.cmd(("getMore", cursor), ("collection", "rows"), ("batchSize", 100))
            cursor = more["cursor"]["id"]
            sizes.append(len(more["cursor"]["nextBatch"]))
        self.assertEqual(sizes, [100, 100, 50])

    def test_batch_size_zero_opens_a_cursor_without_documents(self):
        r = self.cmd(("aggregate", "rows"), ("pipeline", []), ("cursor", {"batchSize": 0}))
        self.assertEqual(r["cursor"]["firstBatch"], [])
        self.assertNotEqual(r["cursor"]["id"], 0)
        self.cmd(("killCursors", "rows"), ("cursors", [r["cursor"]["id"]]))

    def test_small_results_close_the_cursor_at_once(self):
        r = self.cmd(("aggregate", "rows"), ("pipeline", [{"$match": {"_id": {"$lt": 101}}}]),
                     ("cursor", {}))
        self.assertEqual((len(r["cursor"]["firstBatch"]), r["cursor"]["id"]), (101, 0))

    def test_kill_cursors_forgets_the_cursor(self):
        r = self.cmd(("find", "rows"), ("batchSize", 10))
        cid = r["cursor"]["id"]
        killed = self.cmd(("killCursors", "rows"), ("cursors", [cid, Int64(99)]))
        self.assertEqual((killed["cursorsKilled"], killed["cursorsNotFound"]), ([cid], [99]))
        with self.assertRaises(OperationFailure) as e:
            self.cmd(("getMore", cid), ("collection", "rows"))
        self.assertEqual(e.exception.code, 43)

    def test_driver_cursors_read_everything(self):
        c = self.db.container_db.rows
        self.assertEqual(len(list(c.find())), 250)
        self.assertEqual(len(list(c.aggregate([{"$match": {}}]))), 250)
        self.assertEqual(len(list(c.find(batch_size=7))), 250)


class FailPoints(ServerTestCase):
    fixture = {"container_db": {"a": [], "b": []}}

    def tearDown(self):
        self.configure("off")

    def configure(self, mode, **data):
        self.db.admin.command(SON([("configureFailPoint", "failCommand"), ("mode", mode),
                                   ("data", data)]))

    def outcomes(self, n, command="listCollections"):
        """For n calls of `command`, the error code of each (0 when it passed)."""
        codes = []
        for _ in range(n):
            try:
                if command == "listCollections":
                    self.db.container_db.list_collection_names()
                else:
                    self.db.container_db.command(command)
                codes.append(0)
            except OperationFailure as e:
                codes.append(e.code)
        return codes

    def test_modes(self):
        cases = [
            ("times 2", {"times": 2}, [96, 96, 0, 0, 0]),
            ("skip 2", {"skip": 2}, [0, 0, 96, 96, 96]),
            ("alwaysOn", "alwaysOn", [96, 96, 96, 96, 96]),
            ("off", "off", [0, 0, 0, 0, 0]),
        ]
        for what, mode, expected in cases:
            with self.subTest(what):
                # 96 (OperationFailed): the client neither retries it nor
                # takes the server for gone.
                self.configure(mode, failCommands=["listCollections"], errorCode=96)
                self.assertEqual(self.outcomes(5), expected)
                self.configure("off")

    def test_only_listed_commands_fail(self):
        self.configure("alwaysOn", failCommands=["listCollections"], errorCode=96)
        self.assertEqual(self.outcomes(2, "ping"), [0, 0])
        self.assertEqual(self.outcomes(1), [96])

    def test_error_code_and_message(self):
        self.configure({"times": 1}, failCommands=["ping"], errorCode=96, errmsg="going away")
        with self.assertRaises(OperationFailure) as e:
            self.db.container_db.command("ping")
        self.assertEqual(e.exception.code, 96)
        self.assertIn("going away", str(e.exception))
        self.configure({"times": 1}, failCommands=["ping"])
        with self.assertRaises(OperationFailure) as e:
            self.db.container_db.command("ping")
        self.assertEqual(e.exception.code, 1)
        self.assertIn("failCommand", str(e.exception))

    def test_close_connection_hangs_up(self):
        self.configure({"times": 1}, failCommands=["ping"], closeConnection=True)
        with self.assertRaises(pymongo.errors.AutoReconnect):
            self.db.container_db.command("ping")
        self.assertEqual(self.db.container_db.command("ping")["ok"], 1.0)

    def test_bad_configuration_is_refused(self):
        for what, mode, data in [("unknown mode", "sometimes", {"failCommands": ["ping"]}),
                                 ("no command list", "alwaysOn", {})]:
            with self.subTest(what), self.assertRaises(OperationFailure) as e:
                self.configure(mode, **data)
            self.assertEqual(e.exception.code, 2)


class Limits(ServerTestCase):
    # 17 distinct values of 1 MiB pass 16 MiB together; a few do not.
    fixture = {"container_db": {"wide": [{"_id": i, "s": chr(65 + i) * (1 << 20)}
                                         for i in range(17)]}}

    def test_command_size_limit(self):
        ok = self.server.raw(padded_ping(LIMIT))
        self.assertEqual(ok["ok"], 1.0)
        refused = self.server.raw(padded_ping(LIMIT + 1))
        self.assertEqual((refused["ok"], refused["code"]), (0.0, 10334))
        self.assertEqual(refused["codeName"], "BSONObjectTooLarge")
        # The record keeps the size, not 16 MiB of arguments.
        self.assertEqual(self.server.commands("ping")[-1]["args"], {"$truncated": LIMIT + 1})

    def test_distinct_size_limit(self):
        wide = self.db.container_db.wide
        self.assertEqual(len(wide.distinct("s", {"_id": {"$lt": 3}})), 3)
        with self.assertRaises(OperationFailure) as e:
            wide.distinct("s")
        self.assertEqual(e.exception.code, 17217)
        self.assertIn("distinct too big, 16mb cap", str(e.exception))


class Record(SharedServerTestCase):

    def test_every_command_with_db_collection_and_args(self):
        before = len(self.server.commands())
        c = self.db.container_db.rows
        list(c.aggregate([{"$match": {"big": {"$gte": Int64(2 ** 40)}}}]))
        c.distinct("v")
        with self.assertRaises(OperationFailure):
            self.db.container_db.command("frobnicate")
        rows = [r for r in self.server.commands()[before:] 
                if r["command"].lower() not in ("ismaster", "hello")]
        self.assertEqual([r["command"] for r in rows],
                         ["aggregate", "getMore", "distinct", "frobnicate"])
        agg, more, distinct, unknown = rows
        self.assertEqual((agg["db"], agg["collection"]), ("container_db", "rows"))
        self.assertEqual(agg["args"]["pipeline"], [{"$match": {"big": {"$gte": 2 ** 40}}}])
        self.assertEqual(agg["args"]["$db"], "container_db")
        self.assertEqual(more["collection"], "rows")
        self.assertEqual(distinct["args"]["key"], "v")
        self.assertIsNone(unknown["collection"])

    def test_lines_are_relaxed_extended_json(self):
        import datetime
        when = datetime.datetime(2024, 3, 5, tzinfo=datetime.timezone.utc)
        list(self.db.container_db.rows.find({"at": {"$lt": when}}))
        find = self.server.commands("find")[-1]
        self.assertEqual(find["args"]["filter"], {"at": {"$lt": {"$date": "2024-03-05T00:00:00Z"}}})


class Replies(SharedServerTestCase):

    def test_one_line_per_reply_with_its_size(self):
        before = len(self.server.replies())
        c = self.db.container_db.rows
        docs = list(c.find({}, {"v": 1}))
        with self.assertRaises(OperationFailure):
            self.db.container_db.command("frobnicate")
        rows = [r for r in self.server.replies()[before:]
                if r["command"].lower() not in ("ismaster", "hello")]
        self.assertEqual([r["command"] for r in rows], ["find", "getMore", "frobnicate"])
        find, more, unknown = rows
        self.assertEqual((find["db"], find["collection"]), ("container_db", "rows"))
        self.assertEqual(more["collection"], "rows")
        self.assertIsNone(unknown["collection"])
        # The batches hold every document: the replies weigh at least them.
        self.assertGreater(find["bytes"] + more["bytes"], sum(len(bson.encode(d)) for d in docs))
        self.assertGreater(unknown["bytes"], 0)


class TypeExpression(ServerTestCase):
    fixture = {"db": {"c": [{"_id": 1, "s": "x", "i": 1, "l": {"$numberLong": "2"}, "d": 1.5,
                             "n": None, "a": [1], "o": {}, "b": True}]}}

    def test_type_names_as_a_server_gives_them(self):
        fields = ["s", "i", "l", "d", "n", "a", "o", "b", "_id", "none"]
        got = list(self.db.db.c.aggregate([{"$project": {f: {"$type": "$" + f} for f in fields}}]))
        self.assertEqual(got, [{"s": "string", "i": "int", "l": "long", "d": "double",
                                "n": "null", "a": "array", "o": "object", "b": "bool",
                                "_id": "int", "none": "missing"}])


class LoadIntoAServer(unittest.TestCase):
    """--load-into end to end, with a testdb process standing in for the real
    server (it takes the few writes the load sends)."""

    def test_loads_the_fixture_and_drops_the_product_databases(self):
        target = Server({"asset_db": {"old": [{"stale": True}]}, "scratch_db": {"k": []}})
        self.addCleanup(target.stop)
        fixture = '{"container_db": {"c": [{"n": {"$numberLong": "5"}}], "e": []}}'
        p = subprocess.run([sys.executable, os.path.join(HERE, "testdb.py"), "--load-into",
                            "mongodb://127.0.0.1:%d/" % target.port, "--fixture", "-"],
                           input=fixture, text=True, capture_output=True, timeout=60)
        self.assertEqual(p.returncode, 0, p.stderr)
        names = target.client.list_database_names()
        self.assertNotIn("asset_db", names)
        self.assertIn("scratch_db", names)
        self.assertEqual(sorted(target.client.container_db.list_collection_names()), ["c", "e"])
        self.assertIsInstance(target.client.container_db.c.find_one()["n"], Int64)


class LoadMode(unittest.TestCase):
    """--load-into's loading step, on a mongomock client standing in for a server."""

    def test_drops_product_databases_and_loads_the_fixture(self):
        client = mongomock.MongoClient()
        client.asset_db.old.insert_one({"stale": True})
        client.scratch_db.keep.insert_one({"x": 1})
        fixture = testdb.parse_fixture(
            '{"container_db": {"c": [{"n": {"$numberLong": "5"}}], "e": []}}')
        testdb.load_into(client, fixture, drop=testdb.PRODUCT_DATABASES)
        self.assertNotIn("asset_db", client.list_database_names())
        self.assertIn("scratch_db", client.list_database_names())
        self.assertEqual(sorted(client.container_db.list_collection_names()), ["c", "e"])
        self.assertIsInstance(client.container_db.c.find_one()["n"], Int64)


if __name__ == "__main__":
    unittest.main()
