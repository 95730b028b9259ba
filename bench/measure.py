#!/usr/bin/env python3
"""Measures the programs on a pseudo-terminal of 80x25 and prints a Markdown table.

    measure.py QUIZ TERMINAL_DEMO MINIMAL_NCURSES SPAWN_PEAK FIXTURE_BANK SAMPLE_BANK

Everything the program writes reaches the pty master unchanged (the frames hold no line
feeds), so the bytes counted there are the bytes written to the terminal. Processor time is
read from /proc/PID/task/*/schedstat (nanoseconds), every thread of the process together.
"""
import fcntl
import os
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

import pty_programs

QUIZ, DEMO, MINIMAL, SPAWN_PEAK, FIXTURE_BANK, SAMPLE_BANK = map(os.path.abspath, sys.argv[1:7])
ENV = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="dummy")
MENU_END = b"Physical Biochemistry"


class Pty:
    """One program on its own pseudo-terminal."""

    def __init__(self, argv, cwd, rows=25, columns=80):
        self.started = time.perf_counter()
        self.pid, self.master = pty_programs.spawn(argv, cwd, ENV, rows, columns)
        self.seen = b""
        self.ended = False

    def read(self, timeout):
        """Bytes that come within `timeout` seconds; b"" on none, None once the program ended."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        try:
            data = os.read(self.master, 65536)
        except OSError:
            data = b""
        if not data:
            self.ended = True
            return None
        self.seen += data
        return data

    def until(self, marker, timeout=10.0):
        """Reads until `marker` has been seen; the time it was seen (perf_counter)."""
        deadline = time.perf_counter() + timeout
        while marker not in self.seen:
            if time.perf_counter() > deadline or self.read(0.5) is None:
                raise RuntimeError("never saw %r" % marker)
        return time.perf_counter()

    def quiet(self, gap=0.15):
        """Reads until nothing comes for `gap` seconds; the number of bytes read."""
        count = 0
        while True:
            data = self.read(gap)
            if not data:
                return count
            count += len(data)

    def send(self, data):
        os.write(self.master, data)

    def resize(self, rows, columns):
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))

    def cpu_ns(self):
        return self.threads()[0]

    def resident_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def threads(self):
        """Every thread of the process together: (processor ns, times scheduled, threads)."""
        return pty_programs.threads(self.pid)

    def finish(self, keys=b""):
        """Sends the ending keys, drains the output, and gives (status, peak memory in KiB)."""
        for k in keys:
            self.send(bytes([k]))
            time.sleep(0.1)  # past the ESC wait, so each byte is a key of its own
        while not self.ended:
            self.read(1.0)
        _, status, usage = os.wait4(self.pid, 0)
        self.exited = time.perf_counter()
        os.close(self.master)
        return status, usage.ru_maxrss


def bank_of_250_files(folder):
    """25 topics of 10 question files each, every file a copy of a sample bank file."""
    sample = open(os.path.join(SAMPLE_BANK, "TALVOQ1.1"), "rb").read()

    def record(title, number, count):
        return (title.ljust(60)[:60] + number.ljust(3)[:3] + count.ljust(1)[:1]).encode()

    index = record("Generated bank of 250 question files", "25", "")
    for topic in range(1, 26):
        index += record("Topic %d" % topic, str(topic), "0")  # "0": ten files
        for part in range(1, 11):
            with open(os.path.join(folder, "TALVOQ%d.%d" % (topic, part)), "wb") as f:
                f.write(sample)
    with open(os.path.join(folder, "TALVO.LST"), "wb") as f:
        f.write(index)


def copy_bank(source, folder):
    for name in os.listdir(source):
        if name.startswith("TALVO"):
            shutil.copy(os.path.join(source, name), folder)


rows = []


def row(what, value, goal=""):
    rows.append((what, value, goal))


def key_wait_cpu(folder):
    """Ten seconds of a key wait, every thread counted: at the menu before any tone, and in a
    question after the tones that Ctrl+S plays (sound on), once they have played out."""

    def wait(p, what, keys_before_wait=b""):
        if keys_before_wait:
            p.send(keys_before_wait)
            time.sleep(1.5)  # the tones (0.55 s) and whatever follows them
        p.quiet()
        cpu, runs, _ = p.threads()
        time.sleep(10)
        cpu_after, runs_after, count = p.threads()
        used = cpu_after - cpu
        row("CPU use waiting for a key %s, over 10 s, all threads" % what,
            "%.4f %% of a core (%d us, scheduled %d times, %d thread%s, resident %.1f MiB)"
            % (used / 1e8, used // 1000, runs_after - runs, count, "" if count == 1 else "s",
               p.resident_kib() / 1024),
            "< 0.5 %")

    p = Pty([QUIZ], folder)
    p.until(MENU_END)
    wait(p, "at the menu")
    p.finish(b"\x1bx")
    p = Pty([QUIZ], folder)
    p.until(MENU_END)
    p.send(b"a")  # a true/false question waits for T or F
    p.until(b"Question")
    wait(p, "in a question after three tones", b"\x13")
    _, peak = p.finish(b"\x1b\x1bx")
    row("Peak memory of that run (maximum resident set)", "%.1f MiB" % (peak / 1024))


def frame_bytes():
    p = Pty([DEMO], ".")
    p.until(b"Press keys")
    first = len(p.seen) + p.quiet()
    p.send(b"w")
    p.quiet()
    p.send(b"w")  # "key 1" becomes "key 2": one cell
    one = p.quiet()
    p.resize(25, 81)
    full = p.quiet()
    p.resize(25, 80)
    p.quiet()
    p.finish(b"qq")
    row("Bytes written for a one-cell change", "%d" % one)
    row("Bytes written for a full redraw (after a resize: clear, then every cell that is not blank)",
        "%d" % full)
    row("Bytes written for the first frame (alternate screen, clear, every cell that is not blank)",
        "%d" % first)


def typed_key_cost(folder, presses=200):
    p = Pty([QUIZ], folder)
    p.until(MENU_END)
    p.quiet()
    p.send(b"f")  # a multiple-choice question: its typed first attempt is line input
    p.until(b">-<")
    p.quiet()
    before = p.cpu_ns()
    written = 0
    for _ in range(presses):
        p.send(b"a")
        written += p.quiet(0.02)
    used = p.cpu_ns() - before
    p.finish(b"\r\x1b\x1bx")
    row("CPU time per typed key in a question (echo of one cell)",
        "%.1f us" % (used / presses / 1e3), "< 1 ms")
    row("Bytes written per typed key", "%.1f" % (written / presses), "no full redraw")


def answer_key_cost(folder):
    p = Pty([QUIZ], folder)
    p.until(MENU_END)
    p.quiet()
    p.seen = b""
    p.send(b"a")  # a subject quiz of ten true/false questions
    p.until(b"Question")
    p.quiet()
    p.seen = b""
    before = p.cpu_ns()
    presses = written = 0
    # Only changed cells are sent, so the menu is known by a word, not by a whole line.
    while b"Biochemistry" not in p.seen and presses < 100:
        p.send(b"t")
        presses += 1
        written += p.quiet(0.05)
    used = p.cpu_ns() - before
    p.finish(b"\x1bx")
    row("CPU time per answer key in a true/false quiz (the question closes, the next is drawn)",
        "%.1f us (%d keys)" % (used / presses / 1e3, presses), "< 1 ms")
    row("Bytes written per answer key", "%.0f" % (written / presses))


def start_up(folder, runs=15):
    """Both programs are started through spawn_peak, for their own peak memory."""
    peak_file = os.path.join(folder, "..", "peak")
    ENV["PEAK_FILE"] = peak_file

    def peak():
        with open(peak_file) as f:
            return int(f.read())

    quiz_times, quiz_memory, minimal_times, minimal_memory = [], [], [], []
    for _ in range(runs):
        p = Pty([SPAWN_PEAK, QUIZ], folder)
        quiz_times.append(p.until(MENU_END) - p.started)
        p.finish(b"\x1bx")
        quiz_memory.append(peak())
        m = Pty([SPAWN_PEAK, MINIMAL], folder)
        m.finish()
        minimal_times.append(m.exited - m.started)
        minimal_memory.append(peak())
    qt, mt = statistics.median(quiz_times), statistics.median(minimal_times)
    qm, mm = statistics.median(quiz_memory), statistics.median(minimal_memory)
    row("Start-up to the title screen, bank of 250 question files (median of %d)" % runs,
        "%.1f ms (%.2fx a minimal ncurses program: %.1f ms)" % (qt * 1e3, qt / mt, mt * 1e3),
        "< 30 ms")
    row("Peak memory (maximum resident set)",
        "%.1f MiB (%.2fx a minimal ncurses program: %.1f MiB)" % (qm / 1024, qm / mm, mm / 1024),
        "< 10 MB")


def main():
    with tempfile.TemporaryDirectory() as tmp:
        fixture = os.path.join(tmp, "fixture")
        large = os.path.join(tmp, "large")
        os.mkdir(fixture)
        os.mkdir(large)
        copy_bank(FIXTURE_BANK, fixture)
        bank_of_250_files(large)
        key_wait_cpu(fixture)
        frame_bytes()
        typed_key_cost(fixture)
        answer_key_cost(fixture)
        start_up(large)
    print("| Measure | Result | Goal |")
    print("|---|---|---|")
    for what, value, goal in rows:
        print("| %s | %s | %s |" % (what, value, goal))


main()
