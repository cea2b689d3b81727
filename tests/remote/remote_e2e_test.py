"""The remote server of a running `vyl --headless`, driven over TCP and a
Unix socket by the small client beside this file.
    remote_e2e_test.py VYL [unittest arguments]"""
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import vylremote as vr

VYL = None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def until(done, timeout=20):
    """Polls done until it holds or the time is up; its last answer."""
    deadline = time.time() + timeout
    while not done() and time.time() < deadline:
        time.sleep(0.05)
    return done()


def answers(address):
    try:
        return vr.answer_atoms(vr.call(address, "object_get", ["vyl"])[0]).split()[0] == "0"
    except OSError:
        return False


class Vyl:
    """A headless Vyl with its own HOME and runtime folder."""

    def __init__(self, *arguments, runtime=None):
        self.home = tempfile.mkdtemp(prefix="vyl-remote-")
        self.runtime = runtime or os.path.join(self.home, "run")
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"))
        self.process = subprocess.Popen([VYL, "--headless", *arguments], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.seen = b""

    def wait_for(self, address):
        deadline = time.time() + 30
        while time.time() < deadline:
            try:
                with vr.connect(address, timeout=1):
                    return
            except OSError:
                time.sleep(0.05)
        raise AssertionError("no server at %s" % address)

    def wait_for_output(self, text, timeout=30):
        """Reads the application's output until it holds text (or it ends,
        or the time is up); stop() returns what was read here too."""
        deadline = time.time() + timeout
        while text not in self.seen.decode(errors="replace") and time.time() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 0.1)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    break
                self.seen += chunk

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        out, _ = self.process.communicate(timeout=30)
        out = (self.seen + out).decode(errors="replace")
        if "Sanitizer" in out or "runtime error:" in out:
            raise AssertionError("the application's sanitizer reported:\n" + out)
        return out


class OneServer(unittest.TestCase):
    """One `vyl --headless /sms PORT` for the tests of a class."""

    @classmethod
    def setUpClass(cls):
        cls.port = free_port()
        cls.vyl = Vyl("/sms", str(cls.port))
        cls.vyl.wait_for(cls.port)

    @classmethod
    def tearDownClass(cls):
        cls.vyl.stop()


class TcpServer(OneServer):
    def call(self, selector, *atoms, **keys):
        return vr.call(self.port, selector, atoms, **keys)

    def get_id(self, name):
        line, _ = self.call("object_get", name)
        code, ident = vr.answer_atoms(line).split()
        self.assertEqual(code, "0")
        return int(ident)

    def test_get_hands_out_fresh_ids_and_attributes_read_and_set(self):
        first = self.get_id("vyl")
        second = self.get_id("vyl")
        self.assertEqual(second, first + 1)
        line, _ = self.call("object_attr_getvalueof", first, "eventinterval")
        self.assertEqual(line, 'remote message object_attr_getvalueof_response 0 2\0')
        line, _ = self.call("object_attr_setvalueof", second, "eventinterval", 5)
        self.assertEqual(vr.answer_atoms(line), "0")
        line, _ = self.call("object_attr_getvalueof", first, "eventinterval")
        self.assertEqual(vr.answer_atoms(line), "0 5")
        self.call("object_attr_setvalueof", first, "eventinterval", 2)

    def test_created_dictionary_answers_methods_and_is_freed_once(self):
        line, _ = self.call("object_new_typed", "nobox", "dictwrap")
        code, ident = vr.answer_atoms(line).split()
        self.assertEqual(code, "0")
        ident = int(ident)
        self.call("object_method_typed", ident, "set", "a", 1)
        line, _ = self.call("object_method_typed", ident, "get", "a")
        self.assertEqual(vr.answer_atoms(line), "0 1")
        line, content = self.call("object_method_typed", ident, "getkeys")
        self.assertEqual(line, 'remote content-length %d message object_method_typed_response 0 "atomarray"\0'
                         % len(content))
        self.assertIn(b'"a"', content)
        self.assertEqual(vr.answer_atoms(self.call("object_free", ident)[0]), "0")
        self.assertEqual(vr.answer_atoms(self.call("object_free", ident)[0]), "-1")
        line, _ = self.call("object_method_typed", 987654, "get", "a")
        self.assertEqual(vr.answer_atoms(line), "-1")

    def test_other_selectors_are_refused(self):
        ident = self.get_id("vyl")
        for selector in ["object_explode", "quit"]:
            line, _ = self.call(selector, ident)
            self.assertEqual(line, "remote message %s_response -1\0" % selector)

    def test_bad_frames_are_closed_unanswered_and_the_next_request_is_served(self):
        cases = {
            "content length 2^40": b"remote content-length 1099511627776 message object_get \"vyl\"\0\r\n",
            "length not decimal": b"remote content-length 0x10 message object_get \"vyl\"\0\r\n",
            "2 MiB line": b"remote message object_get " + b"x" * (2 << 20) + b"\r\n",
            "flags without blank": b"remote flags 1",
            "no introducer": b"message object_get \"vyl\"\0\r\n",
            "no message": b"remote flags 1 object_get\r\n",
            "content cut short": b"remote content-length 10 message object_get \"vyl\"\0\r\nabc",
            "close mid-line": b"remote message object_g",
            "zero bytes": b"",
        }
        for name, data in cases.items():
            with self.subTest(name):
                with vr.connect(self.port) as s:
                    try:
                        s.sendall(data)
                        s.shutdown(socket.SHUT_WR)
                        self.assertIsNone(vr.read_response(s))
                    except (ConnectionResetError, BrokenPipeError):
                        pass
                self.get_id("vyl")

    def test_request_with_content_is_answered(self):
        line, _ = self.call("object_get", "vyl", content=b"0123456789")
        self.assertEqual(vr.answer_atoms(line).split()[0], "0")


class ServerMessages(unittest.TestCase):
    def test_start_twice_makes_one_server_and_a_new_one_counts_from_one(self):
        port = free_port()
        vyl = Vyl("/sms", str(port))
        try:
            vyl.wait_for(port)
            app = int(vr.answer_atoms(vr.call(port, "object_get", ["vyl"])[0]).split()[1])
            self.assertEqual(app, 1)
            vr.call(port, "object_method_typed", [app, "startvylserver", port])
            self.assertEqual(vr.answer_atoms(vr.call(port, "object_get", ["vyl"])[0]), "0 2")
            line, _ = vr.call(port, "object_method_typed", [app, "debugipc", 1])
            self.assertEqual(vr.answer_atoms(line).split()[0], "0")
            self.assertEqual(vr.answer_atoms(vr.call(port, "object_method_typed", [4242, "get"])[0]), "-1")
            # Stopped from a request, the server answers it first; the
            # next one, started by the same message, counts from 1 again.
            line, _ = vr.call(port, "object_method_typed", [app, "stopvylserver"])
            self.assertTrue(line.startswith("remote message object_method_typed_response"))
            self.assertTrue(until(lambda: not answers(port)), "the server still answers")
        finally:
            out = vyl.stop()
        self.assertIn("vylserver_getobjectfromid: NULL object", out)
        self.assertRegex(out, r"VYL \(\d+\.[ \d]{6}\): vylremote_sendmessage: \(main thread\)")


class Load(OneServer):
    def threads(self):
        with open("/proc/%d/status" % self.vyl.process.pid) as status:
            return int(next(l for l in status if l.startswith("Threads:")).split()[1])

    def test_many_callers_are_all_answered_and_their_threads_end(self):
        import concurrent.futures
        before = self.threads()
        start = time.time()

        def caller(_):
            return [vr.answer_atoms(vr.call(self.port, "object_get", ["vyl"])[0]).split()[0] for _ in range(200)]

        with concurrent.futures.ThreadPoolExecutor(32) as pool:
            codes = [c for batch in pool.map(caller, range(32)) for c in batch]
        self.assertEqual(codes, ["0"] * 6400)
        self.assertLess(time.time() - start, 60)
        self.assertTrue(until(lambda: self.threads() <= before), "threads: %d, before %d" % (self.threads(), before))

    def test_idle_connections_past_the_limit_are_closed_at_once(self):
        idle = [vr.connect(self.port) for _ in range(100)]
        closed = set()

        def sweep():
            for s in idle:
                if s in closed:
                    continue
                s.settimeout(0.01)
                try:
                    if s.recv(1) == b"":
                        closed.add(s)
                except socket.timeout:
                    pass
            return len(closed) >= 36

        self.assertTrue(until(sweep, 8), "closed: %d" % len(closed))
        sweep()
        self.assertEqual(len(closed), 36, "the 64 in flight wait for their time limit")
        for s in idle:
            s.close()
        self.assertTrue(until(lambda: answers(self.port)))

    def test_a_silent_peer_is_closed_after_ten_seconds(self):
        with vr.connect(self.port, timeout=20) as s:
            s.sendall(b"remote message obj")
            start = time.time()
            self.assertEqual(s.recv(1), b"")
            self.assertAlmostEqual(time.time() - start, 10, delta=1)


class LocalSocketServer(unittest.TestCase):
    def test_bare_sms_answers_on_the_private_socket_and_a_second_server_is_refused(self):
        first = Vyl("/sms", "x")
        path = os.path.join(first.runtime, "vyl", "vfs64_8111_LS")
        try:
            first.wait_for(path)
            self.assertEqual(os.stat(os.path.dirname(path)).st_mode & 0o777, 0o700)
            line, _ = vr.call(path, "object_get", ["vyl"])
            self.assertEqual(line, "remote message object_get_response 0 1\0")
            second = Vyl("/sms", "x", runtime=first.runtime)
            second.wait_for_output("tcpconnection: socket %s is in use" % path)
            out = second.stop()
            self.assertIn("tcpconnection: socket %s is in use" % path, out)
            line, _ = vr.call(path, "object_get", ["vyl"])
            self.assertEqual(line, "remote message object_get_response 0 2\0")
        finally:
            first.stop()

    def test_a_folder_others_can_reach_is_refused(self):
        runtime = tempfile.mkdtemp(prefix="vyl-runtime-")
        os.makedirs(os.path.join(runtime, "vyl"))
        os.chmod(os.path.join(runtime, "vyl"), 0o755)
        vyl = Vyl("/sms", "x", runtime=runtime)
        vyl.wait_for_output("is not a private folder of this user")
        out = vyl.stop()
        self.assertIn("tcpconnection: %s is not a private folder of this user" % os.path.join(runtime, "vyl"), out)
        self.assertFalse(os.path.exists(os.path.join(runtime, "vyl", "vfs64_8111_LS")))


class PathSyncPeers(unittest.TestCase):
    """A at /sms P and B at /sms P+1 (A's peer): a folder added to A's search path reaches B's."""

    def setUp(self):
        port = free_port()
        while True:
            try:
                with socket.socket() as s:
                    s.bind(("127.0.0.1", port + 1))
                break
            except OSError:
                port = free_port()
        self.a_port, self.b_port = port, port + 1
        self.a = Vyl("/sms", str(self.a_port))
        self.addCleanup(self.a.stop)
        self.b = Vyl("/sms", str(self.b_port))
        self.addCleanup(lambda: self.b.process.poll() is None and self.b.stop())
        self.a.wait_for(self.a_port)
        self.b.wait_for(self.b_port)
        self.folder = tempfile.mkdtemp(prefix="vyl-pathsync-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        os.makedirs(os.path.join(self.folder, "lib1", "sub"))

    def new_sync(self, port, *atoms):
        line, _ = vr.call(port, "object_new_typed", ["nobox", "remotevylpathsync", *atoms])
        code, ident = vr.answer_atoms(line).split()
        self.assertEqual(code, "0")
        return int(ident)

    def test_a_folder_added_in_a_reaches_b_once(self):
        b_sync = self.new_sync(self.b_port)
        line, _ = vr.call(self.b_port, "object_attr_getvalueof", [b_sync, "localobjid"])
        code, name = vr.answer_atoms(line).split()
        self.assertEqual(code, "0")
        self.new_sync(self.a_port, name.strip('"'))
        b_app = int(vr.answer_atoms(vr.call(self.b_port, "object_get", ["vyl"])[0]).split()[1])
        vr.call(self.b_port, "object_method_typed", [b_app, "debugipc", 1])
        a_app = int(vr.answer_atoms(vr.call(self.a_port, "object_get", ["vyl"])[0]).split()[1])
        lib1 = os.path.join(self.folder, "lib1")
        line, _ = vr.call(self.a_port, "object_method_typed", [a_app, "setsearchpath", lib1])
        self.assertTrue(line.startswith("remote message object_method_typed_response 0"), line)
        line, content = vr.call(self.b_port, "object_method_typed", [b_sync, "getallpaths"])
        self.assertIn('"atomarray"', line)
        self.assertRegex(content, (r'"[^"]*%s", 1' % lib1).encode())
        self.assertNotIn(os.path.join(lib1, "sub").encode(), content)
        out = self.b.stop()
        self.assertEqual(out.count("calling addpath method"), 1, out)


if __name__ == "__main__":
    VYL = sys.argv.pop(1)
    unittest.main()
