#!/usr/bin/env python3
"""Self-check of the TALVO question bank.

Usage:  check_bank.py [BANK_DIR] [-v] [--blanks]

Reads TALVO.LST and every question file it names with the same item rules
that quiz and shuffle use, checks every record, and prints the number of
questions per topic and per kind.  Exit status 0 when no error was found,
1 when there were errors, 2 when the index cannot be read at all.

  -v        also list every question (file, slot, kind, first words)
  --blanks  for PAGE and LIST questions, show how often the fill-in blank
            lands on a run that starts or ends with a small function word

Standard library only.
"""

import os
import re
import sys
from collections import Counter, defaultdict

BANK = "TALVO"
LABEL_RE = re.compile(r"^[A-Z]:" + BANK + r"Q[1-9][0-9]?\.[1-9]: ")
MC_RE = re.compile(r"^mc [2-6](ON)?$")
STOPWORDS = {
    "a", "an", "the", "of", "in", "on", "at", "to", "by", "is", "are", "was",
    "be", "and", "or", "as", "it", "its", "for", "with", "from", "that",
    "this", "into", "than", "so", "but", "not", "one", "two", "each", "which",
}


class BankError(Exception):
    pass


# ---------------------------------------------------------------- reading

class ItemReader:
    """The string-item rules of the bank files.

    * blanks, tabs and line feeds before an item are skipped;
    * byte 0 is dropped wherever it occurs; byte 26 ends the file;
    * a quoted item runs to the next double quote (commas and line ends
      included); after it blanks are skipped and one comma, or a carriage
      return with the line feed after it, is consumed;
    * an unquoted item runs to the next comma or carriage return (or the end
      of the file); line feeds inside it are dropped; the comma or the
      carriage return (with a following line feed) is consumed; trailing
      blanks are removed.
    """

    def __init__(self, data):
        cut = data.find(b"\x1a")
        if cut >= 0:
            data = data[:cut]
        self.data = data.replace(b"\x00", b"")
        self.pos = 0

    def at_end(self):
        return self.pos >= len(self.data)

    def read(self):
        d = self.data
        while self.pos < len(d) and d[self.pos] in (32, 9, 10):
            self.pos += 1
        if self.pos >= len(d):
            raise BankError("read past the end of the file")
        if d[self.pos] == 34:
            end = d.find(b'"', self.pos + 1)
            if end < 0:
                raise BankError("quoted item without its closing quote")
            item = d[self.pos + 1:end]
            self.pos = end + 1
            while self.pos < len(d) and d[self.pos] == 32:
                self.pos += 1
            if self.pos < len(d) and d[self.pos] == 44:
                self.pos += 1
            elif self.pos < len(d) and d[self.pos] == 13:
                self.pos += 1
                if self.pos < len(d) and d[self.pos] == 10:
                    self.pos += 1
            return item, True
        out = bytearray()
        while self.pos < len(d) and d[self.pos] not in (44, 13):
            if d[self.pos] != 10:
                out.append(d[self.pos])
            self.pos += 1
        if self.pos < len(d):
            if d[self.pos] == 13 and self.pos + 1 < len(d) and d[self.pos + 1] == 10:
                self.pos += 2
            else:
                self.pos += 1
        return bytes(out).rstrip(b" "), False


def number_value(text):
    """Leading number of a text, blanks skipped, 0 when there is none."""
    t = text.replace(" ", "").replace("\t", "")
    m = re.match(r"[+-]?(\d+\.?\d*|\.\d+)([EeDd][+-]?\d+)?", t)
    if not m:
        return 0.0
    return float(m.group(0).replace("D", "E").replace("d", "e"))


# ---------------------------------------------------------------- helpers

def pick_list(text):
    """Alternatives of a comma-terminated list (text after the last comma is never used)."""
    parts = text.split(",")
    return parts[:-1] if len(parts) > 1 else [text]


def hash_values(true_value):
    """Every wrong number that a '#' false list can give for this true filler."""
    v = number_value(true_value)
    out = set()
    for f in list(range(1, 8)) + list(range(13, 21)):
        w = float(int((v * f / 10) // 1))
        if w == 1:
            w = 0.8
        out.add(w)
    return out


def hash_text(v):
    """How a '#' number is shown: number_text without its sign byte."""
    return ".8" if v == 0.8 else str(int(v))


def list_items(fields):
    """Items of a LIST question: split at every '/' not in the first or last byte."""
    items = []
    for f in fields:
        if f == "" or f == " ":
            continue
        start = 0
        for i in range(1, len(f) - 1):
            if f[i] == "/":
                items.append(f[start:i])
                start = i + 1
        items.append(f[start:])
    return items


def page_lines(fields, width):
    """Passage lines of a PAGE question for one line width (before centring)."""
    lines = []
    for f in fields:
        n = len(f)
        chunk = [f[:width]]
        if n > width:
            chunk.append(f[width:2 * width])
        if n > 2 * width:
            chunk.append(f[2 * width:3 * width])
            if n > 3 * width:
                chunk.append(f[3 * width:])
        chunk[-1] += ".  "
        lines.extend(chunk)
    if lines and lines[-1] == " .  ":
        lines.pop()
    count = len(lines)
    lines.append("")          # where text moved past the last counted line goes
    for r in range(count):
        line = lines[r]
        i = min(width, len(line))
        while True:
            if i >= 1 and line[i - 1] in " :?":
                lines[r + 1] = line[i:] + lines[r + 1]
                lines[r] = line[:i]
                break
            i -= 1
            if i < 10 or i < width - 12:
                break
    lost = lines[count]
    return lines[:count], lost


def layout(line, centred=True):
    pad = (78 - len(line)) // 2 if centred else 0
    if pad < 1:
        pad = 0
    s = " " * pad + line + " " * (pad + 1)
    if len(s) < 78:
        s += " " * 78
    return s[:78], len(" " * pad + line) > 78


def blank_runs(line):
    """Every answer run that the blank search can cut out of one laid-out line,
    with its weight (k is drawn from 4 to 13, start column from 2 to 51 and up)."""
    runs = Counter()
    for col in range(2, 71):
        if col > len(line):
            break
        if line[col - 1] not in " /.?," or col >= len(line) or line[col] == " ":
            continue
        for k0 in range(4, 14):
            k = k0
            while True:
                k += 1
                if k > 75:
                    k = None
                    break
                p = col + k
                if p > len(line):
                    k = None
                    break
                if line[p - 1] in "?! .,":
                    break
            if k is None:
                continue
            runs[line[col:col + k - 1]] += 1
    return runs


def wrapped_rows(text, indent=0):
    """Rows that print_wrapped needs for a text."""
    width = 78 - indent
    rows = 1
    t = text
    while len(t) >= width:
        k = width
        while k > 0 and t[k - 1] != " ":
            k -= 1
        if k == 0:
            k = width
        t = t[k:]
        rows += 1
    return rows


# ---------------------------------------------------------------- checking

class Checker:
    def __init__(self, bank_dir, verbose=False, blanks=False):
        self.dir = bank_dir
        self.verbose = verbose
        self.blanks = blanks
        self.errors = []
        self.warnings = []
        self.kinds = defaultdict(Counter)      # topic title -> kind -> count
        self.features = defaultdict(Counter)   # topic title -> feature -> count
        self.questions = defaultdict(int)
        self.files = defaultdict(int)
        self.layouts = Counter()
        self.last_fillers = {""}   # true fillers a '!#' choice may be built from
        self.hash_choices = []     # (where, offered choices, answer) of questions with '!#'

    def err(self, where, msg):
        self.errors.append(f"{where}: {msg}")

    def warn(self, where, msg):
        self.warnings.append(f"{where}: {msg}")

    # -- index
    def read_index(self):
        path = os.path.join(self.dir, BANK + ".LST")
        try:
            data = open(path, "rb").read()
        except OSError as e:
            raise BankError(f"cannot read {path}: {e}")
        if len(data) % 64:
            self.err(BANK + ".LST", f"size {len(data)} is not a multiple of 64")
        recs = [data[i:i + 64] for i in range(0, len(data), 64)]
        if not recs:
            raise BankError("the index is empty")
        head = recs[0].decode("latin-1")
        n = int(number_value(head[60:63]))
        if head[60:63] != str(n).ljust(3):
            self.err(BANK + ".LST", f"header number field {head[60:63]!r} is not left-aligned digits")
        if len(recs) != n + 1:
            self.err(BANK + ".LST", f"{len(recs)} records for {n} topics (expected {n + 1})")
        if b"\r" in data or b"\n" in data:
            self.err(BANK + ".LST", "holds line-end bytes")
        topics = []
        for k in range(1, n + 1):
            if k >= len(recs):
                break
            r = recs[k].decode("latin-1")
            title, num, cnt = r[:60].rstrip(" "), r[60:63], r[63]
            if num != str(k).ljust(3):
                self.err(BANK + ".LST", f"record {k + 1}: number field {num!r}, expected {str(k).ljust(3)!r}")
            if cnt not in "0123456789":
                self.err(BANK + ".LST", f"record {k + 1}: file count {cnt!r} is not a digit")
                continue
            files = 10 if cnt == "0" else int(cnt)
            if cnt == "0":
                self.warn(BANK + ".LST", f"topic {k} has ten files; shuffle cannot name a tenth file")
            topics.append((k, title, files))
        return topics

    # -- files
    def check_file(self, topic, title, part):
        name = f"{BANK}Q{topic}.{part}"
        path = os.path.join(self.dir, name)
        try:
            data = open(path, "rb").read()
        except OSError:
            self.err(name, "named by the index but missing")
            return
        self.files[title] += 1
        if b"\x1a" in data or b"\x00" in data:
            self.warn(name, "holds byte 26 or byte 0")
        if re.search(rb"(?<!\r)\n", data):
            self.err(name, "holds a line feed without a carriage return before it "
                           "(a bare LF does not end an unquoted item)")
        if not data.endswith(b"EOF\r\n"):
            self.err(name, "does not end with the end marker EOF and CR LF")
        single_line = data.count(b"\n") == 1
        self.layouts["written form (one line)" if single_line else "laid out by hand"] += 1
        rd = ItemReader(data)
        count = 0
        try:
            for slot in range(1, 11):
                if rd.at_end():
                    self.err(name, f"ends before slot {slot} without the end marker")
                    break
                typ, _ = rd.read()
                if rd.at_end():
                    if typ != b"EOF":
                        self.err(name, f"last item {typ!r} should be the end marker EOF")
                    break
                rec = [typ]
                quoted = []
                for _ in range(8):
                    item, q = rd.read()
                    rec.append(item)
                    quoted.append(q)
                text = rec[1].decode("latin-1")
                if len(text) <= 12 and text.upper() == "NO QUESTION":
                    self.warn(name, f"slot {slot} is an empty slot; quiz stops reading here")
                    break
                count += 1
                self.check_record(name, slot, title, [x.decode("latin-1") for x in rec])
            else:
                if not rd.at_end():
                    rest = rd.data[rd.pos:]
                    if rest != b"EOF\r\n":
                        self.err(name, f"after ten records only the end marker may follow, found {rest[:40]!r}")
        except BankError as e:
            self.err(name, str(e))
        if count < 9:
            self.err(name, f"only {count} questions; files with fewer than 9 are rejected at random")
        elif count < 10:
            self.warn(name, f"{count} questions (ten preferred)")
        self.questions[title] += count

    def check_record(self, name, slot, title, rec):
        where = f"{name} slot {slot}"
        typ, text, ch, ans = rec[0], rec[1], rec[2:8], rec[8]
        kinds = self.kinds[title]
        feats = self.features[title]
        for i, item in enumerate(rec):
            if '"' in item:
                self.err(where, f"item {i + 1} holds a double quote")
            if "\r" in item or "\n" in item:
                self.err(where, f"item {i + 1} holds a line-end byte")
        if typ.startswith("*"):
            self.err(where, "carries the drop mark; shuffle would remove it")
            typ = typ[1:]
        # label
        if len(text) > 1 and text[1] == ":":
            m = LABEL_RE.match(text)
            if not m:
                self.err(where, f"text has ':' as its second byte but no well-formed label: {text[:20]!r}")
            else:
                feats["label"] += 1
                text = text[m.end():]
        if not text.strip():
            self.err(where, "empty question text")
            return
        if text.startswith("["):
            self.err(where, "question text begins with '['")
        shown = text[0].upper() + text[1:] if "a" <= text[0] <= "z" else text
        if not re.fullmatch(r"[0-9]", ans):
            self.err(where, f"answer {ans!r} is not exactly one digit")
        if len(text) + sum(len(c) for c in ch) >= 799:
            self.err(where, "text and choices add up to 799 bytes or more")
        for i, c in enumerate(ch):
            if c.endswith(".") and typ not in ("PAGE",):
                self.warn(where, f"choice {i + 1} ends in '.', which shuffle removes")
        if typ == "T/F":
            self.check_tf(where, text, ch, ans, kinds, feats)
        elif typ == "LIST":
            self.check_list(where, text, ch, kinds)
        elif typ == "PAGE":
            self.check_page(where, text, ch, kinds)
        elif MC_RE.match(typ):
            self.check_mc(where, typ, text, shown, ch, ans, kinds, feats)
        else:
            self.err(where, f"type {typ!r} is not one of T/F, LIST, PAGE, mc 2 .. mc 6 (ON)")
            return
        if self.verbose:
            print(f"  {where:22} {typ:7} {text[:48]}")

    def check_explanations(self, where, fields, feats):
        for c in fields:
            if c and len(c) < 3:
                self.warn(where, f"explanation field {c!r} is shorter than 3 bytes and is not shown")
            if len(c) >= 3:
                feats["explanation line"] += 1
                if wrapped_rows("   " + c + ".") > 3:
                    self.warn(where, "explanation line longer than three screen rows")

    def check_tf(self, where, text, ch, ans, kinds, feats):
        kinds["T/F"] += 1
        if ans not in ("1", "2"):
            self.err(where, "T/F answer must be 1 (true) or 2 (false)")
        if text.startswith(("wit", "stfs", "wotf", "Wit", "Stfs", "Wotf")):
            self.warn(where, "T/F statement starts like a keyword")
        if not text.rstrip().endswith("."):
            self.warn(where, "T/F statement does not end with a full stop")
        if wrapped_rows("True or False?  " + text) > 4:
            self.warn(where, "T/F statement longer than four rows")
        self.check_explanations(where, ch[2:], feats)
        if not any(len(c) >= 3 for c in ch[2:]):
            self.warn(where, "T/F statement has no explanation line")

    def check_list(self, where, text, ch, kinds):
        kinds["LIST"] += 1
        items = list_items(ch)
        if len(items) < 3:
            self.err(where, f"LIST has {len(items)} items, at least 3 are needed")
        if len(items) > 18:
            self.err(where, f"LIST has {len(items)} items; only the first 18 are used")
        for it in items:
            if not it.strip():
                self.err(where, "LIST has an empty item")
            if len(it) + 12 > 78:
                self.err(where, f"LIST item too long for a passage line: {it[:30]!r}")
        if not any(len(it) > 20 for it in items):
            self.warn(where, "LIST has no item longer than 20 bytes; it is mostly counted unasked")
        if len(text) > 78:
            self.err(where, "LIST heading longer than 78 bytes")
        if self.blanks:
            runs = Counter()
            for it in items:
                line, _ = layout(" " * 5 + it, centred=False)
                runs.update(blank_runs(line))
            self.report_runs(where, runs)

    def check_page(self, where, text, ch, kinds):
        kinds["PAGE"] += 1
        if len(text) > 78:
            self.err(where, "PAGE heading longer than 78 bytes")
        total = sum(len(c) for c in ch)
        if total > 1400:
            self.err(where, f"PAGE passage of {total} bytes; fields above 1400 are dropped at random")
        for i, c in enumerate(ch):
            if i == 5 and c == " ":
                continue
            if not c:
                self.err(where, f"PAGE field {i + 1} is empty and shows as a lone full stop "
                                "(fill all six fields, or put a single blank in field 6)")
            elif c.endswith((".", " ")):
                self.err(where, f"PAGE field {i + 1} ends in '.' or a blank (quiz adds the full stop)")
        words = " ".join(" ".join(c.split()) for c in ch if c).split()
        worst = 0
        runs = Counter()
        for w in range(54, 79):
            lines, lost = page_lines(ch, w)
            worst = max(worst, len(lines))
            if lost.strip():
                self.err(where, f"width {w}: text {lost.strip()[:30]!r} falls past the last line")
            shown = []
            for ln in lines:
                out, cut = layout(ln)
                if cut:
                    self.err(where, f"width {w}: a passage line is longer than 78 bytes")
                shown.append(out)
                if self.blanks:
                    runs.update(blank_runs(out))
            got = " ".join(" ".join(shown).replace(".  ", " ").split()).split()
            a = [x.rstrip(".") for x in got]
            b = [x.rstrip(".") for x in words]
            if a != b:
                i = next((j for j in range(min(len(a), len(b))) if a[j] != b[j]), min(len(a), len(b)))
                word = b[i] if i < len(b) else "?"
                self.err(where, f"width {w}: the word {word!r} is cut in two by the line breaks")
        if worst > 16:
            self.err(where, f"passage needs {worst} lines at the narrowest width (at most 16 fit well)")
        if self.blanks:
            self.report_runs(where, runs)

    def report_runs(self, where, runs):
        total = sum(runs.values())
        if not total:
            self.err(where, "no place for a blank")
            return
        bad = 0
        for run, n in runs.items():
            ws = run.split()
            if not ws or ws[0].lower().strip(",.") in STOPWORDS or ws[-1].lower().strip(",.") in STOPWORDS:
                bad += n
        single = sum(n for run, n in runs.items() if len(run.split()) == 1)
        print(f"  {where:22} blanks: {100 * single // total:3d}% one word, "
              f"{100 * bad // total:3d}% start/end on a function word")

    def check_mc(self, where, typ, text, shown, ch, ans, kinds, feats):
        n = int(typ[3])
        on = typ.endswith("ON")
        a = int(ans) if ans.isdigit() else 0
        offered = ch[:n]
        for i, c in enumerate(offered):
            if c in ("", " ", "  "):
                self.err(where, f"offered choice {i + 1} is empty")
            if len(c) > 68 and not text == "PERMUTE":
                self.warn(where, f"choice {i + 1} is {len(c)} bytes and wraps on screen")
            if c.startswith("*"):
                if c in ("*a", "*n"):
                    feats['"*a"/"*n"'] += 1
                else:
                    self.warn(where, f"choice {c!r} starts with '*' and gets ' of these' appended")
            if c.startswith("!"):
                feats['"!" alternatives'] += 1
                alts = pick_list(c[1:])
                if "#" in alts:
                    feats['"!#" numbers'] += 1
                    if i + 1 == a:
                        self.err(where, "a '!#' choice is a random wrong number; it cannot be the answer")
                    self.hash_choices.append((where, offered, a))
                elif "," not in c:
                    self.warn(where, f"choice {i + 1} starts with '!' but has no comma")
                if any(not x.strip() for x in alts):
                    self.err(where, f"choice {i + 1} has an empty alternative")
        if len(set(offered)) < len(offered):
            self.warn(where, "two offered choices are equal")
        self.check_explanations(where, ch[n:], feats)
        # keyword forms
        if text in ("Wit",) or text.startswith(("Stfs", "Wotf")) or text in ("permute", "Permute"):
            self.err(where, f"keyword {text[:4]!r} must be stored with a small first letter "
                            "(or PERMUTE in capitals)")
        if text == "PERMUTE":
            kinds["PERMUTE"] += 1
            self.check_permute(where, ch, n, on)
            return
        if not (1 <= a <= n):
            self.err(where, f"answer {ans!r} does not name one of the {n} offered choices")
            return
        if text == "wit":
            kinds["wit"] += 1
        elif text.startswith("stfs"):
            kinds["stfs"] += 1
            self.check_stfs(where, ch, n, a)
        elif text.startswith("wotf"):
            kinds["wotf"] += 1
            pred = text[4:]
            if not pred or pred[0] == " ":
                self.err(where, "the predicate must follow 'wotf' directly, without a blank")
            if pred.endswith(("?", ".", ":", "!")):
                self.warn(where, "the predicate should not end in punctuation")
        elif text.endswith("..."):
            kinds["... completion"] += 1
            if not text.endswith(" ..."):
                self.warn(where, "a '...' stem should end with a blank before the dots")
            if len(text) - 3 + len(ch[a - 1]) >= 256:
                self.warn(where, "stem and answer add up to 256 bytes or more")
        else:
            kinds["mc ON" if on else "mc"] += 1
            if text.endswith("?"):
                self.err(where, "question text ends in '?' (quiz appends one)")
        if on:
            feats["ON types"] += 1
        feats[f"mc {n}"] += 1
        if wrapped_rows(shown + "?") > 3:
            self.warn(where, "question text longer than three screen rows")
        if not on and ch[a - 1].startswith("*"):
            pass
        elif not on and len(ch[a - 1]) > 40:
            self.warn(where, "typed first attempt: the correct choice is long to type (use ON?)")

    def check_stfs(self, where, ch, n, a):
        c = ch[a - 1]
        if n == 6:
            self.warn(where, "stfs with six choices has no reason fields for its sentence")
        if c.startswith(("All", "Non")):
            self.warn(where, "false statement starts with All/Non: no sentence is built")
        if len(c) > 125:
            self.warn(where, "false statement longer than 125 bytes: the reasons are not joined")
        used = []
        if n <= 4 and len(ch[4]) >= 3:
            used.append(ch[4])
        if n != 6 and ch[5]:
            used.append(ch[5])
        if not used:
            self.err(where, "stfs without a reason in field 5 or 6")
        for r in used:
            if len(r) > 1 and r[1].isupper() and r[0].isupper():
                self.err(where, f"reason {r[:12]!r} starts with an abbreviation; its first letter would be made small")
        if len(used) == 2 and not used[0].endswith(" "):
            self.err(where, "reason field 5 must end with a blank: fields 5 and 6 are joined directly")
        if 72 + sum(len(r) for r in used) > 245:
            self.err(where, "reasons too long: the sentence would be cut")

    def check_permute(self, where, ch, n, on):
        if not on:
            self.warn(where, "PERMUTE should use an ON type (the statements cannot be typed)")
        if n == 6:
            self.warn(where, "PERMUTE with six templates stores no explanation")
        elif ch[5]:
            self.warn(where, "field 6 of a PERMUTE question is overwritten by the explanation")
        for s in range(n):
            f = ch[s]
            gt = f.find(">")
            lt = f.rfind("<", 0, gt) if gt >= 0 else -1
            if gt < 0 or lt < 0:
                self.err(where, f"template {s + 1} lacks '<' or '>'")
                continue
            true, tmpl, false = f[:lt], f[lt + 1:gt], f[gt + 1:]
            if s == n - 1:
                # The last template's filler stays behind for the '!#' choices asked later.
                self.last_fillers.add(true)
            if tmpl.count("?") != 1:
                self.err(where, f"template {s + 1} holds {tmpl.count('?')} '?' instead of one")
            if not true:
                self.err(where, f"template {s + 1} has no true filler")
            if false == "#":
                v = number_value(true)
                if v in hash_values(true) or (v < 4 and v == int(v)):
                    self.err(where, f"template {s + 1}: '#' can give back the true value {true!r}")
            else:
                if not false.endswith(","):
                    self.err(where, f"template {s + 1}: false list must end with a comma")
                alts = pick_list(false)
                if true in alts:
                    self.err(where, f"template {s + 1}: the true filler is also in the false list")
                if any(not x.strip() for x in alts):
                    self.err(where, f"template {s + 1}: empty false alternative")
            longest = max([len(true)] + [len(x) for x in pick_list(false)] + [2])
            if len(tmpl) - 1 + longest > 68:
                self.warn(where, f"template {s + 1} may wrap on screen")

    def check_hash_choices(self):
        """A '!#' choice shows a wrong number made from the true filler of whichever PERMUTE
        question was asked last (none at the start).  Every number it can show must differ
        from the other offered choices, above all from the right one."""
        shown = set()
        for filler in self.last_fillers:
            for v in hash_values(filler):
                shown.add(abs(v))
        texts = [hash_text(v) for v in sorted(shown)]
        for where, offered, a in self.hash_choices:
            for i, c in enumerate(offered):
                if c.startswith("!"):
                    continue
                try:
                    v = float(c.strip())
                except ValueError:
                    continue
                if abs(v) in shown:
                    what = "the right answer" if i + 1 == a else f"choice {i + 1}"
                    self.err(where, f"its '!#' choice can show {c.strip()}, {what}; "
                                    f"it can show {', '.join(texts)}")

    # -- run
    def run(self):
        topics = self.read_index()
        names = set()
        for k, title, files in topics:
            for p in range(1, files + 1):
                names.add(f"{BANK}Q{k}.{p}")
                self.check_file(k, title, p)
        self.check_hash_choices()
        for f in sorted(os.listdir(self.dir)):
            if f.startswith(BANK + "Q") and f not in names:
                self.warn(f, "question file not named by the index")
        return topics


def main(argv):
    args = [a for a in argv if not a.startswith("-")]
    here = os.path.dirname(os.path.abspath(__file__))
    bank_dir = args[0] if args else os.path.dirname(here)
    ck = Checker(bank_dir, verbose="-v" in argv, blanks="--blanks" in argv)
    try:
        topics = ck.run()
    except BankError as e:
        print(f"check_bank: {e}", file=sys.stderr)
        return 2
    order = ["mc", "mc ON", "... completion", "T/F", "wit", "wotf", "stfs",
             "PERMUTE", "PAGE", "LIST"]
    print(f"{'topic':34}{'files':>6}{'qs':>5}  " + " ".join(f"{k[:6]:>6}" for k in order))
    grand = Counter()
    for k, title, files in topics:
        row = ck.kinds[title]
        grand.update(row)
        print(f"{str(k) + ' ' + title:34}{ck.files[title]:>6}{ck.questions[title]:>5}  "
              + " ".join(f"{row[x]:>6}" for x in order))
    total = sum(ck.questions.values())
    print(f"{'all topics':34}{sum(ck.files.values()):>6}{total:>5}  "
          + " ".join(f"{grand[x]:>6}" for x in order))
    feats = Counter()
    for c in ck.features.values():
        feats.update(c)
    print("features: " + ", ".join(f"{k} {v}" for k, v in sorted(feats.items())))
    print("layouts: " + ", ".join(f"{k} {v}" for k, v in sorted(ck.layouts.items())))
    for w in ck.warnings:
        print("warning: " + w)
    for e in ck.errors:
        print("error: " + e)
    problems = list(ck.errors)
    for k, title, files in topics:
        if files < 2:
            problems.append(f"topic {k} has fewer than two question files")
        if ck.questions[title] < 20:
            problems.append(f"topic {k} has fewer than 20 questions")
    if total < 150:
        problems.append(f"the bank holds {total} questions, fewer than 150")
    for p in problems[len(ck.errors):]:
        print("error: " + p)
    print(f"{len(problems)} errors, {len(ck.warnings)} warnings")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
