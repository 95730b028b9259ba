#!/usr/bin/env python3
"""The byte benchmark: the same screen pairs drawn by our console and by a curses program.

    bytes.py PAIRS_FILE REPLAY_OURS REPLAY_CURSES [REPLAY_BASELINE]

Each program runs on its own 80x25 pseudo-terminal (TERM=xterm-256color, or BENCH_TERM) and,
after every frame, writes a line on standard error (a pipe) and waits for a key. The bytes that
reach the pty master between a key and that line are the frame's bytes. Prints a Markdown table with the
bytes per kind of change and the ratio to curses; a baseline build of replay_ours (an older
console) adds its column.
"""
import collections
import os
import select
import sys

import pty_programs

PAIRS, OURS, CURSES = sys.argv[1:4]
BASELINE = sys.argv[4] if len(sys.argv) > 4 else None
ENV = dict(os.environ, TERM=os.environ.get("BENCH_TERM", "xterm-256color"), LC_ALL="C.UTF-8",
           SDL_AUDIODRIVER="dummy")
QUIET = 0.05  # seconds without output that end a frame once its line has come


def kinds():
    size = 2 * 25 * 80 * 3
    out = []
    with open(PAIRS, "rb") as f:
        data = f.read()
    at = 0
    while at < len(data):
        end = data.index(b"\n", at)
        out.append(data[at:end].decode())
        at = end + 1 + size
    return out


def frame_bytes(program):
    """Bytes of every second frame (the pair's second screen), in pair order."""
    marks_r, marks_w = os.pipe()
    pid, master = pty_programs.spawn([program, PAIRS], os.getcwd(), ENV, stderr=marks_w)
    os.close(marks_w)
    marks = os.fdopen(marks_r, "rb", buffering=0)
    counts = []
    while True:
        mark = marks.readline()
        if not mark:
            break
        got = 0
        while True:
            ready, _, _ = select.select([master], [], [], QUIET)
            if not ready:
                break
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            got += len(chunk)
        if mark.startswith(b"a"):
            counts.append(got)
        os.write(master, b"x")
    while True:  # the program's last screen and ending
        ready, _, _ = select.select([master], [], [], QUIET)
        if not ready:
            break
        try:
            if not os.read(master, 65536):
                break
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(master)
    return counts


def ratio(a, b):
    return a / b if b else (0.0 if a == 0 else float("inf"))


def main():
    names = kinds()
    columns = [("ours", frame_bytes(OURS)), ("curses", frame_bytes(CURSES))]
    if BASELINE:
        columns.insert(0, ("before", frame_bytes(BASELINE)))
    table = collections.OrderedDict()
    for i, kind in enumerate(names):
        row = table.setdefault(kind, {name: [] for name, _ in columns})
        for name, counts in columns:
            row[name].append(counts[i])
    head = "| change | pairs |" + "".join(f" {n} (bytes) |" for n, _ in columns)
    head += " ours / curses | worst pair ours / curses |"
    if BASELINE:
        head += " ours / before | worst pair ours / before |"
    print(head)
    print("|" + "---|" * (head.count("|") - 1))
    for kind, row in table.items():
        ours, curses = row["ours"], row["curses"]
        cells = []
        for name, _ in columns:
            v = row[name]
            cells.append(f"{min(v)}-{max(v)} (sum {sum(v)})" if min(v) != max(v) else f"{v[0]}")
        worst = max(ratio(o, c) for o, c in zip(ours, curses))
        line = f"| {kind} | {len(ours)} | " + " | ".join(cells)
        line += f" | {sum(ours) / sum(curses):.2f} | {worst:.2f} |"
        if BASELINE:
            before = row["before"]
            line += f" {sum(ours) / sum(before):.2f} | {max(ratio(o, b) for o, b in zip(ours, before)):.2f} |"
        print(line)


main()
