"""Headless browsers for the tests, each with a fresh profile and the example extension loaded: Chromium
driven over the DevTools protocol on a pipe, Firefox over Marionette. Both offer the same few calls: open a
page of the extension, evaluate an expression in it, stop."""
import json
import os
import pathlib
import select
import shutil
import signal
import socket
import subprocess
import time

CHROMIUM_ID = "ecjhjkfapfoahajccpdmdhepmflellek"  # from the key in manifest.chromium.json
FIREFOX_ID = "folioprint-example@quorvane.com"
FIREFOX_UUID = "5b0a4a3e-7f1c-4d5e-9a63-2f0c8e6d1b47"  # fixed through extensions.webextensions.uuids
HOST_NAME = "com.quorvane.folioprint"


class BrowserError(Exception):
    pass


def stop_process_group(process):
    """Stops a browser started in a session of its own, with everything it started that stayed in it."""
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(wait)
            return
        except subprocess.TimeoutExpired:
            pass


def version_of(program):
    out = subprocess.run([program, "--version"], capture_output=True, text=True, timeout=60)
    return out.stdout.strip()


class Chromium:
    family = "chromium"
    program = "chromium"
    extension_id = CHROMIUM_ID

    def __init__(self, work, extension_dir, log):
        self.profile = work / "chromium-profile"
        shutil.rmtree(self.profile, ignore_errors=True)
        self.profile.mkdir(parents=True)
        self.manifest_dir = self.profile / "NativeMessagingHosts"
        self.extension_dir = extension_dir
        self.log = log
        self.process = None
        self.next_id = 0
        self.buffer = b""
        self.session = None

    def popup_url(self):
        return f"chrome-extension://{CHROMIUM_ID}/popup.html"

    def host_manifest(self, allowed_ids):
        return {"allowed_origins": [f"chrome-extension://{i}/" for i in allowed_ids if "@" not in i]}

    def start(self):
        to_browser_read, self.to_browser = os.pipe()
        self.from_browser, from_browser_write = os.pipe()

        def pipes():  # the DevTools pipe is the browser's descriptors 3 (in) and 4 (out)
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        command = [
            self.program, "--headless=new", "--no-sandbox", "--remote-debugging-pipe",
            f"--user-data-dir={self.profile}", f"--load-extension={self.extension_dir}",
            "--disable-features=DisableLoadExtensionCommandLineSwitch", "--no-first-run",
            "--no-default-browser-check", "--disable-gpu", "--disable-dev-shm-usage", "about:blank",
        ]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                        close_fds=False, preexec_fn=pipes, start_new_session=True)
        os.close(to_browser_read)
        os.close(from_browser_write)
        return self.call("Browser.getVersion")["product"]

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise BrowserError("Chromium did not answer in time")
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise BrowserError("Chromium closed its DevTools pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=None, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise BrowserError(f"{method}: {reply['error'].get('message')}")
                return reply["result"]

    def open(self, url):
        if self.session is None:
            target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
            self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.navigate", {"url": url}, session=self.session)

    def evaluate(self, expression):
        reply = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                               "awaitPromise": True}, session=self.session)
        if "exceptionDetails" in reply:
            raise BrowserError(reply["exceptionDetails"].get("text", "exception"))
        return reply["result"].get("value")

    def stop(self):
        for fd in (getattr(self, "to_browser", None), getattr(self, "from_browser", None)):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        stop_process_group(self.process)


class Firefox:
    family = "firefox"
    program = "firefox-esr"
    extension_id = FIREFOX_ID

    def __init__(self, work, xpi, log):
        self.profile = work / "firefox-profile"
        self.home = work / "firefox-home"
        for folder in (self.profile, self.home):
            shutil.rmtree(folder, ignore_errors=True)
            folder.mkdir(parents=True)
        self.manifest_dir = self.home / ".mozilla" / "native-messaging-hosts"
        (self.profile / "extensions").mkdir()
        shutil.copyfile(xpi, self.profile / "extensions" / f"{FIREFOX_ID}.xpi")
        self.log = log
        self.process = None
        self.socket = None
        self.next_id = 0
        self.buffer = b""

    def popup_url(self):
        return f"moz-extension://{FIREFOX_UUID}/popup.html"

    def host_manifest(self, allowed_ids):
        return {"allowed_extensions": [i for i in allowed_ids if "@" in i]}

    def start(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        prefs = {
            "xpinstall.signatures.required": False,
            "extensions.autoDisableScopes": 0,
            "extensions.enabledScopes": 15,
            "extensions.webextensions.uuids": json.dumps({FIREFOX_ID: FIREFOX_UUID}),
            "marionette.port": port,
            "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore",
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True,
        }
        (self.profile / "user.js").write_text(
            "".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items()))
        environment = dict(os.environ, HOME=str(self.home), MOZ_HEADLESS="1")
        command = [self.program, "--headless", "--marionette", "--remote-allow-system-access", "--no-remote",
                   "--profile", str(self.profile), "about:blank"]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
                                        env=environment, start_new_session=True)
        deadline = time.monotonic() + 60
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port), timeout=5)
                break
            except OSError:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise BrowserError("Firefox's Marionette port did not open")
                time.sleep(0.2)
        self.socket.settimeout(30)
        self._read_message()  # the greeting
        capabilities = self.call("WebDriver:NewSession", {"capabilities": {}})["capabilities"]
        return f"{capabilities['browserName']} {capabilities['browserVersion']}"

    def _read_message(self):
        while True:
            head, colon, rest = self.buffer.partition(b":")
            if colon and len(rest) >= int(head):
                length = int(head)
                self.buffer = rest[length:]
                return json.loads(rest[:length])
            chunk = self.socket.recv(65536)
            if not chunk:
                raise BrowserError("Firefox closed its Marionette connection")
            self.buffer += chunk

    def call(self, command, params=None):
        self.next_id += 1
        body = json.dumps([0, self.next_id, command, params or {}]).encode()
        self.socket.sendall(str(len(body)).encode() + b":" + body)
        while True:
            kind, message_id, error, result = self._read_message()
            if kind == 1 and message_id == self.next_id:
                if error:
                    raise BrowserError(f"{command}: {error.get('message')}")
                return result

    def open(self, url):
        self.call("WebDriver:Navigate", {"url": url})

    def evaluate(self, expression):
        return self.call("WebDriver:ExecuteScript",
                         {"script": f"return ({expression});", "args": []}).get("value")

    def stop(self):
        if self.socket is not None:
            try:
                self.call("Marionette:Quit", {"flags": ["eForceQuit"]})
            except (OSError, BrowserError, ValueError):
                pass
            self.socket.close()
        stop_process_group(self.process)


def write_host_manifest(browser, script, allowed_ids):
    """The browser's Linux manifest of the host, naming those of `allowed_ids` of its family (a manifest with
    an id of the other form is invalid); None removes it."""
    path = browser.manifest_dir / f"{HOST_NAME}.json"
    if allowed_ids is None:
        path.unlink(missing_ok=True)
        return
    browser.manifest_dir.mkdir(parents=True, exist_ok=True)
    manifest = {"name": HOST_NAME, "description": "Quorvane Folioprint 7.5 add-on helper (under Wine)",
                "path": str(script), "type": "stdio", **browser.host_manifest(allowed_ids)}
    path.write_text(json.dumps(manifest, indent=2) + "\n")


