#!/usr/bin/env python3
"""The example extension in one headless browser against folioprint-host.exe under Wine: the host not
installed, not allowed (by the browser's manifest, and by the host's own registration), the whole print job
with driver-sim as the printer driver, and the host ending mid-job. Prints one PASS or FAIL line per check,
then the job's transcript (the messages exchanged, what driver-sim read); exits 1 on a failure.

  browser_job.py chromium|firefox --bin BUILD/bin --work DIR      (WINEPREFIX names a prepared prefix)"""
import argparse
import getpass
import json
import os
import pathlib
import signal
import subprocess
import sys
import time

from browsers import BrowserError, Chromium, Firefox, version_of, write_host_manifest

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLE = HERE.parent.parent / "docs" / "examples" / "extension"
OTHER_IDS = ["abcdefghijklmnopabcdefghijklmnop", "someone-else@example.com"]
NON_ASCII_NAME = "Büro – Qualität 📄"
JOB_NAME = "Quartalsbericht März"
SETTLE_S = 60  # the longest any state of the popup may take to show (a host start under Wine included)


class Checks:
    def __init__(self, family):
        self.family = family
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            print(f"PASS {self.family}: {name}", flush=True)
        else:
            self.failed += 1
            print(f"FAIL {self.family}: {name}{': ' + str(detail) if detail else ''}", flush=True)
        return ok


class Suite:
    def __init__(self, args):
        self.bin = pathlib.Path(args.bin).resolve()
        self.work = pathlib.Path(args.work).resolve() / args.family
        self.work.mkdir(parents=True, exist_ok=True)
        self.log = open(self.work / "browser.log", "w")
        self.checks = Checks(args.family)
        self.pids = self.work / "host.pids"
        self.pids.unlink(missing_ok=True)
        self.script = self.work / "folioprint-host.sh"
        self.write_host_script()
        self.browser = self.make_browser(args.family)

    # --- the host's side ---

    def write_host_script(self):
        wine = {k: os.environ[k] for k in ("WINEPREFIX", "WINEARCH", "WINEDEBUG", "WINEDLLOVERRIDES")
                if k in os.environ}
        exports = "".join(f"export {k}='{v}'\n" for k, v in wine.items())
        self.script.write_text(
            "#!/bin/sh\n"
            "# Started by the browser: folioprint-host.exe under Wine in the tests' prefix.\n"
            f"{exports}unset DISPLAY\n"
            f"echo \"$$ $*\" >>'{self.pids}'\n"
            f"exec wine '{self.bin / 'folioprint-host.exe'}' \"$@\" 2>>'{self.work / 'host.stderr'}'\n")
        self.script.chmod(0o755)

    def wine(self, program, *arguments, name):
        out = self.work / f"{name}.out"
        with open(out, "w") as stdout:
            code = subprocess.run(["wine", str(self.bin / program), *arguments], stdin=subprocess.DEVNULL,
                                  stdout=stdout, stderr=subprocess.STDOUT, timeout=120).returncode
        return code, out.read_text(errors="replace")

    def register_host(self, ids):
        code, text = self.wine("folioprint-host.exe", "--register", *ids, name="register")
        if code != 0:
            raise BrowserError(f"folioprint-host.exe --register failed ({code}): {text}")

    def host_starts(self):
        return self.pids.read_text().splitlines() if self.pids.exists() else []

    def host_running(self, line):
        try:
            os.kill(int(line.split()[0]), 0)
            return True
        except (ProcessLookupError, ValueError):
            return False

    def user_settings_folder(self):
        drive_c = pathlib.Path(os.environ["WINEPREFIX"]) / "drive_c"
        return drive_c / "users" / getpass.getuser() / "AppData" / "Roaming" / "Quorvane" / "Folioprint" / \
            "7.5" / "CustomSettings"

    def write_settings_files(self):
        folder = self.user_settings_folder()
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.iterdir():
            old.unlink()
        for file, name in (("buero.ps4", NON_ASCII_NAME), ("draft.ps4", "")):
            document = {"PSComment": [[0, "written by the browser tests"]], "PSName": name}
            (folder / file).write_bytes(b"\xef\xbb\xbf" + json.dumps(document, ensure_ascii=False).encode())

    # --- the browser's side ---

    def make_browser(self, family):
        packed = self.work / "extension"
        command = [sys.executable, str(EXAMPLE / "pack.py"), family, str(packed),
                   "--test-hooks", str(HERE / "test-hooks.js")]
        xpi = self.work / "extension.xpi"
        if family == "firefox":
            command += ["--xpi", str(xpi)]
        subprocess.run(command, check=True, timeout=60)
        return Chromium(self.work, packed, self.log) if family == "chromium" else Firefox(self.work, xpi, self.log)

    def popup(self):
        """Opens the popup as a page (it lists the settings files at once) and waits until it has."""
        try:  # the page shown before is marked, so that its state is not taken for the new one's
            self.browser.evaluate("document.body && (document.body.dataset.stale = '1')")
        except BrowserError:
            pass
        self.browser.open(self.browser.popup_url())
        deadline = time.monotonic() + SETTLE_S
        state = {}
        while time.monotonic() < deadline:
            state = self.state() or {}
            if not state.get("stale") and (state.get("listed") or state.get("phase") == "failed"):
                break
            time.sleep(0.2)
        return state

    def state(self):
        try:
            return self.browser.evaluate(
                "document.body ? {phase: document.body.dataset.phase, stale: document.body.dataset.stale, state: document.getElementById('state')"
                ".textContent, note: document.getElementById('note').textContent, error: "
                "document.getElementById('error').textContent, listed: "
                "!document.getElementById('settings-file').disabled, options: "
                "Array.from(document.querySelectorAll('#settings-file option'), o => [o.text, o.value])} : null")
        except BrowserError:
            return None  # the page is still loading

    def wait_phase(self, done, timeout=SETTLE_S):
        deadline = time.monotonic() + timeout
        state = None
        while time.monotonic() < deadline:
            state = self.state() or {}
            if done(state.get("phase")) and (state.get("phase") != "running" or done("running")):
                return state
            time.sleep(0.2)
        return state

    def wait_state(self, text, timeout=SETTLE_S):
        deadline = time.monotonic() + timeout
        state = None
        while time.monotonic() < deadline:
            state = self.state() or {}
            if text in (state.get("state") or "") or state.get("phase") == "failed":
                return state
            time.sleep(0.2)
        return state

    def transcript(self):
        return self.browser.evaluate(
            "new Promise(done => { const api = globalThis.browser ?? globalThis.chrome;"
            " const port = api.runtime.connect({name: 'folioprint-popup'});"
            " port.onMessage.addListener(m => { if (m.type === 'job') { port.disconnect(); done(m.job.transcript); } });"
            " })") or []

    def start_print(self, settings_path, open_pdf):
        self.browser.evaluate(
            f"(() => {{ document.getElementById('settings-file').value = {json.dumps(settings_path)};"
            f" document.getElementById('job-name').value = {json.dumps(JOB_NAME)};"
            f" document.getElementById('open-pdf').checked = {json.dumps(open_pdf)};"
            " document.getElementById('print').click(); return true; })()")

    # --- the scenarios ---

    def own_ids(self):
        return [self.browser.extension_id]

    def not_installed(self):
        write_host_manifest(self.browser, self.script, None)
        state = self.popup()
        self.checks.check("no host manifest: the popup says the host is not installed",
                          state.get("phase") == "failed" and "not installed" in state.get("error", ""), state)

    def not_allowed_by_manifest(self):
        write_host_manifest(self.browser, self.script, OTHER_IDS)
        state = self.popup()
        # Firefox tells the extension only that no host allows it.
        expected = "does not allow" if self.browser.family == "chromium" else "not registered for this extension"
        self.checks.check("a host manifest naming other extensions: the popup says this one is not allowed",
                          state.get("phase") == "failed" and expected in state.get("error", ""), state)

    def not_allowed_by_host(self):
        write_host_manifest(self.browser, self.script, self.own_ids())
        self.register_host(OTHER_IDS)
        starts = len(self.host_starts())
        state = self.popup()
        self.checks.check("the host registered for other extensions: the popup says this one is not allowed",
                          state.get("phase") == "failed" and "does not allow" in state.get("error", ""), state)
        self.checks.check("the browser started the host, which refused the caller",
                          len(self.host_starts()) > starts, self.host_starts())

    def whole_job(self):
        self.register_host(self.own_ids())
        self.write_settings_files()
        state = self.popup()
        options = state.get("options") or []
        names = [name for name, _ in options]
        self.checks.check("the popup lists the user's settings files by their display names",
                          state.get("phase") == "ready" and sorted(names) == sorted([NON_ASCII_NAME, "draft"]),
                          state)
        chosen = next((path for name, path in options if name == NON_ASCII_NAME), "")
        self.checks.check("the non-ASCII display name belongs to its file", chosen.endswith("\\buero.ps4"), chosen)
        starts = self.host_starts()
        self.checks.check("the listing's host ended when its port closed",
                          self.wait_until(lambda: not any(self.host_running(s) for s in starts)), starts)

        self.start_print(chosen, True)
        state = self.wait_state("Waiting for the printer")
        self.checks.check("the job waits for the printer after StartMMF",
                          "Waiting for the printer" in (state.get("state") or ""), state)
        code, driver = self.wine("driver-sim.exe", "--no-create", "--finish", name="driver-sim")
        self.checks.check("driver-sim found the published record", code == 0, driver)
        read = dict(line.split(": ", 1) for line in driver.splitlines() if ": " in line)
        self.checks.check("driver-sim read the chosen settings file", read.get("settings file") == chosen, read)
        self.checks.check("driver-sim read the job name", read.get("alternate job name") == JOB_NAME, read)
        self.checks.check("driver-sim read the open-PDF choice", read.get("open pdf") == "1", read)
        state = self.wait_phase(lambda phase: phase in ("finished", "failed"))
        self.checks.check("the popup shows the job finished",
                          state.get("phase") == "finished" and state.get("state") == "Finished", state)
        # The prefix has no printer of that name: SelectPrinter answers 1 and the job goes on.
        self.checks.check("the popup notes the printer was not preselected",
                          "could not be preselected" in (state.get("note") or ""), state)
        transcript = self.transcript()
        methods = [json.loads(line[3:]).get("method") for line in transcript if line.startswith("->")]
        expected = ["SetPSFN", "SetOpenPDF", "SetAlternateJobName", "SelectPrinter", "StartMMF"]
        self.checks.check("the job's requests came in the helper's order",
                          methods[:5] == expected and methods[-1] == "EndMMF"
                          and set(methods[5:-1]) == {"IsPrintFinished"}, methods)
        replies = [json.loads(line[3:]) for line in transcript if line.startswith("<-")]
        self.checks.check("every request had its reply, none an error",
                          len(replies) == len(methods) and all("error" not in r for r in replies), replies)
        job_host = self.host_starts()[len(starts):]
        self.checks.check("the job's host ended when the port closed",
                          len(job_host) == 1 and self.wait_until(lambda: not self.host_running(job_host[0])),
                          job_host)
        code, after = self.wine("driver-sim.exe", "--no-create", name="driver-sim-after")
        self.checks.check("the job record is closed after the job", code == 3, after)
        print(f"--- {self.browser.family}: the popup's listing (display name, path)")
        for name, path in options:
            print(f"  {name}  {path}")
        print(f"--- {self.browser.family}: the job as the extension exchanged it")
        for line in transcript:
            print(f"  {line}")
        print(f"--- {self.browser.family}: what driver-sim read")
        for line in driver.splitlines():
            print(f"  {line}")
        print(f"--- {self.browser.family}: the host's command line: {' '.join(job_host[0].split()[1:]) if job_host else '?'}")

    def host_killed(self):
        state = self.popup()
        starts = len(self.host_starts())
        self.start_print(state["options"][0][1], False)
        state = self.wait_state("Waiting for the printer")
        job_host = self.host_starts()[starts:]
        if not self.checks.check("a second job waits for the printer", job_host and "Waiting" in state.get("state", ""),
                                 state):
            return
        os.kill(int(job_host[0].split()[0]), signal.SIGKILL)
        state = self.wait_phase(lambda phase: phase in ("finished", "failed"))
        self.checks.check("the host killed mid-job: the popup says the host ended",
                          state.get("phase") == "failed" and "host ended" in state.get("error", ""), state)

    def demo(self):
        """The whole job once, narrated: what the user does, what the popup shows, what driver-sim read."""
        def say(text):
            print(f"demo: {text}", flush=True)

        say(f"{self.browser.family}: {self.browser.start()}, headless, with a fresh profile and the example "
            "extension loaded unpacked")
        say(f"registering the host for the example's id: folioprint-host.exe --register {self.own_ids()[0]}")
        self.register_host(self.own_ids())
        write_host_manifest(self.browser, self.script, self.own_ids())
        say(f"the browser's host manifest names {self.script.name}, which starts folioprint-host.exe under Wine")
        self.write_settings_files()
        say(f"two settings files in the user's folder: buero.ps4 (\"{NON_ASCII_NAME}\") and draft.ps4 "
            "(no display name of its own)")
        say("opening the popup: it lists the settings files (UserPSDir, PSFindFirst, PSFindNext, PSFindClose)")
        state = self.popup()
        if not state.get("listed"):
            say(f"FAILED: the popup shows {state.get('error') or state}")
            return 1
        for name, path in state["options"]:
            say(f"  {name}  ({path})")
        chosen = next(path for name, path in state["options"] if name == NON_ASCII_NAME)
        say(f"choosing \"{NON_ASCII_NAME}\", job name \"{JOB_NAME}\", open the PDF; clicking Print")
        self.start_print(chosen, True)
        shown = None
        noted = None
        driver = None
        deadline = time.monotonic() + SETTLE_S
        while time.monotonic() < deadline:
            state = self.state() or {}
            text = state.get("state") or ""
            seen = "Waiting" if text.startswith("Waiting") else text  # the countdown once
            if seen and seen != shown:
                say(f"popup: {text}")
                shown = seen
            if state.get("note") and state["note"] != noted:
                noted = state["note"]
                say(f"popup, beside it: {noted}")
            if state.get("phase") in ("finished", "failed"):
                break
            if driver is None and text.startswith("Waiting for the printer"):
                say("the print itself is a test hook here (headless Chromium prints nothing); driver-sim plays "
                    "the printer driver: it reads the published record and marks the job finished")
                code, driver = self.wine("driver-sim.exe", "--no-create", "--finish", name="driver-sim")
                for line in driver.splitlines():
                    say(f"  driver-sim: {line}")
            time.sleep(0.2)
        if state.get("phase") != "finished":
            say(f"FAILED: the job ended as {state}")
            return 1
        say("the messages exchanged over the job's port (-> to the host, <- its replies):")
        for line in self.transcript():
            say(f"  {line}")
        say("the port is closed: the host ends, and with it the job record")
        return 0

    def wait_until(self, condition, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return True
            time.sleep(0.2)
        return condition()

    def run(self):
        try:
            print(f"{self.browser.family}: {version_of(self.browser.program)}", flush=True)
            version = self.browser.start()
            print(f"{self.browser.family}: driving {version}", flush=True)
            for scenario in (self.not_installed, self.not_allowed_by_manifest, self.not_allowed_by_host,
                             self.whole_job, self.host_killed):
                try:
                    scenario()
                except (BrowserError, OSError, subprocess.SubprocessError, KeyError, IndexError) as error:
                    self.checks.check(scenario.__name__.replace("_", " "), False, error)
        except (BrowserError, OSError, subprocess.SubprocessError) as error:
            self.checks.check("the browser started and answered", False, error)
        finally:
            self.browser.stop()
        return 1 if self.checks.failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("family", choices=["chromium", "firefox"])
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--demo", action="store_true", help="run the job once, narrated (scripts/demo --browser)")
    args = parser.parse_args()
    # Stopped by the suite's time bound: the browser is stopped on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    suite = Suite(args)
    if not args.demo:
        return suite.run()
    try:
        return suite.demo()
    finally:
        suite.browser.stop()


if __name__ == "__main__":
    sys.exit(main())
