#!/usr/bin/python3
"""Prints the real window on print servers that fail, played on a local socket.

The socket is given to the program as CUPS_SERVER, the way a client finds a print server that
is not the machine's own. Each case starts unanswered_print with one of its functions and one
server:
  silent    takes every connection and never answers, as a stopped or wedged server does;
  hangs-up  takes every connection and closes it at once;
  gone      a socket left behind by a server that is no longer there.
The driver ends as the program does; the test demands that it ends within a second of its last
test function, whatever the server does, and that a silent server did get the program's call.
"""

import argparse
import os
import select
import socket
import subprocess
import sys
import tempfile
import threading
import time

END_LIMIT = 1.0  # seconds from the driver's last words to its exit
RUN_LIMIT = 30   # far below the minute the print client waits on a server that keeps silent


class SocketServer:
    def __init__(self, path, behaviour):
        self.path = path
        self.behaviour = behaviour
        self.connections = []
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(path)
        self.listener.listen(16)
        if behaviour == "gone":
            # The file stays, nothing listens.
            self.listener.close()
            return
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                ready, _, _ = select.select([self.listener], [], [], 0.1)
            except (OSError, ValueError):
                return
            if not ready:
                continue
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            if self.behaviour == "hangs-up":
                connection.close()
            self.connections.append(connection)

    def close(self):
        try:
            self.listener.close()
        except OSError:
            pass
        for connection in self.connections:
            connection.close()


def run_case(driver, root, behaviour, function):
    path = os.path.join(root, behaviour + ".sock")
    server = SocketServer(path, behaviour)
    env = dict(os.environ)
    env["CUPS_SERVER"] = path
    # No client.conf or lpoptions of the machine or of the user chooses another server or printer.
    env["CUPS_SERVERROOT"] = os.path.join(root, "etc")
    env["HOME"] = os.path.join(root, "home")
    env.pop("PRINTER", None)
    env.pop("LPDEST", None)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    try:
        started = time.monotonic()
        child = subprocess.Popen([driver, function], env=env, stdout=subprocess.PIPE,
                                 stderr=subprocess.STDOUT, text=True)
        last_words = None
        output = []
        # QTest's closing line is the last thing the driver says before it ends.
        for line in child.stdout:
            output.append(line)
            if line.startswith("********* Finished testing"):
                last_words = time.monotonic()
        try:
            status = child.wait(RUN_LIMIT)
        except subprocess.TimeoutExpired:
            child.kill()
            child.wait()
            raise AssertionError("%s: the driver did not end within %d s" % (behaviour, RUN_LIMIT))
        ended = time.monotonic()
        sys.stdout.write("".join(output))
        if status != 0:
            raise AssertionError("%s: %s failed with status %d" % (behaviour, function, status))
        if last_words is None:
            raise AssertionError("%s: the driver never finished its tests" % behaviour)
        if ended - last_words > END_LIMIT:
            raise AssertionError("%s: the program took %.2f s to end after its window closed" %
                                 (behaviour, ended - last_words))
        if behaviour == "silent" and not server.connections:
            raise AssertionError("silent: the program never called the server")
        print("%s: %s passed in %.2f s, ended %.3f s after its window closed, "
              "%d connections taken" % (behaviour, function, ended - started,
                                        ended - last_words, len(server.connections)))
    finally:
        server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True, help="the unanswered_print program")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="quorvane-unanswered-") as root:
        for folder in ("etc", "home"):
            os.makedirs(os.path.join(root, folder))
        try:
            run_case(args.driver, root, "silent", "silentServerCostsOnlyTheJob")
            run_case(args.driver, root, "hangs-up", "failingServerChangesNothing")
            run_case(args.driver, root, "gone", "failingServerChangesNothing")
        except AssertionError as failure:
            print("FAIL:", failure)
            return 1
    print("PASS: no print server held the window or the program's end")
    return 0


if __name__ == "__main__":
    sys.exit(main())
