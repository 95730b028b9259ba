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

try:  # a terminal emulator of its own, to check that what each program sent shows the screen
    import pyte
except ImportError:
    pyte = None

if pyte:
    class Screen(pyte.Screen):
        """pyte's screen with the scrolls by n rows (SU, SD) that xterm has and pyte lacks."""

        def _scroll(self, count, up):
            top, bottom = self.margins or pyte.screens.Margins(0, self.lines - 1)
            x, y = self.cursor.x, self.cursor.y
            self.cursor.y = bottom if up else top
            for _ in range(max(count or 1, 1)):
                self.index() if up else self.reverse_index()
            self.cursor.x, self.cursor.y = x, y

        def scroll_up(self, count=1, *args, **kwargs):
            self._scroll(count, True)

        def scroll_down(self, count=1, *args, **kwargs):
            self._scroll(count, False)

    class Stream(pyte.ByteStream):
        csi = dict(pyte.ByteStream.csi, S="scroll_up", T="scroll_down")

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


CP437 = bytes(range(256)).decode("cp437")
# Code page 437's control range as the console shows it (the faces, arrows and so on).
CP437 = ("\u0020\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640"
         "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193"
         "\u2192\u2190\u221f\u2194\u25b2\u25bc") + CP437[32:127] + "\u2302" + CP437[128:]


def screens():
    """The screens each program is to show, in the order it shows them: (before, after) of each
    pair, every screen as 25 rows of text."""
    size = 25 * 80 * 3
    out = []
    with open(PAIRS, "rb") as f:
        data = f.read()
    at = 0
    while at < len(data):
        at = data.index(b"\n", at) + 1
        for _ in range(2):
            cells = data[at:at + size]
            rows = []
            for r in range(25):
                row = ""
                for c in range(80):
                    glyph, fg, bg = cells[(r * 80 + c) * 3:(r * 80 + c) * 3 + 3]
                    hidden = (fg & 15) == (bg & 7)
                    row += " " if hidden or glyph in (0, 32) else CP437[glyph]
                rows.append(row)
            out.append(rows)
            at += size
    return out


def wrong_rows(screen, rows):
    """Rows of the emulated terminal that differ from the intended ones."""
    shown = ["".join(screen.buffer[r][c].data for c in range(80)) for r in range(25)]
    return [r for r in range(25) if shown[r].rstrip() != rows[r].rstrip()]


def frame_bytes(program, wrong=None):
    """Bytes of every second frame (the pair's second screen), in pair order. With `wrong` (a
    list), every frame is also played on an emulated terminal and compared with the screen it
    should show; the frames that do not show it are added to the list."""
    intended = screens() if wrong is not None and pyte else None
    if intended is not None:
        emulated = Screen(80, 25)
        stream = Stream(emulated)
    frame = 0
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
            if intended is not None:
                stream.feed(chunk)
        if intended is not None and frame < len(intended):
            bad = wrong_rows(emulated, intended[frame])
            if bad:
                wrong.append((frame // 2, bad))
        frame += 1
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
    ours_wrong, curses_wrong = [], []
    columns = [("ours", frame_bytes(OURS, ours_wrong)),
               ("curses", frame_bytes(CURSES, curses_wrong))]
    if pyte:
        frames = 2 * len(names)
        print("Screens checked on an emulated terminal (pyte): ours %d of %d frames right, curses %d of %d"
              % (frames - len(ours_wrong), frames, frames - len(curses_wrong), frames))
        for name, wrong in (("ours", ours_wrong), ("curses", curses_wrong)):
            for pair, rows in wrong[:5]:
                print("  %s: pair %d (%s) rows %s differ" % (name, pair, names[pair],
                                                             [r + 1 for r in rows]))
        print()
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
