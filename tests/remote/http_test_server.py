"""A loopback HTTP server for the request tests; prints its port, then serves
until stdin closes.
  /echo...       200, a JSON body of the method, path, query, headers and body
  /empty         200, no body
  /slow          200 after 5 s
  /redirect/N    302 to /redirect/N-1; /redirect/0 answers 200 "arrived"
  /tofile        302 to a file: address (the path given as the first argument)
  anything else  404"""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

FILE = sys.argv[1] if len(sys.argv) > 1 else "/etc/hostname"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", content_type="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def serve(self):
        parts = urlsplit(self.path)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        if parts.path.startswith("/echo"):
            report = {"method": self.command, "path": parts.path, "query": parts.query,
                      "headers": {k.lower(): v for k, v in self.headers.items()},
                      "body": body.decode(errors="replace")}
            self.answer(200, json.dumps(report, sort_keys=True).encode(), "application/json")
        elif parts.path == "/empty":
            self.answer(200)
        elif parts.path == "/slow":
            time.sleep(5)
            self.answer(200, b"late")
        elif parts.path.startswith("/redirect/"):
            left = int(parts.path.rsplit("/", 1)[1])
            if left == 0:
                self.answer(200, b"arrived")
            else:
                self.answer(302, b"", extra=[("Location", "/redirect/%d" % (left - 1))])
        elif parts.path == "/tofile":
            self.answer(302, b"", extra=[("Location", "file://" + FILE)])
        else:
            self.answer(404, b"missing")

    do_GET = serve
    do_POST = serve


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
