"""A small driver of headless Chromium through the DevTools protocol, on the standard library alone:
it starts the browser on loopback with a new empty profile, opens a page, and sends protocol calls
over a minimal WebSocket client (text frames, masking, fragments, ping).

    with Browser.start() as browser:
        page = browser.new_page()
        page.call("Page.navigate", url="http://127.0.0.1:8000/")
        page.wait_for("Module.firstFrameMs !== undefined")

Chromium is found on PATH (chromium, chromium-browser, google-chrome) or named by LF_CHROMIUM.
"""
import base64
import http.client
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.parse

# The flags every start uses: no network but loopback, nothing in the background, a throw-away
# profile. --no-sandbox only when running as root, where Chromium will not start without it.
FLAGS = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--remote-debugging-address=127.0.0.1",
         "--remote-debugging-port=0", "--mute-audio"]


class ProtocolError(RuntimeError):
    pass


def find_chromium():
    named = os.environ.get("LF_CHROMIUM")
    if named:
        return named
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit("No Chromium found: install Debian's chromium (scripts/install-deps --web) or set LF_CHROMIUM.")


class WebSocket:
    """A client WebSocket (RFC 6455) on a plain TCP connection: enough for the DevTools protocol."""

    def __init__(self, url, timeout=30.0):
        parts = urllib.parse.urlparse(url)
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        path = parts.path + ("?" + parts.query if parts.query else "")
        request = (f"GET {path} HTTP/1.1\r\nHost: {parts.hostname}:{parts.port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ProtocolError("the browser closed the connection during the handshake")
            self.buffer += chunk
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ProtocolError("the browser refused the WebSocket: " + head.decode(errors="replace"))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ProtocolError("the browser closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _send_frame(self, opcode, payload):
        header = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            header += bytes([0x80 | n])
        elif n < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def send(self, text):
        self._send_frame(0x1, text.encode())

    def receive(self):
        """The next whole text message."""
        message = b""
        while True:
            b0, b1 = self._read(2)
            opcode, n = b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if b1 & 0x80 else None
            payload = self._read(n)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x9:  # ping
                self._send_frame(0xA, payload)
                continue
            if opcode == 0x8:
                raise ProtocolError("the browser closed the WebSocket")
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if b0 & 0x80:
                    return message.decode()

    def settimeout(self, seconds):
        self.sock.settimeout(seconds)

    def close(self):
        try:
            self._send_frame(0x8, b"")
        except OSError:
            pass
        self.sock.close()


class Page:
    """One tab: protocol calls, their events, and helpers for what the tests do."""

    def __init__(self, ws_url):
        self.ws = WebSocket(ws_url)
        self.next_id = 0
        self.events = []
        self.console = []   # (type, text) of every console message
        self.errors = []    # uncaught exceptions of the page

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == my_id:
                if "error" in message:
                    raise ProtocolError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})
            self._event(message)

    def _event(self, message):
        method = message.get("method")
        if method == "Runtime.consoleAPICalled":
            args = message["params"].get("args", [])
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
            self.console.append((message["params"].get("type"), text))
        elif method == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            self.errors.append(details.get("exception", {}).get("description") or details.get("text"))
        elif method:
            self.events.append(message)

    def pump(self, seconds):
        """Reads events for `seconds` (the page goes on running meanwhile)."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            self.ws.settimeout(left)
            try:
                self._event(json.loads(self.ws.receive()))
            except (socket.timeout, TimeoutError):
                return
            finally:
                self.ws.settimeout(30.0)

    def evaluate(self, expression, await_promise=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails'].get('exception', {}).get('description')}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout, every=0.25):
        """Polls `expression` until it is truthy; returns its value, or raises after `timeout` seconds."""
        end = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError as error:
                # A page in the middle of loading (a reload, a navigation) has no context to ask.
                if "navigated" not in str(error) and "context" not in str(error).lower():
                    raise
                value = None
            if value:
                return value
            if time.monotonic() > end:
                raise TimeoutError(f"{expression} still false after {timeout} s")
            self.pump(every)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        self.ws.close()


class Browser:
    def __init__(self, process, port, profile):
        self.process, self.port, self.profile = process, port, profile

    @classmethod
    def start(cls, extra_flags=(), timeout=30.0):
        profile = tempfile.mkdtemp(prefix="lanternfall-chromium-")
        flags = FLAGS + [f"--user-data-dir={profile}"] + list(extra_flags)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")
        log_path = os.path.join(profile, "chromium-output.txt")
        with open(log_path, "w") as log:
            process = subprocess.Popen([find_chromium(), *flags, "about:blank"], stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log)
        end = time.monotonic() + timeout
        # The port it took is printed as "DevTools listening on ws://127.0.0.1:PORT/...".
        while True:
            with open(log_path, errors="replace") as log:
                found = re.search(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/", log.read())
            if found:
                port = int(found.group(1))
                break
            if process.poll() is not None or time.monotonic() > end:
                if process.poll() is None:
                    process.kill()
                    process.wait()
                with open(log_path, errors="replace") as log:
                    output = log.read()[-2000:]
                shutil.rmtree(profile, ignore_errors=True)
                raise ProtocolError("Chromium did not listen for the protocol:\n" + output)
            time.sleep(0.05)
        return cls(process, port, profile)

    def _http(self, method, path):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request(method, path)
        body = connection.getresponse().read()
        connection.close()
        return json.loads(body)

    def new_page(self):
        target = self._http("PUT", "/json/new?about:blank")
        page = Page(target["webSocketDebuggerUrl"])
        page.call("Runtime.enable")
        page.call("Page.enable")
        return page

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
