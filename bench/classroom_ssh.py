#!/usr/bin/env python3
"""A classroom over the real path: N ssh sessions to a real sshd on 127.0.0.1, each logged in
as a student whose login runs the quiz through the classroom wrapper, each pressing a key about
every THINK seconds from its own random stream.

    classroom_ssh.py SSHD_PID N KEYS THINK SSH_ARG...

SSH_ARG... is the ssh command line of one session (`ssh -tt ... student@127.0.0.1`). The
sessions are started a few at a time (sshd refuses logins beyond MaxStartups at once), then
every one gets KEYS keys, as the students of classroom.py do. Reports one Markdown table row:
- latency: from a key written to the session's ssh until the last byte of the frame it drew
  (the last byte before the session has been quiet for QUIET seconds), over ssh's encryption,
  sshd and the quiz. Only keys whose frame arrived are samples: a key the screen does not take
  (a letter no menu entry has, a choice the question does not list, an answer already tried)
  draws nothing within a second and is counted apart, by the screen it was pressed on. A frame
  holding a BEL (a tone) includes the tone's own wait, so those are counted and given apart;
- processor time per key on the server side: sshd's processes of the sessions and the quizzes,
  every thread, over the keys;
- memory: PSS (smaps_rollup) of every process below the listening sshd once all keys are in,
  in all and per session: sshd's privileged and unprivileged process and the quiz of each.
"""
import os
import random
import selectors
import sys
import time

import pty_programs
from classroom import ANSWERING, MENU, SHOW, HIDE, TITLE_END, TYPING, percentile, pss_kib

SSHD = int(sys.argv[1])
N = int(sys.argv[2])
KEYS = int(sys.argv[3])
THINK = float(sys.argv[4])
SSH = sys.argv[5:]
# Longer than the wait after the longest single tone (5 ticks, 0.27 s) so a frame with a tone in
# it is not cut in two, and below the shortest think time (0.5 x THINK).
QUIET = 0.4
START_BATCH = 10  # sessions logging in at once, well inside MaxStartups
ENV = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")


class Session:
    def __init__(self, index):
        self.rng = random.Random(1000 + index)
        self.pid, self.master = pty_programs.spawn(SSH, "/", ENV)
        os.set_blocking(self.master, False)
        self.seen = b""
        self.ready = self.typing = self.menu = False
        self.keys_left = KEYS
        self.sent_at = None  # the key whose frame is coming
        self.pressed_on = None  # the screen that key was pressed on
        self.frame = b""  # what the screen drew for that key so far
        self.last_byte = None  # when the latest byte of that frame came
        self.next_at = None


def descendants(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [root]
    while todo:
        for c in children.get(todo.pop(), []):
            found.append(c)
            todo.append(c)
    return found


def server_cpu_ns():
    return sum(pty_programs.threads(p)[0] for p in descendants(SSHD))


def read_into(sel, s, now):
    try:
        data = os.read(s.master, 65536)
    except BlockingIOError:
        return
    except OSError:
        data = b""
    if not data:
        sel.unregister(s.master)
        s.keys_left, s.sent_at = 0, None
        s.lost = True
        return
    s.seen = s.seen[-64:] + data
    if not s.ready and TITLE_END in s.seen:
        s.ready = s.menu = True  # the title screen is the menu
    if s.seen.rfind(SHOW) != s.seen.rfind(HIDE):
        s.typing = s.seen.rfind(SHOW) > s.seen.rfind(HIDE)
    if s.sent_at is not None:
        s.last_byte = now
        s.frame += data


def frame_done(s):
    # Only cells that change are sent, so the menu's title is drawn again exactly when the menu
    # comes back; any other frame drawn for a key means the menu has been left. (Judging from
    # the bytes around a chunk, as before, kept the menu on after a quiz had started, so menu
    # letters went to questions and drew nothing.)
    s.menu = TITLE_END in s.frame
    s.sent_at = s.last_byte = None
    s.frame = b""


def main():
    sel = selectors.DefaultSelector()
    sessions = []
    started = time.monotonic()
    # Log in a batch at a time; each batch waits for its title screens.
    while len(sessions) < N:
        batch = [Session(i) for i in range(len(sessions), min(N, len(sessions) + START_BATCH))]
        for s in batch:
            s.lost = False
            sel.register(s.master, selectors.EVENT_READ, s)
        sessions += batch
        while not all(s.ready or s.lost for s in batch):
            if time.monotonic() - started > 60 + N:
                print("classroom_ssh: logins too slow", file=sys.stderr)
                break
            for key, _ in sel.select(0.05):
                read_into(sel, key.data, time.monotonic())
    login_seconds = time.monotonic() - started
    cpu_start = server_cpu_ns()
    now = time.monotonic()
    for s in sessions:
        s.next_at = now + THINK * s.rng.random()
    latencies, toned, silent = [], [], {"menu": 0, "line input": 0, "answering": 0}
    deadline = now + 60 + KEYS * THINK * 3
    while True:
        now = time.monotonic()
        if not [s for s in sessions if s.keys_left > 0 or s.sent_at is not None]:
            break
        if now > deadline:
            print("classroom_ssh: gave up waiting", file=sys.stderr)
            break
        for s in sessions:
            if s.sent_at is not None:
                if s.last_byte is None and now - s.sent_at > 1.0:
                    silent[s.pressed_on] += 1
                    s.sent_at = None
                elif s.last_byte is not None and now - s.last_byte > QUIET:
                    sample = (s.last_byte - s.sent_at) * 1000.0
                    (toned if b"\x07" in s.frame else latencies).append(sample)
                    frame_done(s)
            if s.sent_at is None and s.keys_left > 0 and now >= s.next_at:
                pool = TYPING if s.typing else MENU if s.menu else ANSWERING
                s.pressed_on = "line input" if s.typing else "menu" if s.menu else "answering"
                key = s.rng.choice(pool).encode()
                s.sent_at, s.last_byte, s.frame = time.monotonic(), None, b""
                os.write(s.master, key)
                s.keys_left -= 1
                s.next_at = s.sent_at + THINK * (0.5 + s.rng.random())
        for key, _ in sel.select(0.01):
            read_into(sel, key.data, time.monotonic())
    cpu_end = server_cpu_ns()
    server = descendants(SSHD)
    pss = sum(pss_kib(p) for p in server)
    lost = sum(1 for s in sessions if s.lost)
    for s in sessions:
        try:
            os.kill(s.pid, 15)
        except ProcessLookupError:
            pass
    for s in sessions:
        os.waitpid(s.pid, 0)
        os.close(s.master)
    keys = KEYS * N
    cpu_us = (cpu_end - cpu_start) / 1000.0 / max(keys, 1)
    print(
        f"| {N} | {login_seconds:.1f} | {keys} | {len(latencies)} | {len(toned)} | "
        f"{sum(silent.values())} ({silent['menu']} / {silent['line input']} / "
        f"{silent['answering']}) | "
        f"{percentile(latencies, 50):.2f} | {percentile(latencies, 99):.2f} | "
        f"{max(latencies) if latencies else float('nan'):.2f} | "
        f"{f'{percentile(toned, 50):.0f}' if toned else '-'} | {cpu_us:.0f} | "
        f"{len(server)} | {pss / 1024:.1f} | {pss / N:.0f} |"
        + (f" {lost} sessions ended early |" if lost else "")
    )


main()
