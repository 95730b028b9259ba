#!/usr/bin/env python3
"""The questions a bank stands for, for comparing a bank before and after a shuffle run.

Usage: shuffle_terminal_records.py FOLDER

Reads TALVO.LST and every question file it names, item by item, and prints one line per kept
question (not marked for removal, not an empty slot, trailing periods of the choices removed),
sorted, so that two banks holding the same questions print the same lines whatever their order
and file layout. Exit status 1, with a message on stderr, when the index names a file that is
not there or a file ends inside a record.

Written apart from the programs' own reader on purpose: a fault shared by the shuffler's writer
and the reader it is tested with would otherwise go unseen.
"""

import os
import sys

BANK = "TALVO"
EMPTY_TEXTS = {b"NO QUESTION", b"no question", b"No question"}


class Items:
    def __init__(self, data):
        cut = data.find(b"\x1a")  # byte 26 ends a file
        if cut >= 0:
            data = data[:cut]
        self.d = data.replace(b"\x00", b"")
        self.pos = 0

    def at_end(self):
        return self.pos >= len(self.d)

    def read(self):
        d = self.d
        while self.pos < len(d) and d[self.pos] in b" \t\n":
            self.pos += 1
        if self.pos >= len(d):
            raise ValueError("ends inside a record")
        if d[self.pos] == ord('"'):
            end = d.find(b'"', self.pos + 1)
            if end < 0:
                end = len(d)
            item = d[self.pos + 1:end]
            self.pos = end + 1
            while self.pos < len(d) and d[self.pos] == ord(" "):
                self.pos += 1
            if d[self.pos:self.pos + 1] == b",":
                self.pos += 1
            elif d[self.pos:self.pos + 1] == b"\r":
                self.pos += 2 if d[self.pos + 1:self.pos + 2] == b"\n" else 1
            return item
        start = self.pos
        while self.pos < len(d) and d[self.pos] not in b",\r":
            self.pos += 1
        item = d[start:self.pos].replace(b"\n", b"").rstrip(b" ")
        if d[self.pos:self.pos + 2] == b"\r\n":
            self.pos += 2
        elif self.pos < len(d):
            self.pos += 1
        return item


def file_records(data):
    """Up to ten records, stopping at the end marker."""
    items = Items(data)
    out = []
    for _ in range(10):
        if items.at_end():
            break
        kind = items.read()
        if items.at_end():
            break
        out.append([kind] + [items.read() for _ in range(8)])
    return out


def kept(record):
    kind, text = record[0], record[1]
    if kind.startswith(b"*") or text in EMPTY_TEXTS:
        return None
    return [kind, text] + [c.rstrip(b".") for c in record[2:8]] + [record[8]]


def main(folder):
    with open(os.path.join(folder, BANK + ".LST"), "rb") as f:
        index = f.read()
    topics = int(index[60:63].strip() or b"0")
    lines = []
    for k in range(1, topics + 1):
        rec = index[64 * k:64 * k + 64]
        count_field = rec[63:64]
        count = 10 if count_field == b"0" else int(count_field)
        for p in range(1, count + 1):
            name = "%sQ%d.%d" % (BANK, k, p)
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                sys.exit("the index names %s, which is not there" % name)
            with open(path, "rb") as f:
                try:
                    records = file_records(f.read())
                except ValueError as e:
                    sys.exit("%s %s" % (name, e))
            for r in records:
                q = kept(r)
                if q is not None:
                    lines.append("topic %d: %r" % (k, q))
    lines.sort()
    sys.stdout.write("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main(sys.argv[1])
