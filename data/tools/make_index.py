#!/usr/bin/env python3
"""Build the subject index TALVO.LST from a plain list of topics.

Usage:  make_index.py [LIST [INDEX]]

LIST defaults to topics.txt beside this script, INDEX to ../TALVO.LST.
Each non-blank line of LIST that does not start with '#' holds the number
of question files of a topic (1 to 10), one or more blanks, and the title
(at most 60 bytes).  The topics are numbered 1, 2, ... in the order of the
lines.

The index is a file of 64-byte records with no separators: record 1 is the
header (title field, number field = topic count, file count field blank),
record k + 1 describes topic k.  Each record holds a 60-byte title field,
a 3-byte number field and a 1-byte file count field, every field
left-aligned and padded with blanks; ten files are stored as "0".

The script warns about question files TALVOQ<t>.<p> that the index names
but that do not exist beside the index.  Standard library only.
"""

import os
import sys

BANK = "TALVO"
HEADER_TITLE = "TALVO biochemistry question bank - subject index"


def field(text, width):
    data = text.encode("ascii")
    if len(data) > width:
        raise ValueError(f"{text!r} is longer than {width} bytes")
    return data.ljust(width, b" ")


def record(title, number, count):
    return field(title, 60) + field(str(number), 3) + field(count, 1)


def read_list(path):
    topics = []
    with open(path, encoding="ascii") as f:
        for lineno, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            count, _, title = line.partition(" ")
            title = title.strip()
            if not count.isdigit() or not 1 <= int(count) <= 10 or not title:
                sys.exit(f"{path}:{lineno}: expected a file count 1 to 10 and a title")
            topics.append((title, int(count)))
    if not topics:
        sys.exit(f"{path}: no topics")
    return topics


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[0] if argv else os.path.join(here, "topics.txt")
    dst = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(here), BANK + ".LST")
    topics = read_list(src)
    out = bytearray(record(HEADER_TITLE, len(topics), " "))
    for k, (title, count) in enumerate(topics, 1):
        out += record(title, k, "0" if count == 10 else str(count))
    assert len(out) == 64 * (len(topics) + 1)
    with open(dst, "wb") as f:
        f.write(out)
    bank_dir = os.path.dirname(os.path.abspath(dst))
    for k, (title, count) in enumerate(topics, 1):
        for p in range(1, count + 1):
            name = f"{BANK}Q{k}.{p}"
            if not os.path.exists(os.path.join(bank_dir, name)):
                print(f"make_index: warning: {name} ({title}) does not exist yet", file=sys.stderr)
    print(f"wrote {dst}: {len(topics)} topics, {len(out)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
