#!/usr/bin/env python3
"""HTTPS and plain HTTP test server for the HTTP client and session tests.

Listens on 127.0.0.1 only, on ports the system picks, and prints them as one JSON line
({"https": port, "http": port}) on standard output. Runs until standard input closes, so it never
outlives the test that started it.

Paths:
  /hello               200 "hello world"
  /echo                200 "METHOD:<method>\n<body>" (any method); header X-Request-Content-Type
  /redirect/N          302 to the relative "/redirect/N-1"; /redirect/0 answers like /echo
  /abs-redirect/N      the same with absolute Locations
  /redirect-to?url=U   302 to U exactly (U may be empty); /redirect-nolocation: 302 without Location
  /gzip, /deflate      a compressed body with its Content-Encoding
  /status/N            status N (204 and 304 without body)
  /stall               promises 1000 bytes, sends 10 and then nothing until the server stops
  /big?size=N          N bytes of the pattern 0, 1, ... 255, 0, 1, ..., written block by block as the
                       client takes them; options: gzip=1 (the body gzip-encoded), corrupt=K (byte K of
                       what is sent inverted), cut=M (the connection closed after M bytes sent, the
                       Content-Length still promising all), tag=T (the transfer recorded as T)
  /transfer?tag=T      "<state> <bytes sent>" of the transfer tagged T; state: running, done or
                       aborted (the client went away before the end); "unknown 0" before it started
  /headers             200 with header "X-Dup" twice
  /connections         the number of connections accepted so far on this listener
  /reply/R/email_notify  200 with the percent-decoded body R; the request is recorded (either listener)
  /captured            the recorded requests as a JSON array: method, path, user_agent, content_type,
                       gzip (whether the body was gzip) and body (the body, un-gzipped, as text)
  /tunnels             the number of CONNECT tunnels opened so far through this listener
  CONNECT 127.0.0.1:P  a proxy tunnel to a port of this machine (other hosts are refused)
"""
import gzip
import http.server
import json
import select
import socket
import ssl
import sys
import threading
import urllib.parse
import zlib

STOP = threading.Event()
CAPTURED = []
CAPTURED_LOCK = threading.Lock()
STALL_LIMIT_SEC = 60
TRANSFERS = {}  # tag => [state, bytes sent]
TRANSFERS_LOCK = threading.Lock()
PATTERN_BLOCK = bytes(range(256)) * 1024


# The e-mail service and the update service (its version, change list and update list) answer with
# the text their address holds after "/reply/", and record what they were sent.
REPLYING_ENDPOINTS = ("/email_notify", "/latest_version", "/latest_changes", "/auto_updater")


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, tls_context, scheme):
        self.tls_context = tls_context
        self.scheme = scheme
        self.connections = 0
        self.tunnels = 0
        self.lock = threading.Lock()
        super().__init__(("127.0.0.1", 0), Handler)

    def get_request(self):
        sock, address = self.socket.accept()
        with self.lock:
            self.connections += 1
        if self.tls_context:
            sock = self.tls_context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def handle_error(self, request, client_address):
        pass  # refused handshakes and dropped connections are part of the tests


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        self.request.settimeout(30)
        if isinstance(self.request, ssl.SSLSocket):
            self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def base_url(self):
        return "%s://127.0.0.1:%d" % (self.server.scheme, self.server.server_address[1])

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if status not in (204, 304):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if status not in (204, 304) and self.command != "HEAD":
            self.wfile.write(body)

    def echo(self):
        data = self.body()
        self.reply(200, b"METHOD:" + self.command.encode() + b"\n" + data,
                   [("X-Request-Content-Type", self.headers.get("Content-Type", ""))])

    def send_big(self, query):
        option = lambda name, default: query.get(name, [default])[0]
        size = int(option("size", "0"))
        cut, corrupt, tag = int(option("cut", "-1")), int(option("corrupt", "-1")), option("tag", "")
        headers = []
        if option("gzip", "") == "1":
            body = gzip.compress((PATTERN_BLOCK * (size // len(PATTERN_BLOCK) + 1))[:size])
            headers.append(("Content-Encoding", "gzip"))
            blocks = [body[i:i + len(PATTERN_BLOCK)] for i in range(0, len(body), len(PATTERN_BLOCK))]
            size = len(body)
        else:
            blocks = (PATTERN_BLOCK[:min(len(PATTERN_BLOCK), size - i)] for i in range(0, size, len(PATTERN_BLOCK)))
        self.send_response(200)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(size))
        self.end_headers()

        def record(state, sent):
            if tag:
                with TRANSFERS_LOCK:
                    TRANSFERS[tag] = [state, sent]

        sent = 0
        record("running", sent)
        try:
            for block in blocks:
                if sent <= corrupt < sent + len(block):
                    block = bytearray(block)
                    block[corrupt - sent] ^= 0xFF
                    block = bytes(block)
                if 0 <= cut < sent + len(block):
                    block = block[:cut - sent]
                self.wfile.write(block)
                sent += len(block)
                record("running", sent)
                if sent == cut:
                    self.wfile.flush()
                    self.close_connection = True
                    break
            record("done", sent)
        except OSError:
            record("aborted", sent)
            self.close_connection = True

    def handle_any(self):
        url = urllib.parse.urlsplit(self.path)
        path, query = url.path, urllib.parse.parse_qs(url.query, keep_blank_values=True)
        parts = path.strip("/").split("/")

        if path == "/hello":
            self.body()
            self.reply(200, b"hello world", [("Content-Type", "text/plain")])
        elif path == "/echo":
            self.echo()
        elif parts[0] in ("redirect", "abs-redirect") and len(parts) == 2:
            n = int(parts[1])
            if n <= 0:
                return self.echo()
            self.body()
            target = "/%s/%d" % (parts[0], n - 1)
            if parts[0] == "abs-redirect":
                target = self.base_url() + target
            self.reply(302, b"moved", [("Location", target)])
        elif path == "/redirect-to":
            self.body()
            self.reply(302, b"moved", [("Location", query.get("url", [""])[0])])
        elif path == "/redirect-nolocation":
            self.body()
            self.reply(302, b"moved")
        elif path == "/gzip":
            self.body()
            self.reply(200, gzip.compress(b"gzip body " * 100), [("Content-Encoding", "gzip")])
        elif path == "/deflate":
            self.body()
            self.reply(200, zlib.compress(b"deflate body " * 100), [("Content-Encoding", "deflate")])
        elif parts[0] == "status" and len(parts) == 2:
            self.body()
            self.reply(int(parts[1]), b"status body")
        elif path == "/stall":
            self.body()
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            STOP.wait(STALL_LIMIT_SEC)
            self.close_connection = True
        elif path == "/big":
            self.body()
            self.send_big(query)
        elif path == "/transfer":
            self.body()
            with TRANSFERS_LOCK:
                state, sent = TRANSFERS.get(query.get("tag", [""])[0], ["unknown", 0])
            self.reply(200, ("%s %d" % (state, sent)).encode())
        elif path == "/headers":
            self.body()
            self.reply(200, b"headers", [("X-Dup", "first"), ("X-Dup", "second")])
        elif path == "/tunnels":
            self.body()
            with self.server.lock:
                count = self.server.tunnels
            self.reply(200, str(count).encode())
        elif path.startswith("/update-status/") and len(parts) == 3:  # an update service answering with a status
            self.body()
            self.reply(int(parts[1]), b"service failure")
        elif path.startswith("/reply/") and path.endswith(REPLYING_ENDPOINTS):
            data = self.body()
            is_gzip = data[:2] == b"\x1f\x8b"
            text = gzip.decompress(data) if is_gzip else data
            with CAPTURED_LOCK:
                CAPTURED.append({"method": self.command, "path": path,
                                 "user_agent": self.headers.get("User-Agent", ""),
                                 "content_type": self.headers.get("Content-Type", ""),
                                 "gzip": is_gzip, "body": text.decode("utf-8", "replace"), "query": url.query})
            endpoint = path[path.rindex("/"):]
            reply = urllib.parse.unquote_to_bytes(path[len("/reply/"):-len(endpoint)])
            self.reply(200, reply)
        elif path == "/captured":
            self.body()
            with CAPTURED_LOCK:
                self.reply(200, json.dumps(CAPTURED).encode())
        elif path == "/connections":
            self.body()
            with self.server.lock:
                count = self.server.connections
            self.reply(200, str(count).encode())
        else:
            self.body()
            self.reply(404, b"not found")

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = handle_any

    def do_CONNECT(self):
        host, _, port = self.path.rpartition(":")
        if host != "127.0.0.1" or not port.isdigit():
            return self.reply(403, b"only tunnels to 127.0.0.1")
        try:
            upstream = socket.create_connection((host, int(port)), timeout=10)
        except OSError:
            return self.reply(502, b"cannot connect")
        with self.server.lock:
            self.server.tunnels += 1
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        peers = {self.connection: upstream, upstream: self.connection}
        try:
            while not STOP.is_set():
                readable, _, _ = select.select(list(peers), [], [], 0.2)
                for sock in readable:
                    data = sock.recv(65536)
                    if not data:
                        return
                    peers[sock].sendall(data)
        except OSError:
            pass
        finally:
            upstream.close()
            self.close_connection = True


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: https_test_server.py CERT_FILE KEY_FILE")
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])

    servers = [Server(context, "https"), Server(None, "http")]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(json.dumps({"https": servers[0].server_address[1], "http": servers[1].server_address[1]}), flush=True)

    sys.stdin.read()  # until the test closes its end
    STOP.set()
    for server in servers:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
