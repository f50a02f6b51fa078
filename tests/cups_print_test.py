#!/usr/bin/python3
"""Prints the real window through a real print server.

Starts a CUPS daemon of its own for this run only (its own configuration, spool, logs and socket
under a temporary folder, no network port, so a system print server is neither used nor
disturbed), adds a cups-pdf queue set up as Debian's package sets up its own, with the one
Ghostscript call that keeps the text, as its default printer, has press_print press the print
button of the real window, waits for the job and has press_print read the page the printer made
and the job as the server received it, and lay the page next to the window. A raw queue, one
with no printer description and so declaring no colour, then hands the page of a window with the
starting path shown to a network printer played on the loopback interface, and the page it gets
keeps the markers' and the path's colours. A queue that refuses jobs shows last that a refused
print changes nothing. Everything started is stopped and
everything written is removed.

Where no print server can be started here the test says why and exits with 77, which CTest
reports as skipped.
"""

import argparse
import ctypes
import glob
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
BACKEND = "/usr/lib/cups/backend/cups-pdf"
PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"
# cups-pdf reads its settings from /etc/cups only; a queue whose address names an instance reads
# cups-pdf-<instance>.conf, which keeps this run's settings apart from the machine's own.
CUPS_PDF_CONF_DIR = "/etc/cups"
PDF_QUEUE = "quorvane-pdf"
REFUSING_QUEUE = "quorvane-refusing"
# The same printer as a raw queue: no printer description, so the queue declares no colour and
# the page goes to the printer as the program sent it.
RAW_QUEUE = "quorvane-raw"
# The PDF queue as Debian's cups-pdf package sets up its own when it is installed (its postinst):
# poppler's cairo converts the page to PostScript, not shared, A4 where paperconf says nothing.
DEBIAN_QUEUE_OPTIONS = ("-o", "pdftops-renderer-default=pdftocairo", "-o", "printer-is-shared=no",
                        "-o", "PageSize=a4")
# cups-pdf's own Ghostscript call, with one PostScript definition before the page: each font
# takes the name it is defined under. cairo writes a font's Latin glyphs and its others as two
# fonts of one FontName, and Ghostscript's PDF writer takes the second for the first and draws
# their clashing glyphs as pictures, which no longer say what they read. This is the one setting
# the README names.
GS_CALL = ("%s -q -dCompatibilityLevel=%s -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite "
           "-sOutputFile=\"%s\" -dAutoRotatePages=/PageByPage -dAutoFilterColorImages=false "
           "-dColorImageFilter=/FlateEncode -dPDFSETTINGS=/prepress "
           "-c '/definefont { 1 index type /nametype eq 1 index wcheck and "
           "{ dup /FontName 3 index put } if //definefont } bind def' -f %s")


class Skip(Exception):
    pass


class NetworkPrinter:
    """A printer on the loopback interface that takes one job, as a JetDirect printer takes the
    data of a raw queue, and writes what it was sent into `page`."""

    def __init__(self, page):
        self.page = page
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.listener.settimeout(120)
        self.thread = threading.Thread(target=self.take_job, daemon=True)
        self.thread.start()

    def address(self):
        return self.listener.getsockname()

    def take_job(self):
        try:
            connection, _ = self.listener.accept()
        except OSError:
            return
        with connection, open(self.page, "wb") as page:
            while True:
                data = connection.recv(65536)
                if not data:
                    break
                page.write(data)

    def wait(self, seconds):
        self.thread.join(seconds)
        return not self.thread.is_alive()

    def close(self):
        self.listener.close()


def die_with_parent():
    # A test run that is killed must not leave its print server behind.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_until(condition, seconds, step=0.1):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


def debian_cups_pdf_settings(replaced):
    """The settings of the machine's own cups-pdf.conf, as Debian installs it, but `replaced`."""
    settings = []
    try:
        with open(os.path.join(CUPS_PDF_CONF_DIR, "cups-pdf.conf")) as f:
            for line in f:
                words = line.split(None, 1)
                if words and not words[0].startswith("#") and words[0] not in replaced:
                    settings.append(line if line.endswith("\n") else line + "\n")
    except FileNotFoundError:
        raise Skip("%s/cups-pdf.conf is not installed (printer-driver-cups-pdf)" %
                   CUPS_PDF_CONF_DIR)
    return "".join(settings)


class PrintServer:
    def __init__(self, root):
        self.root = root
        self.etc = os.path.join(root, "etc")
        self.spool = os.path.join(root, "spool")
        self.logs = os.path.join(root, "log")
        self.out = os.path.join(root, "pdf")
        self.socket = os.path.join(root, "cups.sock")
        self.instance = "quorvane-test-%d" % os.getpid()
        self.cups_pdf_conf = os.path.join(CUPS_PDF_CONF_DIR, "cups-pdf-%s.conf" % self.instance)
        self.daemon = None
        for folder in (self.etc, os.path.join(self.spool, "tmp"), self.logs, self.out,
                       os.path.join(root, "cache"), os.path.join(root, "state"),
                       os.path.join(root, "cups-pdf-spool"), os.path.join(root, "home")):
            os.makedirs(folder)
        # The filters run as lp and must reach the spool.
        os.chmod(root, 0o755)

    def client_environment(self):
        env = dict(os.environ)
        env["CUPS_SERVER"] = self.socket
        # No client.conf or lpoptions of the machine or of the user chooses another printer.
        env["CUPS_SERVERROOT"] = self.etc
        env["HOME"] = os.path.join(self.root, "home")
        env.pop("PRINTER", None)
        env.pop("LPDEST", None)
        return env

    def client(self, *command):
        return subprocess.run(command, env=self.client_environment(), capture_output=True,
                              text=True, timeout=60)

    def write_configuration(self):
        r = self.root
        with open(os.path.join(self.etc, "cups-files.conf"), "w") as f:
            f.write(f"""ServerRoot {self.etc}
RequestRoot {self.spool}
TempDir {self.spool}/tmp
CacheDir {r}/cache
StateDir {r}/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog {self.logs}/error_log
AccessLog {self.logs}/access_log
PageLog {self.logs}/page_log
Printcap {r}/printcap
User lp
Group lp
SystemGroup root
""")
        with open(os.path.join(self.etc, "cupsd.conf"), "w") as f:
            f.write(f"""Listen {self.socket}
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel debug
MaxLogSize 0
PreserveJobFiles Yes
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
DefaultPolicy default
""")
        with open(self.cups_pdf_conf, "w") as f:
            # Debian's own settings for cups-pdf, as the system's queue has them, with only the
            # folders, the log and the group moved to this run's, and the Ghostscript call that
            # keeps the page's text.
            f.write(debian_cups_pdf_settings(("Out", "AnonDirName", "Spool", "Log", "LogType",
                                              "Grp", "UserUMask", "GSCall")))
            f.write(f"""Out {self.out}
AnonDirName {self.out}
Spool {r}/cups-pdf-spool
Log {self.logs}
LogType 7
Grp root
UserUMask 0022
GSCall {GS_CALL}
""")

    def start(self):
        self.write_configuration()
        self.daemon = subprocess.Popen(
            ["cupsd", "-f", "-c", os.path.join(self.etc, "cupsd.conf"),
             "-s", os.path.join(self.etc, "cups-files.conf")],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            preexec_fn=die_with_parent)
        running = wait_until(lambda: self.daemon.poll() is None and
                             "is running" in self.client("lpstat", "-r").stdout, 30)
        if not running:
            raise Skip("the print server did not start: %s%s" % (
                self.daemon.stdout.read() if self.daemon.poll() is not None else "",
                self.log_tail()))

    def add_queue(self, name):
        added = self.client("lpadmin", "-p", name, "-E", "-v", "cups-pdf:/" + self.instance,
                            "-P", PPD, *DEBIAN_QUEUE_OPTIONS)
        if added.returncode != 0:
            raise Skip("cannot add the queue %s: %s" % (name, added.stderr))

    def add_raw_queue(self, name, printer):
        # A network printer that is given the job as it came, as raw queues are used: cups-pdf
        # reads PostScript only, and a raw queue hands on what the program sent, a PDF from Qt.
        added = self.client("lpadmin", "-p", name, "-E", "-v", "socket://%s:%d" % printer,
                            "-o", "printer-is-shared=no")
        if added.returncode != 0:
            raise Skip("cannot add the raw queue %s: %s" % (name, added.stderr))

    def set_default(self, name):
        assert self.client("lpadmin", "-d", name).returncode == 0

    def job_documents(self):
        # The documents as the program sent them, kept by PreserveJobFiles.
        return glob.glob(os.path.join(self.spool, "d*-*"))

    def jobs(self, queue, which):
        return self.client("lpstat", "-W", which, "-o", queue).stdout.strip()

    def job_options(self):
        """The options of each job as the server handed them to its filters, from its log."""
        with open(os.path.join(self.logs, "error_log"), errors="replace") as f:
            return [line.split('argv[5]="', 1)[1].rstrip().rstrip('"').split()
                    for line in f if 'argv[5]="' in line]

    def log_tail(self, lines=40):
        text = []
        for log in sorted(glob.glob(os.path.join(self.logs, "*"))):
            with open(log, errors="replace") as f:
                text.append("--- %s\n%s" % (log, "".join(f.readlines()[-lines:])))
        return "\n" + "\n".join(text)

    def stop(self):
        if self.daemon and self.daemon.poll() is None:
            self.daemon.terminate()
            try:
                self.daemon.wait(20)
            except subprocess.TimeoutExpired:
                self.daemon.kill()
                self.daemon.wait()
        if os.path.exists(self.cups_pdf_conf):
            os.remove(self.cups_pdf_conf)


def check_prerequisites():
    if os.geteuid() != 0:
        raise Skip("cups-pdf writes its files only when the print server runs as root")
    for program in ("cupsd", "lpadmin", "lpstat", "cupsreject", "gs", "pdfinfo", "pdftoppm"):
        if shutil.which(program) is None and not os.path.exists("/usr/sbin/" + program):
            raise Skip("%s is not installed" % program)
    for path in (BACKEND, PPD):
        if not os.path.exists(path):
            raise Skip("%s is not installed (printer-driver-cups-pdf)" % path)
    if not os.access(CUPS_PDF_CONF_DIR, os.W_OK):
        raise Skip("%s is not writable" % CUPS_PDF_CONF_DIR)


def run_driver(server, driver, function, **settings):
    env = server.client_environment()
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env.update({"QUORVANE_" + key.upper(): value for key, value in settings.items()})
    result = subprocess.run([driver, function], env=env, capture_output=True, text=True,
                            timeout=120)
    sys.stdout.write(result.stdout)
    sys.stdout.write(result.stderr)
    if result.returncode != 0:
        raise AssertionError("press_print %s failed%s" % (function, server.log_tail()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True, help="the press_print program")
    parser.add_argument("--keep", help="a folder to copy the window's grab and the page into")
    args = parser.parse_args()
    os.environ["PATH"] = os.environ.get("PATH", "") + ":/usr/sbin:/sbin"
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    root = tempfile.mkdtemp(prefix="quorvane-cups-")
    server = None
    try:
        check_prerequisites()
        server = PrintServer(root)
        server.start()
        server.add_queue(PDF_QUEUE)
        server.set_default(PDF_QUEUE)
        server.add_queue(REFUSING_QUEUE)
        assert server.client("cupsreject", "-r", "this queue refuses every job",
                             REFUSING_QUEUE).returncode == 0

        grab = os.path.join(root, "grab.png")
        run_driver(server, args.driver, "printsTheWindowAsItStands", printer=PDF_QUEUE, grab=grab)
        done = wait_until(lambda: server.jobs(PDF_QUEUE, "completed") and
                          not server.jobs(PDF_QUEUE, "not-completed"), 120, 0.25)
        assert done, "the job did not finish: %s%s" % (server.jobs(PDF_QUEUE, "all"),
                                                        server.log_tail())
        pdfs = glob.glob(os.path.join(server.out, "**", "*.pdf"), recursive=True)
        assert len(pdfs) == 1, "expected one PDF, found %s%s" % (pdfs, server.log_tail())
        print("the print server wrote", pdfs[0])
        if args.keep:
            for kept in (grab, pdfs[0]):
                shutil.copy(kept, args.keep)
        documents = server.job_documents()
        assert len(documents) == 1, "expected one job document, found %s" % documents
        run_driver(server, args.driver, "printedPageShowsTheWindow", grab=grab, pdf=pdfs[0],
                   job=documents[0])

        # Through the raw queue the page keeps its colours.
        printer = NetworkPrinter(os.path.join(root, "raw-queue-page.pdf"))
        server.add_raw_queue(RAW_QUEUE, printer.address())
        server.set_default(RAW_QUEUE)
        coloured = os.path.join(root, "coloured.png")
        run_driver(server, args.driver, "printsInColourOnAQueueOfNoColour", printer=RAW_QUEUE,
                   grab=coloured)
        done = wait_until(lambda: server.jobs(RAW_QUEUE, "completed") and
                          not server.jobs(RAW_QUEUE, "not-completed"), 120, 0.25)
        assert done, "the job did not finish: %s%s" % (server.jobs(RAW_QUEUE, "all"),
                                                        server.log_tail())
        assert printer.wait(60) and os.path.getsize(printer.page) > 0, (
            "the printer of the raw queue received no page%s" % server.log_tail())
        printer.close()
        # Each job asks the server for colour, which a queue's own settings may otherwise turn
        # to grey.
        options = server.job_options()
        assert len(options) == 2 and all("print-color-mode=color" in job for job in options), (
            "the jobs did not ask for colour: %s" % options)
        if args.keep:
            for kept in (coloured, printer.page):
                shutil.copy(kept, args.keep)
        run_driver(server, args.driver, "printedPageKeepsItsColours", grab=coloured,
                   pdf=printer.page)

        server.set_default(REFUSING_QUEUE)
        run_driver(server, args.driver, "refusedJobChangesNothing", printer=REFUSING_QUEUE)
        assert not server.jobs(REFUSING_QUEUE, "all"), "the refusing queue took a job"
        now = glob.glob(os.path.join(server.out, "**", "*.pdf"), recursive=True)
        assert sorted(now) == sorted(pdfs), "a refused print still produced a page: %s" % now
        print("PASS: a page through each queue, in colour through the raw one; the refused "
              "print changed nothing")
        return 0
    except Skip as reason:
        print("SKIPPED: no print server could be started here:", reason)
        return SKIP
    except AssertionError as failure:
        print("FAIL:", failure)
        return 1
    finally:
        if server:
            server.stop()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
