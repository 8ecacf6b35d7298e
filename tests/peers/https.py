"""An HTTPS server for the one-click unsubscribe tests.

Listens on 127.0.0.1 on a port chosen by the system, written to <state>/port, with the test CA's
certificate. Every request is recorded, exactly as it arrived, under <state>/requests/<token>/ as
<n>.json: {"request_line", "headers" (in order, as sent), "body" (latin-1 text)}; tests pick a
token of their own so parallel tests never read each other's requests.

What it answers is chosen by the path, /<status>/<token>[/...]:
  /204/t, /200/t, /500/t    that status, a short body
  /302/t                    302 with Location: /204/<token>/redirected (which must not be followed)
  /hang/t                   reads the request, records it and never answers (until the client goes)
  /trickle/t                200 headers, then one byte of body every 0.2 s for a minute

Usage: /usr/bin/python3 https.py <state folder> <certificate> <key>
"""
import http.server
import itertools
import json
import os
import re
import socketserver
import ssl
import sys
import time

MAX_BODY = 1 << 20
TOKEN = re.compile(r"^[A-Za-z0-9_-]{1,64}$")
counter = itertools.count()
state = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, token, body):
        folder = os.path.join(state, "requests", token)
        os.makedirs(folder, exist_ok=True)
        entry = {
            "request_line": self.requestline,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("latin-1"),
        }
        name = "%d-%d" % (time.time_ns(), next(counter))
        tmp = os.path.join(folder, name + ".tmp")
        with open(tmp, "w") as f:
            json.dump(entry, f)
        os.rename(tmp, os.path.join(folder, name + ".json"))

    def answer(self, status, body=b"ok\n", extra=()):
        self.send_response(status)
        for k, v in extra:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Set-Cookie", "tracker=1; Path=/")
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        length = min(int(self.headers.get("Content-Length") or 0), MAX_BODY)
        body = self.rfile.read(length) if length > 0 else b""
        parts = self.path.split("?")[0].strip("/").split("/")
        if len(parts) < 2 or not TOKEN.match(parts[1]):
            return self.answer(404)
        what, token = parts[0], parts[1]
        self.record(token, body)
        if what in ("200", "204", "500"):
            status = int(what)
            return self.answer(status, b"" if status == 204 else b"ok\n")
        if what == "302":
            return self.answer(302, extra=[("Location", "/204/%s/redirected" % token)])
        if what == "hang":
            self.connection.settimeout(60)
            try:
                self.connection.recv(1)
            except OSError:
                pass
            self.close_connection = True
            return
        if what == "trickle":
            self.send_response(200)
            self.send_header("Content-Length", "300")
            self.end_headers()
            try:
                for _ in range(300):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
            return
        self.answer(404)

    do_POST = handle_any
    do_GET = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server = Server(("127.0.0.1", 0), Handler)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    tmp = os.path.join(state, "port.tmp")
    with open(tmp, "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, os.path.join(state, "port"))
    server.serve_forever()


main()
