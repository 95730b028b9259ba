#!/usr/bin/env python3
"""A classroom on one machine: N quiz sessions on pseudo-terminals, each a student pressing a
key about every THINK seconds from its own random stream.

    classroom.py QUIZ BANK_FOLDER N [KEYS] [THINK]

Every session gets KEYS keys (default 30) after its title screen, with think times drawn
uniformly from 0.5 to 1.5 times THINK (default 2 s), and starts at a random point of its first
think time so the keys spread out. Reports, as one Markdown table row:
- key-to-frame latency: from writing a key to the pty master until the first byte of the
  answer arrives there (keys that change nothing on screen within a second, such as a digit
  with no choice of that number, are counted apart);
- processor time per key: all sessions' user and system time, every thread, over the
  keys, divided by the keys, and divided by the keys that drew a frame;
- memory: the sum of PSS from /proc/PID/smaps_rollup once every session has had its keys.
"""
import os
import random
import selectors
import sys
import time

import pty_programs

# The student (keys, think times) is shared with classroom_ssh.py, which imports this module.
if __name__ == "__main__":
    QUIZ, BANK = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    N = int(sys.argv[3])
    KEYS = int(sys.argv[4]) if len(sys.argv) > 4 else 30
    THINK = float(sys.argv[5]) if len(sys.argv) > 5 else 2.0
ENV = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="dummy", LC_ALL="C.UTF-8")
TITLE_END = b"Physical Biochemistry"
# What students press, ESC left out so a session lasts. The cursor shows only during line
# input: then letters, Backspace and Enter; on the menu a quiz key; otherwise answers, Enter and
# now and then a colour key.
TYPING = list("abcdefghijklmnopqrstuvwxyz") * 2 + list("  ") + ["\x7f"] + ["\r"] * 6
MENU = list("RRRAEFHLNP")
ANSWERING = list("12341234TF") + ["\r"] * 3 + list("<>")
SHOW, HIDE = b"\x1b[?25h", b"\x1b[?25l"


class Session:
    def __init__(self, index):
        self.rng = random.Random(1000 + index)
        pid, master = pty_programs.spawn([QUIZ], BANK, ENV)
        os.set_blocking(master, False)
        self.pid, self.master = pid, master
        self.seen = b""
        self.ready = False  # the title screen has arrived
        self.typing = False  # the cursor shows: line input
        self.menu = False
        self.keys_left = KEYS
        self.sent_at = None  # when the key now waiting for its frame was written
        self.next_at = None

    def think(self, now):
        return now + THINK * (0.5 + self.rng.random())


def schedstat(pid):
    return pty_programs.threads(pid)[0]


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def percentile(values, p):
    if not values:
        return float("nan")
    s = sorted(values)
    return s[min(len(s) - 1, int(round(p / 100 * (len(s) - 1))))]


def main():
    sel = selectors.DefaultSelector()
    sessions = []
    for i in range(N):
        s = Session(i)
        sessions.append(s)
        sel.register(s.master, selectors.EVENT_READ, s)
    latencies, silent, lost = [], 0, 0
    cpu_start = None
    started = time.monotonic()
    while True:
        now = time.monotonic()
        waiting = [s for s in sessions if s.keys_left > 0 or s.sent_at is not None]
        if not waiting:
            break
        if cpu_start is None and all(s.ready for s in sessions):
            cpu_start = sum(schedstat(s.pid) for s in sessions)
            for s in sessions:
                s.next_at = now + THINK * s.rng.random()
        if now - started > 120 + KEYS * THINK * 3:
            print("classroom: gave up waiting", file=sys.stderr)
            break
        # Keys due now; a key that got no frame within a second is counted as silent.
        for s in sessions:
            if s.sent_at is not None and now - s.sent_at > 1.0:
                silent += 1
                s.sent_at = None
            if s.next_at is not None and s.sent_at is None and s.keys_left > 0 and now >= s.next_at:
                pool = TYPING if s.typing else MENU if s.menu else ANSWERING
                key = s.rng.choice(pool).encode()
                s.sent_at = time.monotonic()
                os.write(s.master, key)
                s.keys_left -= 1
                s.next_at = s.think(s.sent_at)
        due = [s.next_at for s in sessions if s.next_at is not None and s.keys_left > 0]
        timeout = max(0.0, min(due) - time.monotonic()) if due else 0.05
        for key, _ in sel.select(min(timeout, 0.05)):
            s = key.data
            arrived = time.monotonic()
            try:
                data = os.read(s.master, 65536)
            except BlockingIOError:
                continue
            except OSError:
                data = b""
            if not data:
                sel.unregister(s.master)
                s.keys_left, s.sent_at = 0, None
                lost += 1
                continue
            s.seen = s.seen[-64:] + data
            s.ready = s.ready or TITLE_END in s.seen
            if s.seen.rfind(SHOW) != s.seen.rfind(HIDE):
                s.typing = s.seen.rfind(SHOW) > s.seen.rfind(HIDE)
            if data.strip():
                s.menu = TITLE_END in s.seen
            if s.sent_at is not None:
                latencies.append((arrived - s.sent_at) * 1000.0)
                s.sent_at = None
    cpu_end = sum(schedstat(s.pid) for s in sessions)
    pss = sum(pss_kib(s.pid) for s in sessions)
    keys = KEYS * N
    for s in sessions:
        try:
            os.kill(s.pid, 15)
        except ProcessLookupError:
            pass
    for s in sessions:
        os.waitpid(s.pid, 0)
        os.close(s.master)
    cpu_us = (cpu_end - (cpu_start or 0)) / 1000.0 / max(keys, 1)
    print(
        f"| {N} | {keys} | {len(latencies)} | {silent} | {percentile(latencies, 50):.2f} | "
        f"{percentile(latencies, 99):.2f} | {max(latencies) if latencies else float('nan'):.2f} | "
        f"{cpu_us:.0f} | {cpu_us * keys / max(len(latencies), 1):.0f} | {pss / 1024:.1f} | "
        f"{pss / N:.0f} |"
        + (f" {lost} sessions ended early |" if lost else "")
    )


if __name__ == "__main__":
    main()
