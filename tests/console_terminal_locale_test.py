#!/usr/bin/env python3
"""The terminal demo (every glyph of code page 437 on one screen) on a pseudo-terminal under
three locales: a Latin-1 one built with localedef into a private LOCPATH, C.UTF-8 and POSIX.
Under Latin-1 the raw output must hold no UTF-8 sequence: glyphs go as Latin-1 bytes, through
the terminal's alternate character set (the shade as ESC ( 0 a ESC ( B on xterm) or as ASCII.
Under UTF-8 and POSIX the glyphs go as UTF-8, as always. The run ends by a typed key, and the
output is read to the program's end, so no timing decides anything.

    console_terminal_locale_test.py TERMINAL_DEMO
Exit status 77 (a skip) when localedef cannot build the locale."""
import os
import re
import select
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "bench"))
import pty_programs  # noqa: E402

DEMO = sys.argv[1]
UTF8_SEQUENCE = re.compile(rb"[\xc2-\xf4][\x80-\xbf]")
SHADE_UTF8 = "\u2593".encode()
failures = []


def run(env_locale, locpath=None):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm-256color",
           "LC_ALL": env_locale, "SDL_AUDIODRIVER": "dummy"}
    if locpath:
        env["LOCPATH"] = locpath
    pid, master = pty_programs.spawn([DEMO, "1"], os.getcwd(), env)
    out = b""
    typed = False
    while True:
        ready, _, _ = select.select([master], [], [], 20)
        if not ready:
            failures.append(f"{env_locale}: no output for 20 s")
            os.kill(pid, 9)
            break
        try:
            chunk = os.read(master, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            break
        out += chunk
        if not typed:  # the first frame has come: one key ends the demo
            os.write(master, b"z")
            typed = True
    os.waitpid(pid, 0)
    os.close(master)
    return out


def check(what, ok):
    if not ok:
        failures.append(what)


with tempfile.TemporaryDirectory() as locpath:
    built = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                            os.path.join(locpath, "en_US.ISO-8859-1")],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if built.returncode not in (0, 1) or not os.path.isdir(os.path.join(locpath, "en_US.ISO-8859-1")):
        print("localedef could not build en_US.ISO-8859-1: skipped")
        sys.exit(77)
    latin = run("en_US.ISO-8859-1", locpath)
    found = UTF8_SEQUENCE.search(latin)
    check("Latin-1: a UTF-8 sequence in the output at byte %d: %r" %
          (found.start(), latin[max(0, found.start() - 20):found.start() + 20]) if found else "",
          found is None)
    check("Latin-1: the shade not through the alternate character set", b"\x1b(0a\x1b(B" in latin)
    check("Latin-1: e acute not as its Latin-1 byte", b"\xe9" in latin)
    check("Latin-1: the middle dot not as its Latin-1 byte", b"\xb7" in latin)

for name in ("C.UTF-8", "POSIX"):
    out = run(name)
    check(f"{name}: the shade not as UTF-8", SHADE_UTF8 in out)
    check(f"{name}: the alternate character set used", b"\x1b(0" not in out)

for f in failures:
    if f:
        print("FAIL:", f)
sys.exit(1 if any(failures) else 0)
