#!/usr/bin/env python3
"""The hidden text of the blank on a typed question's screen, from the question's record.

Reads the pane (plain text, 25 rows) on stdin; finds the question by its heading on row 3, the
passage rows inside the frame and the run of underscores on one of them. A page passage is laid
out again from its fields for every cutting width the question may have drawn, and must equal
the screen, blank aside, for one of them; a list must show each item once, in any order, led by
the blanks of one of the indent forms. The hidden text is then the laid-out bytes under the
blank, trailing blanks included. Prints the blank's row, column and length on the first line,
the question's type on the second and the hidden text on the third; exits 1 when the screen does
not fit the record.

    quiz_terminal_typed_blank.py path/to/question/file < pane
"""
import csv
import functools
import re
import sys

SHADE = "\u2593"
WIDTH = 78


def records(path):
    with open(path, newline="", encoding="cp437") as f:
        for items in csv.reader(f):
            if len(items) == 9:
                yield items


def lay_out(line, centre):
    pad = max(0, (WIDTH - len(line)) // 2) if centre else 0
    line = " " * pad + line + " " * (pad + 1)
    if len(line) < WIDTH:
        line += " " * WIDTH
    return line[:WIDTH]


def page_lines(fields, width):
    """The passage of a page question cut at the given width, re-broken and centred."""
    lines = []
    for field in fields:
        pieces = [field[:width]]
        if len(field) > width:
            pieces.append(field[width:2 * width])
        if len(field) > 2 * width:
            pieces.append(field[2 * width:3 * width])
        if len(field) > 3 * width:
            pieces.append(field[3 * width:])
        pieces[-1] += ".  "
        lines.extend(pieces)
    if lines and lines[-1] == " .  ":
        lines.pop()
    # A line longer than the width breaks at its last blank, ":" or "?" within 12 bytes of it;
    # the rest goes in front of the next line, and is lost after the last.
    for r, line in enumerate(lines):
        i = min(width, len(line))
        while True:
            if i >= 1 and line[i - 1] in " :?":
                if r + 1 < len(lines):
                    lines[r + 1] = line[i:] + lines[r + 1]
                lines[r] = line[:i]
                break
            i -= 1
            if i < 10 or i < width - 12:
                break
    return [lay_out(line, True) for line in lines]


def list_items(fields):
    items = []
    for field in fields:
        if field in ("", " "):
            continue
        # A slash in the first or last byte belongs to the item.
        start = 0
        for i in range(1, len(field) - 1):
            if field[i] == "/":
                items.append(field[start:i])
                start = i + 1
        items.append(field[start:])
    return items[:18]


class Misfit(Exception):
    """The screen does not fit the record."""


@functools.lru_cache(maxsize=None)
def page_layouts(fields):
    """Every passage a page question may draw, one for each cutting width."""
    return [page_lines(list(fields), width) for width in range(54, WIDTH + 1)]


def fit(kind, fields, passage):
    """Where the blank is on the passage rows (78 bytes each) and what it hides.

    Returns the blank's line index, its match and the set of texts it may hide; raises Misfit
    when the rows are not a passage of the record with one blank.
    """
    blank_rows = [i for i, text in enumerate(passage) if "_" in text]
    if len(blank_rows) != 1:
        raise Misfit(f"{len(blank_rows)} passage rows hold underscores")
    index = blank_rows[0]
    run = re.search("_+", passage[index])

    def hidden(laid):
        """The bytes under the blank when the laid-out lines are the screen's, blank aside."""
        if len(laid) != len(passage):
            return None
        for i, (want, got) in enumerate(zip(laid, passage)):
            if i != index and want != got:
                return None
        want, got = laid[index], passage[index]
        if want[: run.start()] != got[: run.start()] or want[run.end():] != got[run.end():]:
            return None
        return want[run.start(): run.end()]

    if kind == "PAGE":
        found = {text for laid in page_layouts(tuple(fields))
                 if (text := hidden(laid)) is not None}
    else:
        items = list_items(fields)
        leads = [len(text) - len(text.lstrip(" ")) for text in passage]
        found = set()
        for item in items:
            line = lay_out(" " * leads[index] + item, False)
            if (text := hidden(passage[:index] + [line] + passage[index + 1:])) is not None:
                found.add(text)
        if len(found) == 1:
            lines = [text.strip() for text in passage]
            lines[index] = passage[index].replace(run.group(), next(iter(found)), 1).strip()
            if sorted(lines) != sorted(items):
                raise Misfit(f"the list lines {lines} are not the items {items}")
            centred = all(lead == (WIDTH - len(line)) // 2 for lead, line in zip(leads, lines))
            level = len(set(leads)) == 1 and 1 <= leads[0] <= 10
            steps = 1 <= leads[0] <= 10 and leads == list(range(leads[0], leads[0] + len(leads)))
            if not (centred or level or steps):
                raise Misfit(f"list lines led by {leads} blanks")
    return index, run, found


def blank_runs(line):
    """Every (column, k) where the quiz's blank search may cut a blank in a laid-out line."""
    out = set()
    for column in range(2, 71):
        if line[column - 1] not in " /.?," or line[column] == " ":
            continue
        for k in range(5, 15):  # the drawn k (4 to 13) grows by one before its first look
            while k <= 75 and column + k <= WIDTH and line[column + k - 1] not in "?! .,":
                k += 1
            if k <= 75 and column + k <= WIDTH:
                out.add((column, k))
    return out


def screens(kind, fields):
    """Every passage, blank cut in, that the quiz may draw for the record."""
    if kind == "PAGE":
        passages = {tuple(laid) for laid in page_layouts(tuple(fields))}
        forms = [(list(p), i) for p in passages for i in range(len(p))]
    else:
        items = list_items(fields)
        forms = []
        for i in range(len(items)):
            for j in range(len(items)):
                order = list(items)
                order[i], order[j] = order[j], order[i]
                forms.append(([lay_out(item, True) for item in order], i))
                for lead in range(1, 11):
                    forms.append(([lay_out(" " * lead + item, False) for item in order], i))
                    forms.append(([lay_out(" " * (lead + r) + item, False)
                                   for r, item in enumerate(order)], i))
    for passage, i in forms:
        for column, k in blank_runs(passage[i]):
            line = passage[i]
            yield passage[:i] + [line[:column] + "_" * (k - 1) + line[column + k - 1:]] + \
                passage[i + 1:]


def check_bank(path):
    """Every screen the quiz may draw for a question of the file fits its record in one way."""
    faults = 0
    for record in records(path):
        kind, fields = record[0], record[2:8]
        if kind not in ("PAGE", "LIST"):
            continue
        for passage in screens(kind, fields):
            try:
                _, _, found = fit(kind, fields, passage)
                fault = f"fits in {len(found)} ways: {sorted(found)}" if len(found) != 1 else ""
            except Misfit as e:
                fault = str(e)
            if fault:
                faults += 1
                if faults <= 5:
                    print(f"{record[1]!r}: a screen {fault}")
                    print("\n".join(passage))
    if faults:
        sys.exit(f"{faults} screens of {path} do not tell their blank's text")


def main():
    if sys.argv[1] == "--check":
        check_bank(sys.argv[2])
        return
    rows = sys.stdin.buffer.read().decode("utf-8").split("\n")
    heading = rows[2].strip(SHADE).strip()
    record = next((r for r in records(sys.argv[1]) if r[1] == heading), None)
    if record is None:
        sys.exit(f"no question with the heading {heading!r}")
    kind, fields = record[0], record[2:8]

    # The passage rows: between the shade columns, below the heading's frame.
    passage = []
    for row in rows[4:]:
        if not row.startswith(SHADE) or row == SHADE * 80:
            break
        passage.append(row[1:79])
    try:
        index, run, found = fit(kind, fields, passage)
    except Misfit as e:
        sys.exit(str(e))
    if len(found) != 1:
        sys.exit(f"the screen fits the record in {len(found)} ways")
    print(index + 5, run.start() + 2, run.end() - run.start())
    print(kind)
    print(next(iter(found)))


if __name__ == "__main__":
    main()
