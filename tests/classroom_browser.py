#!/usr/bin/python3
"""A student with only a browser: Debian's Chromium, headless, driven over the DevTools
protocol, logs in through the web terminal, reads the title screen from the page's terminal,
starts a subject quiz, answers its question and reaches the summary; the page is kept as a
screenshot.

  classroom_browser.py CHROMIUM URL USER PASSWORD SCREENSHOT.png

Every wait polls the page with a deadline (QUIZ_WAIT_SECONDS, default 60)."""

import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket

WAIT = float(os.environ.get("QUIZ_WAIT_SECONDS", "60"))


class Failure(Exception):
    pass


class Page:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=WAIT, suppress_origin=True)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:  # events in between are of no interest here
            reply = json.loads(self.ws.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise Failure(f"{method}: {reply['error']}")
                return reply.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return result.get("result", {}).get("value")

    # The terminal's text as shellinabox holds it: one element per line in #console, or in
    # #alt_console while the alternate screen shows.
    def terminal_text(self):
        return self.evaluate(
            "(() => { for (const id of ['alt_console', 'console']) {"
            "  const c = document.getElementById(id);"
            "  if (c && getComputedStyle(c).display !== 'none')"
            "    return Array.from(c.childNodes).map(n => n.textContent).join('\\n'); }"
            " return ''; })()") or ""

    def wait_text(self, text, what):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if text in self.terminal_text():
                return
            time.sleep(0.05)
        raise Failure(f"{what}: the terminal never showed {text!r}; it shows:\n"
                      + repr(self.terminal_text()[-3000:]) + "\n" + repr(self.evaluate(
                          "document.getElementById('vt100').innerHTML.slice(0, 3000)")))

    # A key as the keyboard gives it, so the page's own key handlers see it.
    def key(self, key, code=None, text=None, key_code=None):
        params = {"key": key, "code": code or key}
        if key_code is not None:
            params["windowsVirtualKeyCode"] = key_code
            params["nativeVirtualKeyCode"] = key_code
        if text is not None:
            params["text"] = text
            params["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", type="keyDown", **params)
        self.call("Input.dispatchKeyEvent", type="keyUp", **params)

    def type(self, text):
        for ch in text:
            self.key(ch, "Key" + ch.upper() if ch.isalpha() else ch, ch, ord(ch.upper()))

    def enter(self):
        self.key("Enter", "Enter", "\r", 13)

    def escape(self):
        self.key("Escape", "Escape", None, 27)


def start_browser(chromium, profile):
    args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            f"--user-data-dir={profile}", "--remote-debugging-port=0",
            # The test's certificate is its own, made for the run; the page is still HTTPS.
            "--ignore-certificate-errors", "--window-size=1100,800", "about:blank"]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    browser = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile, "DevToolsActivePort")
    deadline = time.monotonic() + WAIT
    while not (os.path.exists(port_file) and os.path.getsize(port_file) > 0):
        if browser.poll() is not None or time.monotonic() > deadline:
            raise Failure("Chromium did not start its DevTools endpoint")
        time.sleep(0.05)
    port = open(port_file).read().split()[0]
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=WAIT) as r:
        targets = json.load(r)
    page = next(t for t in targets if t.get("type") == "page")
    return browser, page["webSocketDebuggerUrl"]


def play(page, url, user, password, screenshot):
    page.call("Page.enable")
    page.call("Page.navigate", url=url)
    deadline = time.monotonic() + WAIT
    while page.evaluate("document.readyState") != "complete" or not page.evaluate(
            "!!document.getElementById('console')"):
        if time.monotonic() > deadline:
            raise Failure("the web terminal's page never loaded")
        time.sleep(0.05)
    if page.evaluate("location.protocol") != "https:":
        raise Failure("the page is not served over HTTPS")

    page.wait_text("login:", "the web terminal's login")
    page.type(user)
    page.enter()
    page.wait_text("assword:", "sshd's password prompt")
    page.type(password)
    page.enter()

    page.wait_text("BIOCHEMISTRY DRILL", "the title screen")
    text = page.terminal_text()
    shade_rows = [line for line in text.split("\n") if line.strip() == "\u2593" * 39]
    if len(shade_rows) != 2:
        raise Failure(f"the title's two shade bars are not there:\n{text}")
    for line in ("   BIOCHEMISTRY DRILL - practice questions",
                 "       <P> for Physical Biochemistry"):
        if line not in text.split("\n") and line not in [l.rstrip() for l in text.split("\n")]:
            raise Failure(f"the title screen lacks {line!r}:\n{text}")

    page.type("a")
    page.wait_text(">Question  1", "the subject quiz")
    page.type("f")
    page.wait_text("NO - THE STATEMENT IS TRUE.", "the answer's outcome")
    page.wait_text("<P> for Physical Biochemistry", "the menu after the quiz")
    page.escape()
    page.wait_text(">THANKS FOR LOOKING AT THIS PROGRAM", "the summary")
    shot = page.call("Page.captureScreenshot", format="png")
    with open(screenshot, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    page.enter()


def main():
    chromium, url, user, password, screenshot = sys.argv[1:6]
    profile = tempfile.mkdtemp(prefix="classroom_browser.")  # a new, empty profile
    browser = None
    try:
        browser, ws_url = start_browser(chromium, profile)
        play(Page(ws_url), url, user, password, screenshot)
        print("browser: logged in, title read, question answered, summary reached")
        return 0
    except Failure as e:
        print(f"FAIL: {e}")
        return 1
    finally:
        if browser is not None:
            browser.terminate()
            try:
                browser.wait(timeout=10)
            except subprocess.TimeoutExpired:
                browser.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
