#!/usr/bin/python3
"""Scripted FTP server for the back end's tests: serves one folder on 127.0.0.1, on a port it picks
and prints ("PORT <n>") once it listens. Every user's password is "pw" (any other is refused with
530); the user name chooses how the server misbehaves:
  good       normal replies
  nofeat     FEAT refused with 500 (feat550, feat502: with that code)
  feat211    every feature line written behind "211-"
  dos        no MLSD in FEAT; LIST answers in DOS style
  quotedpwd  PWD names a folder with a doubled quote and a non-ASCII letter
  hostile    MLSD lists ".", "..", "../evil", "a/b" beside "fine"
  endless    MLSD sends listing lines without end (stops after 300 MiB)
  cut        data connections are cut 0.3 s into a throttled transfer (426)
  stall      RETR opens the data connection and sends nothing
  pasv2      EPSV refused, PASV names 127.0.0.2 (where nothing listens)
  nosize     SIZE refused with 500, as by servers without it
  nomlst     no MLST in FEAT, MLST and MLSD refused with 500: folders are listed by LIST
  nornto     RNTO refused with 550
  held       the login of each connection but the first is answered 1.5 s late, as a busy server does
NOOP answers, for any user, how often this connection was sent "OPTS UTF8 ON", how many logins the
server answered, how many connections went while their login was held, and how often the server (all
connections) was sent each command so far: "200 utf8-here=1 logins=1 held-dropped=0 MLSD=2 LIST=0 ...".
Runs until its standard input closes."""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

USERS = ("good", "nofeat", "feat550", "feat502", "feat211", "dos", "quotedpwd", "hostile", "endless", "cut", "stall", "pasv2", "nosize", "nomlst", "nornto",
         "held")
HELD_LOGIN_SECONDS = 1.5


class SlowDTP(ThrottledDTPHandler):
    read_limit = 512 * 1024
    write_limit = 512 * 1024


class EndlessListing:
    """A producer of MLSD lines, bounded so that the server stops by itself."""

    def __init__(self):
        self.sent = 0

    def more(self):
        if self.sent >= 300 * 1024 * 1024:
            return b""
        chunk = b"".join(b"type=file;size=1; f%012d\r\n" % (self.sent + i) for i in range(2048))
        self.sent += len(chunk)
        return chunk


class ScriptedHandler(FTPHandler):
    def mode(self):
        return self.username if self.authenticated else ""

    def on_login(self, username):
        ScriptedHandler.logins += 1
        if username == "cut":
            self.dtp_handler = SlowDTP

    logins = 0
    held_logins_seen = 0
    held_dropped = 0

    def ftp_PASS(self, line):
        if self.username != "held":
            return FTPHandler.ftp_PASS(self, line)
        ScriptedHandler.held_logins_seen += 1
        if ScriptedHandler.held_logins_seen == 1:
            return FTPHandler.ftp_PASS(self, line)
        self.login_held = True

        def answer():
            if self.login_held:
                self.login_held = False
                FTPHandler.ftp_PASS(self, line)
        self.ioloop.call_later(HELD_LOGIN_SECONDS, answer)

    def on_disconnect(self):
        if getattr(self, "login_held", False):
            self.login_held = False
            ScriptedHandler.held_dropped += 1

    def ftp_FEAT(self, line):
        if self.mode() == "nofeat":
            self.respond("500 FEAT not understood.")
        elif self.mode() in ("feat550", "feat502"):
            self.respond(self.mode()[4:] + " No features here.")
        elif self.mode() == "feat211":
            self.push("211-Features:\r\n211-MLST type*;size*;modify*;\r\n211-MFMT\r\n211 End\r\n")
        elif self.mode() in ("dos", "nomlst"):
            self.push("211-Features:\r\n SIZE\r\n MDTM\r\n211 End\r\n")
        else:
            FTPHandler.ftp_FEAT(self, line)

    def ftp_PWD(self, line):
        if self.mode() == "quotedpwd":
            self.respond('257 "/d""q/\u00e9" is the current directory.')
        else:
            FTPHandler.ftp_PWD(self, line)

    def ftp_LIST(self, path):
        if self.mode() == "dos":
            listing = ("01-05-21  01:04PM                 1,234 notes.txt\r\n"
                       "12-31-19  11:59PM       <DIR>          photos\r\n"
                       "12-31-19  11:59PM       <DIR>          .\r\n")
            self.push_dtp_data(listing.encode(), cmd="LIST")
        else:
            FTPHandler.ftp_LIST(self, path)

    def ftp_MLST(self, path):
        if self.mode() == "nomlst":
            self.respond("500 Command \"MLST\" not understood.")
        else:
            FTPHandler.ftp_MLST(self, path)

    def ftp_MLSD(self, path):
        if self.mode() == "nomlst":
            self.respond("500 Command \"MLSD\" not understood.")
        elif self.mode() == "hostile":
            listing = ("type=cdir; .\r\ntype=pdir; ..\r\ntype=file;size=1; ../evil\r\n"
                       "type=file;size=1; a/b\r\ntype=file;size=4; fine\r\n")
            self.push_dtp_data(listing.encode(), cmd="MLSD")
        elif self.mode() == "endless":
            self.push_dtp_data(EndlessListing(), isproducer=True, cmd="MLSD")
        else:
            FTPHandler.ftp_MLSD(self, path)

    def cut_data_soon(self):
        def cut():
            if self.data_channel is not None:
                self.data_channel._resp = ("426 Connection cut.", logging.info)
                self.data_channel.close()
        self.ioloop.call_later(0.3, cut)

    def ftp_RETR(self, file):
        if self.mode() == "stall":
            self.respond("150 Opening data connection.")
            return
        if self.mode() == "cut":
            self.cut_data_soon()
        return FTPHandler.ftp_RETR(self, file)

    def ftp_STOR(self, file, mode="w"):
        if self.mode() == "cut":
            self.cut_data_soon()
        return FTPHandler.ftp_STOR(self, file, mode)

    command_counts = {}

    def pre_process_command(self, line, cmd, arg):
        ScriptedHandler.command_counts[cmd] = ScriptedHandler.command_counts.get(cmd, 0) + 1
        return FTPHandler.pre_process_command(self, line, cmd, arg)

    def ftp_OPTS(self, line):
        if line.upper() == "UTF8 ON":
            self.utf8_requests = getattr(self, "utf8_requests", 0) + 1
        return FTPHandler.ftp_OPTS(self, line)

    def ftp_NOOP(self, line):
        counts = " ".join("%s=%d" % (cmd, n) for cmd, n in sorted(ScriptedHandler.command_counts.items()))
        self.respond("200 utf8-here=%d logins=%d held-dropped=%d %s" % (getattr(self, "utf8_requests", 0), ScriptedHandler.logins,
                                                                      ScriptedHandler.held_dropped, counts))

    def ftp_SIZE(self, path):
        if self.mode() == "nosize":
            self.respond('500 Command "SIZE" not understood.')
        else:
            FTPHandler.ftp_SIZE(self, path)

    def ftp_RNTO(self, path):
        if self.mode() == "nornto":
            self.respond("550 Rename refused.")
        else:
            FTPHandler.ftp_RNTO(self, path)

    def ftp_EPSV(self, line):
        if self.mode() == "pasv2":
            self.respond("500 EPSV not understood.")
        else:
            FTPHandler.ftp_EPSV(self, line)

    def ftp_PASV(self, line):
        if self.mode() == "pasv2":
            self.masquerade_address = "127.0.0.2"
        FTPHandler.ftp_PASV(self, line)


def main():
    root = sys.argv[1]
    config_logging(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    for user in USERS:
        authorizer.add_user(user, "pw", root, perm="elradfmwMT")
    ScriptedHandler.authorizer = authorizer
    ScriptedHandler.use_encoding = "utf8"
    ScriptedHandler.unicode_errors = "surrogateescape"
    ScriptedHandler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), ScriptedHandler)
    print("PORT %d" % server.address[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
