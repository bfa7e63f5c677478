#!/usr/bin/python3
"""A scripted SFTP server on 127.0.0.1 for the fault cases of the SFTP back end's tests.

It prints its port on the first line of standard output and serves until killed. The user name picks
the behaviour; every user logs in with the password "pw" unless the mode says otherwise:
  none       accepted by the "none" method            echo, twoprompts  keyboard-interactive only
  thirdchan  the third SFTP channel is refused        nochan      every SFTP channel is refused
  readonly   read-only opens refused                  setstat     setstat refused
  noattrs    entries without time or size             closedir    closing a folder fails
  realpath   realpath answers a relative path         lstatmiss   lstat: "no such file" for "listed"
  stall      folder reads never answer                hostile     names ".", "..", "a/b", "a\\0b" listed
  drop       the connection drops at its 3rd listing  stallwrite  file writes never answer
  onelogin   only the first login of the user is answered, at once; every later one never is
  slowfour   the user logs in four times only; every login after the first takes a second
  refuse     by file name: writes to "nowrite...", the close of "noclose..." and the setstat of
             "nosetstat..." are refused, and so is a rename onto "norename..."
  order      every open, write, close, setstat and rename is one line of the file /order, in the
             order of arrival ("open a", "rename a b": names without their folder)
  gone       a rename onto "gone..." ends the connection unanswered
  cut-K-WHAT-TAG  the K-th file created, write, close of a file or rename (WHAT: "open", "write",
             "close", "rename") of this user name, over all its connections, ends every connection of
             the user at once and goes unanswered: the file created and closed all the same, the write
             and the rename not done; only once (TAG tells apart the users of several runs); folders
             can be made
  (other)    a plain server
The files: /data/listed (3 bytes), /data/sub/ (empty folder), /data/file.bin (5 bytes), and /tree with
six folders d0...d5 of one file each.
"""
import os
import socket
import stat
import sys
import threading
import time

import paramiko
from paramiko import SFTPAttributes, SFTPHandle, SFTPServer, SFTPServerInterface
from paramiko.sftp import SFTP_NO_SUCH_FILE, SFTP_OK, SFTP_PERMISSION_DENIED, SFTP_FAILURE

FILES = {"/data/listed": b"abc", "/data/file.bin": b"12345"}
FOLDERS = {"/", "/data", "/data/sub", "/tree"}
for n in range(6):
    FOLDERS.add(f"/tree/d{n}")
    FILES[f"/tree/d{n}/f"] = b"x" * n
MTIME = 1_600_000_000
LOGINS = {}  # user name => logins so far, over all connections
LOGINS_LOCK = threading.Lock()
TRANSPORTS = {}  # user name => the transports it logged in on
CUTS = {}  # user name => creations or renames so far (cut modes); None once cut


def attributes(path, mode):
    a = SFTPAttributes()
    a.filename = path.rsplit("/", 1)[-1]
    if mode == "noattrs":
        a.st_mode = stat.S_IFREG | 0o644
        return a
    if path in FOLDERS:
        a.st_mode, a.st_size = stat.S_IFDIR | 0o755, 0
    else:
        a.st_mode, a.st_size = stat.S_IFREG | 0o644, len(FILES[path])
    a.st_atime = a.st_mtime = MTIME
    return a


def note(mode, *request):
    if mode == "order":
        FILES["/order"] = FILES.get("/order", b"") + " ".join(request).encode() + b"\n"


def basename(path):
    return path.rsplit("/", 1)[-1]


def cut_here(mode, what):
    """True when this request of the cut mode ends every connection of its user (then done)."""
    parts = mode.split("-")
    if len(parts) < 3 or parts[0] != "cut" or parts[2] != what:
        return False
    with LOGINS_LOCK:
        count = CUTS.get(mode, 0)
        if count is None:
            return False
        CUTS[mode] = count + 1
        if count + 1 < int(parts[1]):
            return False
        CUTS[mode] = None
        transports = list(TRANSPORTS.get(mode, []))
    for transport in transports:
        # at once: a close alone waits for the transport's thread to leave its read of the socket
        try:
            transport.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        transport.close()
    return True


class Handle(SFTPHandle):
    def __init__(self, mode, path, data, flags):
        super().__init__(flags)
        self.mode, self.path, self.data = mode, path, bytearray(data)

    def read(self, offset, length):
        return bytes(self.data[offset:offset + length])

    def refused(self, what):
        return self.mode == "refuse" and self.path.rsplit("/", 1)[-1].startswith(what)

    def write(self, offset, data):
        if self.mode == "stallwrite":
            time.sleep(3600)
        note(self.mode, "write", basename(self.path))
        if cut_here(self.mode, "write"):
            return SFTP_FAILURE
        if self.refused("nowrite"):
            return SFTP_FAILURE
        self.data[offset:offset + len(data)] = data
        if self.path in FILES:  # as a file system does: a removed file's name does not come back
            FILES[self.path] = bytes(self.data)
        return SFTP_OK

    def stat(self):
        return attributes(self.path, self.mode)

    def close(self):
        note(self.mode, "close", basename(self.path))
        cut_here(self.mode, "close")
        if (self.mode == "closedir" and self.path in FOLDERS) or self.refused("noclose"):
            raise OSError("closing refused")
        super().close()


class Sftp(SFTPServerInterface):
    def __init__(self, server, *args, **kwargs):
        super().__init__(server, *args, **kwargs)
        self.mode = server.mode
        self.server = server

    def list_folder(self, path):
        path = self.canonicalize(path)
        if self.mode == "stall":
            time.sleep(3600)
        if self.mode == "drop":
            self.server.listings += 1
            if self.server.listings == 3:
                self.server.transport.close()
                return SFTP_FAILURE
        if path not in FOLDERS:
            return SFTP_NO_SUCH_FILE
        names = [p for p in list(FILES) + list(FOLDERS) if p != path and p.rsplit("/", 1)[0] == (path if path != "/" else "")]
        entries = [attributes(p, self.mode) for p in names]
        if self.mode == "hostile":
            for bad in ["a/b", "a\0b", ".", ".."]:
                a = attributes("/data/listed", self.mode)
                a.filename = bad
                entries.append(a)
        return entries

    def stat(self, path):
        path = self.canonicalize(path)
        if path in FILES or path in FOLDERS:
            if self.mode == "lstatmiss" and path == "/data/listed":
                return SFTP_NO_SUCH_FILE
            return attributes(path, self.mode)
        return SFTP_NO_SUCH_FILE

    lstat = stat

    def open(self, path, flags, attr):
        path = self.canonicalize(path)
        note(self.mode, "open", basename(path))
        writing = flags & (os.O_WRONLY | os.O_RDWR)
        if self.mode == "readonly" and not writing:
            return SFTP_PERMISSION_DENIED
        if flags & os.O_CREAT:
            if flags & os.O_EXCL and path in FILES:
                return SFTP_FAILURE
            FILES.setdefault(path, b"")
            if cut_here(self.mode, "open"):
                return SFTP_FAILURE
        if path not in FILES:
            return SFTP_NO_SUCH_FILE
        return Handle(self.mode, path, FILES[path], flags)

    def remove(self, path):
        FILES.pop(self.canonicalize(path), None)
        return SFTP_OK

    def rename(self, oldpath, newpath):
        oldpath, newpath = self.canonicalize(oldpath), self.canonicalize(newpath)
        note(self.mode, "rename", basename(oldpath), basename(newpath))
        if oldpath not in FILES or newpath in FILES or newpath in FOLDERS:
            return SFTP_FAILURE
        if self.mode == "refuse" and newpath.rsplit("/", 1)[-1].startswith("norename"):
            return SFTP_PERMISSION_DENIED
        if self.mode == "gone" and newpath.rsplit("/", 1)[-1].startswith("gone"):
            self.server.transport.close()
            return SFTP_FAILURE
        if cut_here(self.mode, "rename"):
            return SFTP_FAILURE
        FILES[newpath] = FILES.pop(oldpath)
        return SFTP_OK

    def mkdir(self, path, attr):
        path = self.canonicalize(path)
        if not self.mode.startswith("cut-"):
            return SFTP_PERMISSION_DENIED
        if path in FILES or path in FOLDERS:
            return SFTP_FAILURE
        FOLDERS.add(path)
        return SFTP_OK

    def chattr(self, path, attr):
        note(self.mode, "setstat", basename(path))
        if self.mode == "setstat" or (self.mode == "refuse" and basename(path).startswith("nosetstat")):
            return SFTP_PERMISSION_DENIED
        return SFTP_OK

    def canonicalize(self, path):
        if self.mode == "realpath" and path == ".":
            return "home/relative"
        if not path.startswith("/"):
            path = "/data/" + path
        path = os.path.normpath(path)
        return "/" if path in ("", "//") else path


class Server(paramiko.ServerInterface):
    def __init__(self):
        self.mode = ""
        self.channels = 0
        self.listings = 0
        self.transport = None

    def get_allowed_auths(self, username):
        if username in ("echo", "twoprompts"):
            return "keyboard-interactive"
        return "password"

    def check_auth_none(self, username):
        self.mode = username
        return paramiko.AUTH_SUCCESSFUL if username == "none" else paramiko.AUTH_FAILED

    def check_auth_password(self, username, password):
        self.mode = username
        with LOGINS_LOCK:
            LOGINS[username] = LOGINS.get(username, 0) + 1
            later = LOGINS[username] > 1
            TRANSPORTS.setdefault(username, []).append(self.transport)
        if username == "onelogin" and later:
            time.sleep(3600)  # this connection's thread; the server ends with its test suite
        if username == "slowfour":
            if LOGINS[username] > 4:
                return paramiko.AUTH_FAILED
            if later:
                time.sleep(1)
        return paramiko.AUTH_SUCCESSFUL if password == "pw" else paramiko.AUTH_FAILED

    def check_auth_interactive(self, username, submethods):
        self.mode = username
        query = paramiko.InteractiveQuery("", "")
        if username == "echo":
            query.add_prompt("Password: ", True)
        else:
            query.add_prompt("Password: ", False)
            query.add_prompt("Verification code: ", False)
        return query

    def check_auth_interactive_response(self, responses):
        return paramiko.AUTH_SUCCESSFUL

    def check_channel_request(self, kind, chanid):
        self.channels += 1
        if kind != "session" or (self.mode == "thirdchan" and self.channels >= 3) or self.mode == "nochan":
            return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED
        return paramiko.OPEN_SUCCEEDED


def serve(conn, host_key):
    transport = paramiko.Transport(conn)
    transport.add_server_key(host_key)
    transport.set_subsystem_handler("sftp", SFTPServer, Sftp)
    server = Server()
    server.transport = transport
    try:
        transport.start_server(server=server)
        # the subsystem handler reads the mode through the server object
        while transport.is_active():
            time.sleep(0.2)
    except Exception:
        pass


def main():
    host_key = paramiko.ECDSAKey.generate()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn, host_key), daemon=True).start()


if __name__ == "__main__":
    main()
