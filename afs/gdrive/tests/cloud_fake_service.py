#!/usr/bin/env python3
"""A fake cloud drive service for the cloud back end's tests: the API, OAuth and sign-in hosts in one
HTTPS listener on 127.0.0.1 (a port the system picks, written to PORT_FILE). Ends when its standard
input closes or on SIGTERM.

State, steered with JSON bodies under /__test/:
  POST /__test/reset     {"tokens": [...], "items": {id: item}, "pageSize": n, "drives": [...],
                          "quota": {...}, "uploadBytesPerSecond": n}   item: name, mimeType, parents, size,
                          modifiedTime, content (text), trashed, ownedByMe, targetId, starred, driveId;
                          uploaded content is read at n bytes a second, as over a slow link (0: at once)
  POST /__test/fault     {"path": prefix, "contains": text, "method": M, "status": S, "body": B, "delay": sec,
                          "stall": true, "drop": true, "location": url, "times": n}
                          (an item with "generatedSize": n and "seed": s holds n bytes made from the seed)
  POST /__test/changes   {"pages": [reply, ...]}  replies of /drive/v3/changes, served in order
  GET  /__test/log       every request so far but the steering ones: method, path, conn, auth, body (un-gzipped, text;
                          empty above 4 MiB), bodySize, gzip, contentType, time (monotonic seconds)
  GET  /__test/items     the items (contents of more than 1 MiB as "<n bytes>")
  POST /__test/put       {"id": id, "item": item}: an item made by another client
  POST /__test/digest    {"id": id} -> {"size": n, "sha256": hex} of the item's content
  POST /__test/clearlog
OAuth: the sign-in page (client "test-client", S256 only) redirects to the loopback listener with a
code; /token exchanges a code once for its redirect URI and verifier, and refreshes; /revoke takes the
token from the form body.
Replies of listings are chunked, and gzip-compressed when the client accepts gzip.
"""
import base64
import gzip
import hashlib
import http.server
import itertools
import json
import signal
import socket
import ssl
import sys
import threading
import time
import urllib.parse

FOLDER = "application/vnd.google-apps.folder"
SHORTCUT = "application/vnd.google-apps.shortcut"
LOCK = threading.RLock()
STATE = {}
LOG = []
FAULTS = []
CHANGE_PAGES = []
IDS = itertools.count(1)
UPLOADS = {}


def reset(config):
    STATE.clear()
    STATE["tokens"] = set(config.get("tokens", ["tok-1"]))
    STATE["items"] = config.get("items", {"root-1": {"name": "My Drive", "mimeType": FOLDER, "parents": []}})
    STATE["pageSize"] = config.get("pageSize", 1000)
    STATE["drives"] = config.get("drives", [])
    STATE["quota"] = config.get("quota", {"usage": "100", "limit": "1000"})
    STATE["rootId"] = config.get("rootId", "root-1")
    STATE["user"] = config.get("user", {"displayName": "Anna Lee", "emailAddress": "anna@example.com"})
    STATE["client"] = ("test-client", "test-secret")
    STATE["codes"] = {}
    STATE["refresh"] = {token: True for token in config.get("refreshTokens", [])}
    STATE["expiresIn"] = config.get("expiresIn", 3600)
    STATE["uploadBytesPerSecond"] = config.get("uploadBytesPerSecond", 0)
    STATE["items"].setdefault(STATE["rootId"], {"name": "My Drive", "mimeType": FOLDER, "parents": []})
    FAULTS.clear()
    CHANGE_PAGES.clear()
    LOG.clear()


reset({})


GENERATED_BLOCKS = {}


def content_chunks(item):
    """The item's content in pieces of at most 1 MiB."""
    if "generatedSize" in item:
        seed = item.get("seed", 1)
        block = GENERATED_BLOCKS.get(seed)
        if block is None:
            import random
            block = GENERATED_BLOCKS[seed] = random.Random(seed).randbytes(1 << 20)
        left = item["generatedSize"]
        while left > 0:
            yield block[:left]
            left -= len(block)
        return
    data = item.get("content", "").encode("latin-1")
    for start in range(0, len(data), 1 << 20):
        yield data[start:start + (1 << 20)]


def content_size(item):
    if "generatedSize" in item:
        return item["generatedSize"]
    return len(item.get("content", ""))


def item_json(item_id, item, fields):
    out = {"id": item_id}
    for key in ("name", "mimeType", "parents", "modifiedTime", "driveId"):
        if key in item:
            out[key] = item[key]
    out.setdefault("modifiedTime", "2024-05-06T07:08:09.000Z")
    out["ownedByMe"] = item.get("ownedByMe", True)
    out["trashed"] = item.get("trashed", False)
    if item.get("mimeType") not in (FOLDER, SHORTCUT):
        out["size"] = str(content_size(item))
    if item.get("mimeType") == SHORTCUT:
        out["shortcutDetails"] = {"targetId": item.get("targetId", "")}
    return out


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, context):
        self.context = context
        self.connections = itertools.count(1)
        super().__init__(("127.0.0.1", 0), Handler)

    def get_request(self):
        sock, address = self.socket.accept()
        # Replies go out in several writes: without this, each waits for the client's delayed ACK.
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        pass


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        self.request.settimeout(30)
        self.request.do_handshake()
        self.conn = next(self.server.connections)
        super().setup()

    def log_message(self, *args):
        pass

    def read_bytes(self, count):
        rate = STATE["uploadBytesPerSecond"] if self.path.startswith("/upload-session/") else 0
        if not rate:
            return self.rfile.read(count)
        pieces = []
        while count > 0:
            piece = self.rfile.read(min(count, 16384))
            if not piece:
                break
            pieces.append(piece)
            count -= len(piece)
            time.sleep(len(piece) / rate)
        return b"".join(pieces)

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            pieces = []
            while True:
                size = int(self.rfile.readline().strip().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    break
                pieces.append(self.read_bytes(size))
                self.rfile.readline()
            data = b"".join(pieces)
        else:
            length = int(self.headers.get("Content-Length") or 0)
            data = self.read_bytes(length) if length else b""
        self.raw_body = data
        if self.headers.get("Content-Encoding") == "gzip":
            data = gzip.decompress(data)
        return data

    def reply(self, status, body=b"", headers=(), chunked=False):
        if isinstance(body, str):
            body = body.encode()
        use_gzip = chunked and "gzip" in self.headers.get("Accept-Encoding", "")
        if use_gzip:
            body = gzip.compress(body)
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if use_gzip:
            self.send_header("Content-Encoding", "gzip")
        if status == 204:
            self.end_headers()
            return
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for start in range(0, len(body), 700):
                piece = body[start:start + 700]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    def reply_content(self, item):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(content_size(item)))
        self.end_headers()
        for piece in content_chunks(item):
            self.wfile.write(piece)

    def json(self, value, status=200):
        self.reply(status, json.dumps(value), [("Content-Type", "application/json")], chunked=True)

    def error(self, status, message):
        self.json({"error": {"code": status, "message": message, "errors": [{"message": message}]}}, status)

    def handle_any(self):
        body = self.read_body()
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/__test/"):
            return self.steer(url.path, body)
        with LOCK:
            LOG.append({"method": self.command, "path": self.path, "conn": self.conn,
                        "auth": self.headers.get("Authorization", ""),
                        "body": body.decode("latin-1") if len(body) <= 4 << 20 else "", "bodySize": len(body),
                        "gzip": self.headers.get("Content-Encoding") == "gzip",
                        "contentType": self.headers.get("Content-Type", ""),
                        "userAgent": self.headers.get("User-Agent", ""), "time": time.monotonic()})
        with LOCK:
            fault = next((f for f in FAULTS if self.path.startswith(f.get("path", "")) and f.get("contains", "") in self.path
                          and f.get("method", self.command) == self.command), None)
            if fault:
                fault["times"] = fault.get("times", 1) - 1
                if fault["times"] <= 0:
                    FAULTS.remove(fault)
        if fault:
            time.sleep(fault.get("delay", 0))
            if fault.get("stall"):
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                self.wfile.write(b"x" * 10)
                self.wfile.flush()
                time.sleep(30)
                return
            if fault.get("drop"):
                self.close_connection = True
                return
            if "status" in fault:
                return self.reply(fault["status"], fault.get("body", ""), [("Content-Type", "application/json")])
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        q = {k: v[-1] for k, v in query.items()}
        if url.path.startswith("/upload-session/"):
            return self.upload_content(url.path, body)
        if url.path in ("/o/oauth2/v2/auth", "/token", "/revoke"):
            with LOCK:
                return self.oauth(url.path, q, dict(urllib.parse.parse_qsl(body.decode(), keep_blank_values=True)))
        if self.headers.get("Authorization", "") not in ["Bearer " + t for t in STATE["tokens"]]:
            return self.error(401, "Invalid Credentials")
        self.pending_content = None
        with LOCK:
            self.drive_api(url.path, q, body, fault)
        if self.pending_content is not None:
            self.reply_content(self.pending_content)

    def steer(self, path, body):
        with LOCK:
            if path == "/__test/reset":
                reset(json.loads(body or b"{}"))
                return self.json({})
            if path == "/__test/fault":
                FAULTS.append(json.loads(body))
                return self.json({})
            if path == "/__test/changes":
                CHANGE_PAGES.extend(json.loads(body)["pages"])
                return self.json({})
            if path == "/__test/log":
                return self.json(LOG)
            if path == "/__test/clearlog":
                LOG.clear()
                return self.json({})
            if path == "/__test/items":
                return self.json({i: dict(it, content="<%d bytes>" % content_size(it)) if content_size(it) > 1 << 20 else it
                                  for i, it in STATE["items"].items()})
            if path == "/__test/put":
                request = json.loads(body)
                STATE["items"][request["id"]] = request["item"]
                return self.json({})
            if path == "/__test/digest":
                item = STATE["items"].get(json.loads(body)["id"])
                if item is None:
                    return self.json({})
                digest = hashlib.sha256()
                for piece in content_chunks(item):
                    digest.update(piece)
                return self.json({"size": content_size(item), "sha256": digest.hexdigest()})
        self.reply(404, "no such steering path")

    def children(self, parent_id):
        return [(i, it) for i, it in STATE["items"].items()
                if parent_id in it.get("parents", []) and not it.get("trashed")]

    def page(self, entries, q, member, extra=None):
        size = int(q.get("pageSize", "1000"))
        size = min(size, STATE["pageSize"])
        start = int(q.get("pageToken", "0") or 0)
        out = dict(extra or {})
        out[member] = entries[start:start + size]
        if start + size < len(entries):
            out["nextPageToken"] = str(start + size)
        self.json(out)

    def drive_api(self, path, q, body, fault):
        items = STATE["items"]
        parts = path.strip("/").split("/")
        if path == "/drive/v3/about":
            return self.json({"storageQuota": STATE["quota"], "user": STATE["user"]})
        if path == "/drive/v3/drives":
            return self.page(STATE["drives"], q, "drives")
        if path == "/drive/v3/changes/startPageToken":
            return self.json({"startPageToken": "start-" + q.get("driveId", "mine")})
        if path == "/drive/v3/changes":
            if CHANGE_PAGES:
                return self.json(CHANGE_PAGES.pop(0))
            return self.json({"kind": "drive#changeList", "newStartPageToken": q.get("pageToken", ""), "changes": []})
        if path == "/drive/v3/files" and self.command == "GET":
            query = q.get("q", "")
            if query.startswith("starred"):
                entries = [{"id": i, "name": it["name"], **({"driveId": it["driveId"]} if "driveId" in it else {})}
                           for i, it in items.items() if it.get("starred") and not it.get("trashed")]
            else:
                parent = query.split("'")[1] if "'" in query else ""
                entries = [item_json(i, it, "") for i, it in self.children(parent)]
            return self.page(entries, q, "files", {"incompleteSearch": False})
        if path == "/drive/v3/files" and self.command == "POST":
            meta = json.loads(body)
            parent = meta["parents"][0]
            if parent not in items:
                return self.error(404, "File not found: " + parent)
            new_id = "id-%d" % next(IDS)
            item = {"name": meta["name"], "mimeType": meta["mimeType"], "parents": [parent]}
            if "shortcutDetails" in meta:
                item["targetId"] = meta["shortcutDetails"]["targetId"]
            items[new_id] = item
            return self.json({"id": new_id})
        if path == "/upload/drive/v3/files" and self.command == "POST":
            meta = json.loads(body)
            upload_id = "up-%d" % next(IDS)
            UPLOADS[upload_id] = meta
            location = "https://%s/upload-session/%s?upload_id=%s" % (self.headers["Host"], upload_id, upload_id)
            if fault and "location" in fault:
                location = fault["location"]
            self.reply(200, "", [("Location", location)])
            return
        if len(parts) >= 4 and parts[:3] == ["drive", "v3", "files"]:
            item_id = parts[3]
            if item_id == "root":
                item_id = STATE["rootId"]
            if item_id not in items:
                return self.error(404, "File not found: " + item_id)
            item = items[item_id]
            if len(parts) == 5 and parts[4] == "copy" and self.command == "POST":
                meta = json.loads(body)
                new_id = "id-%d" % next(IDS)
                items[new_id] = dict(item, name=meta.get("name", item["name"]), parents=meta.get("parents", item["parents"]),
                                     modifiedTime=meta.get("modifiedTime", item.get("modifiedTime")))
                return self.json({"id": new_id})
            if self.command == "GET" and q.get("alt") == "media":
                self.pending_content = dict(item) # sent after the lock is released
                return
            if self.command == "GET":
                out = item_json(item_id, item, "")
                if q.get("fields") == "id":
                    out = {"id": item_id}
                return self.json(out)
            if self.command == "DELETE": # a folder goes with everything in it
                doomed = [item_id]
                while doomed:
                    gone = doomed.pop()
                    items.pop(gone, None)
                    doomed.extend(i for i, it in items.items() if gone in it.get("parents", []))
                return self.reply(204)
            if self.command == "PATCH":
                meta = json.loads(body)
                if meta.get("trashed"):
                    item["trashed"] = True
                    return self.json({"trashed": True})
                if "removeParents" in q:
                    item["parents"] = [p for p in item["parents"] if p != q["removeParents"]]
                if "addParents" in q:
                    item["parents"].append(q["addParents"])
                for key in ("name", "modifiedTime"):
                    if key in meta:
                        item[key] = meta[key]
                return self.json({"id": item_id, "name": item["name"], "parents": item["parents"]})
        self.error(404, "Not found: " + path)

    def oauth(self, path, q, form):
        client_id, secret = STATE["client"]
        if path == "/o/oauth2/v2/auth":
            redirect = q.get("redirect_uri", "")
            if (q.get("client_id") != client_id or q.get("response_type") != "code"
                    or q.get("code_challenge_method") != "S256" or not q.get("code_challenge")
                    or not (redirect.startswith("http://127.0.0.1:") or redirect.startswith("http://[::1]:"))):
                return self.reply(400, "bad authorization request")
            code = "code-%d" % next(IDS)
            STATE["codes"][code] = {"redirect": redirect, "challenge": q["code_challenge"], "used": False}
            target = redirect + "/?" + urllib.parse.urlencode({"state": q.get("state", ""), "code": code})
            return self.reply(302, "", [("Location", target)])
        if path == "/token" and (form.get("client_id") != client_id or form.get("client_secret") != secret):
            return self.json({"error": "invalid_client"}, 401)
        if path == "/token" and form.get("grant_type") == "authorization_code":
            entry = STATE["codes"].get(form.get("code", ""))
            verifier = form.get("code_verifier", "").encode()
            challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier).digest()).rstrip(b"=").decode()
            if (not entry or entry["used"] or entry["redirect"] != form.get("redirect_uri")
                    or entry["challenge"] != challenge):
                return self.json({"error": "invalid_grant"}, 400)
            entry["used"] = True
            token, refresh = "tok-%d" % next(IDS), "ref-%d" % next(IDS)
            STATE["tokens"].add(token)
            STATE["refresh"][refresh] = True
            return self.json({"access_token": token, "refresh_token": refresh, "expires_in": STATE["expiresIn"],
                              "token_type": "Bearer"})
        if path == "/token" and form.get("grant_type") == "refresh_token":
            if form.get("refresh_token") not in STATE["refresh"]:
                return self.json({"error": "invalid_grant"}, 400)
            token = "tok-%d" % next(IDS)
            STATE["tokens"].add(token)
            return self.json({"access_token": token, "expires_in": STATE["expiresIn"]})
        if path == "/revoke" and form.get("token") in STATE["tokens"]:
            STATE["tokens"].discard(form["token"])
            return self.json({})
        return self.json({"error": "invalid_request"}, 400)

    def upload_content(self, path, body):
        upload_id = path.split("/")[-1]
        with LOCK:
            meta = UPLOADS.pop(upload_id, None)
            if meta is None:
                return self.error(404, "No such upload")
            new_id = "id-%d" % next(IDS)
            STATE["items"][new_id] = {"name": meta["name"], "mimeType": "application/octet-stream",
                                      "parents": meta["parents"], "content": body.decode("latin-1"),
                                      "modifiedTime": meta.get("modifiedTime", "2024-05-06T07:08:09.000Z")}
        self.json({"id": new_id, "kind": "drive#file"})

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: cloud_fake_service.py CERT_FILE KEY_FILE PORT_FILE")
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server = Server(context)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    with open(sys.argv[3] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.rename(sys.argv[3] + ".tmp", sys.argv[3])
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
