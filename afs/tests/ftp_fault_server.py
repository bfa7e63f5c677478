#!/usr/bin/python3
"""Scripted FTP server for the back end's tests: serves one folder on 127.0.0.1, on a port it picks
and prints ("PORT <n>") once it listens. The user name chooses how it misbehaves:
  good      normal replies (password "pw"; any other password is refused with 530)
  nofeat    FEAT refused with 500
  feat211   every feature line written behind "211-"
Runs until its standard input closes."""
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class ScriptedHandler(FTPHandler):
    def ftp_FEAT(self, line):
        if self.username == "nofeat":
            self.respond("500 FEAT not understood.")
        elif self.username == "feat211":
            self.push("211-Features:\r\n211-MLST type*;size*;modify*;\r\n211-MFMT\r\n211 End\r\n")
        else:
            FTPHandler.ftp_FEAT(self, line)


def main():
    root = sys.argv[1]
    config_logging(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    for user in ("good", "nofeat", "feat211"):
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
