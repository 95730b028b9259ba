#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/ from the sample bank (data/) and small fixtures.

Run from anywhere; rerun after the sample bank changes. The seeds are kept in the repository so
that every fuzz run, CI's short ones too, starts from inputs that reach deep into the code.
"""
import pathlib
import random
import shutil

root = pathlib.Path(__file__).resolve().parent.parent
data = root / "data"
corpus = root / "fuzz" / "corpus"


def record(title=b"", number=b"", count=b""):
    return title[:60].ljust(60) + number[:3].ljust(3) + count[:1].ljust(1)


def index(topics):
    out = record(number=str(len(topics)).encode())
    for t in topics:
        out += record(*t)
    return out


def question_file(records):
    return b"".join(r + b"\r\n" for r in records) + b"EOF\r\n"


def written(records):
    """A file in the shuffler's written form: ten records, every item quoted."""
    filler = [b"mc 4", b"NO QUESTION", b"", b"", b"", b"", b"", b"", b"0"]
    slots = list(records) + [filler] * (10 - len(records))
    return b"".join(b'"' + i + b'",' for r in slots for i in r) + b"EOF\r\n"


# Small question files, one per question kind and per odd corner of the record rules.
fixtures = {
    "true_false": question_file([b"T/F,Water boils at 100 C at sea level.,,,It is so,,,,1"]),
    "mc_typed": question_file([b'mc 4,Which is a base,adenine,glucose,"!alanine,serine,",*n,,,1']),
    "mc_no_typed": question_file([b"mc 3ON,The pH of pure water is ...,7,1,14,,,,1"]),
    "wit": question_file([b"mc 4ON,wit,true one,false one,false two,false three,,,1"]),
    "stfs": question_file([b"mc 4ON,stfs,a,b,c,d,why it is false, and more,4"]),
    "wotf": question_file([b"mc 4,wotfis an amino acid,glycine,glucose,urea,*a,,,1"]),
    "permute": question_file([
        b'mc 4ON,PERMUTE,"x<? is a letter>1,2,","20<There are ? amino acids>#",'
        b'"b<? is b>c,d,","q<? is q>r,",,,1'
    ]),
    "page": question_file([
        b'PAGE,R:TALVOQ1.1: A passage,"Enzymes lower the activation energy",'
        b'"of the reactions they catalyse",,,,,0'
    ]),
    "list": question_file([b"LIST,Three things,one/two/three,four,/five/,,,,0"]),
    "list_short": question_file([b"LIST,Too few,one,,,,,,0"]),
    "matching": question_file([b"MATCHING,Match them,a,b,c,d,,,1", b"HANGMAN,Hang,a,,,,,,1"]),
    "unknown_types": question_file([b"NUMBER,How many,1,,,,,,1", b"#,What,1,,,,,,1",
                                    b"QUIZ 9,Later,1,,,,,,1"]),
    "labels": question_file([b"T/F,R:TALVOQ12.3: Labelled,,,,,,,1", b"T/F,R:,,,,,,,1"]),
    "column_prefix": question_file([b"mc 2,[10" + b"long text " * 20 + b",yes,no,,,,,1"]),
    "no_question": question_file([b"T/F,no question,,,,,,,1", b"T/F,Never read,,,,,,,1"]),
    "damaged": question_file([b"mc 9,Too many,a,b,,,,,1", b"mc 4,Answer 7,a,b,c,d,,,7",
                              b"T/F,Answer 0,,,,,,,0"]),
    "control_bytes": question_file([b'T/F,"\x1b[2J\x1b[31m\x07\x0c\x01\x02\x13\x9b\xff",,,,,,,1']),
    "written_form": written([[b"T/F", b"Quoted, with a comma", b"", b"", b"", b"", b"", b"", b"2"]]),
    "no_end_marker": b"T/F,Unfinished,,,",
    "eof_byte": question_file([b"T/F,Cut,,,,,,,1"]) + b"\x1atrailing",
}


def write(target, name, data_bytes):
    d = corpus / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data_bytes)


def reset(target):
    shutil.rmtree(corpus / target, ignore_errors=True)


bank_files = sorted(p for p in data.glob("TALVOQ*") if p.is_file())

# Item reader: the bank's files and the fixtures, plus the reading rules' own corners.
reset("item_reader")
for p in bank_files:
    write("item_reader", p.name, p.read_bytes())
for name, b in fixtures.items():
    write("item_reader", name, b)
write("item_reader", "padded_items", b'mc 4 ,  a question text  ,"a, quoted",plain\r\nnext\r\n')
write("item_reader", "bare_lf", b"one\ntwo\nthree,four\n")
write("item_reader", "nul_bytes", b'a\x00b,"c\x00d",\x00\r\n')
write("item_reader", "open_quote", b'"never closed, at all\r\n')
write("item_reader", "after_quote", b'"a"  x,"b"\r\n"c"\r')

# Subject index: the bank's index and damaged ones.
reset("subject_index")
write("subject_index", "TALVO.LST", (data / "TALVO.LST").read_bytes())
write("subject_index", "empty", b"")
write("subject_index", "blank_header", record(number=b"   "))
write("subject_index", "ten_files", index([(b"Nucleic Acids", b"12", b"0")]))
write("subject_index", "no_digit_count", index([(b"Amino Acids", b"1", b"x"), (b"B", b"2", b"3")]))
write("subject_index", "too_many_files", index([(b"Topic", str(i).encode(), b"0") for i in range(1, 27)]))
write("subject_index", "many_topics", record(number=b"999") + record(b"A", b"1", b"1"))
write("subject_index", "odd_numbers", index([(b"A", b"-1", b"2"), (b"B", b"1.5", b"1"),
                                             (b"C", b"&HF", b"1"), (b"D", b"1E3", b"2")]))
write("subject_index", "short_record", index([(b"Amino Acids", b"1", b"3")])[:100])

# Quiz flow: byte 1 key count, byte 2 draw count, keys, draws, question file.
reset("quiz_flow")
rng = random.Random(8)
key_scripts = {
    # A random quiz answered with every kind of key, then ESC to the summary and a last key.
    "random": b"R" + (b"x\r123456TF" + b"give up\r" + b"\r" * 3) * 5 + b"\x1b\x1bx",
    # A subject quiz, the colour keys, the sound switch, the file name key and menu return.
    "subject": b"A<>\x13`" + b"abc\r" + b"2" + b"M" + b"\x1b" + b"x",
    # Line editing with extended keys during a typed answer.
    "editing": b"R" + b"ab\x00\x4b\x00\x53c\x08\x00\x47\x00\x4f\r" + b"3" * 6 + b"\x1bx",
}


def flow_seed(keys, draws, question_bytes):
    keys = keys[:255]
    draws = draws[:255]
    return bytes([len(keys), len(draws)]) + keys + draws + question_bytes


for p in bank_files:
    for script_name, keys in key_scripts.items():
        draws = bytes(rng.randrange(256) for _ in range(60))
        write("quiz_flow", f"{p.name}_{script_name}", flow_seed(keys, draws, p.read_bytes()))
for name, b in fixtures.items():
    draws = bytes(rng.randrange(256) for _ in range(40))
    write("quiz_flow", name, flow_seed(key_scripts["random"], draws, b))

# Shuffle bank: pieces split at bytes 31, 30; the index, its question files in order, a journal.
reset("shuffle_bank")


def bank_seed(index_bytes, files, journal=None):
    parts = [index_bytes] + list(files) + ([journal] if journal is not None else [])
    return b"\x1f\x1e".join(parts)


def fnv1a(b):
    h = 14695981039346656037
    for c in b:
        h = ((h ^ c) * 1099511628211) % (1 << 64)
    return h


def journal(topic, old, files, erase):
    body = b"TALVO shuffle journal 1\n" + b"topic " + topic + b"\n" + b"old " + str(old).encode() + b"\n"
    for name, content in files:
        body += b"file " + name + b" " + str(len(content)).encode() + b" " + b"%016x" % fnv1a(content) + b"\n"
    for name in erase:
        body += b"erase " + name + b"\n"
    return body + b"end " + b"%016x" % fnv1a(body) + b"\n"


# Each topic of the sample bank on its own, as topic 1.
sample_index = (data / "TALVO.LST").read_bytes()
for k in range(1, int(sample_index[60:63]) + 1):
    rec = sample_index[64 * k:64 * (k + 1)]
    count = int(rec[63:64])
    files = [(data / f"TALVOQ{k}.{p}").read_bytes() for p in range(1, count + 1)]
    write("shuffle_bank", f"sample_topic_{k}", bank_seed(index([(rec[:60].rstrip(), b"1", rec[63:64])]), files))

tf = b"T/F,A statement long enough,,,,,,,1"
mc = b"mc 4,Which one,a,b,c,d,,,1"
write("shuffle_bank", "marks_and_periods", bank_seed(
    index([(b"Amino Acids", b"1", b"2"), (b"Enzymes", b"2", b"1")]),
    [question_file([b"*" + tf, b"mc 4,Periods,a.,b..,c...,.,,,2", b"T/F,No question,,,,,,,0"]),
     question_file([tf, mc]), question_file([b"mc 4ON,wit,a,b,c,d,,,1"])]))
write("shuffle_bank", "surplus_files", bank_seed(
    index([(b"Amino Acids", b"1", b"3")]),
    [question_file([tf]), question_file([mc]), question_file([b"mc 4,NO QUESTION,,,,,,,0"])]))
write("shuffle_bank", "ten_files", bank_seed(
    index([(b"Nucleic Acids", b"1", b"0")]), [question_file([tf] * 3)] * 10))
write("shuffle_bank", "written_form", bank_seed(
    index([(b"Fatty Acids", b"1", b"1"), (b"Hormones", b"2", b"1")]),
    [written([[b"T/F", b"Quoted, with a comma", b"", b"", b"", b"", b"", b"", b"2"]]),
     written([[b"mc 4ON", b"stfs", b"a", b"b", b"c", b"d", b"why", b"more", b"3"]])]))
for name, faulty in {
    "fault_wit": b"mc 4ON,wit,a,b,c,d,,,0",
    "fault_stfs": b"mc 4ON,stfs,a,b,c,d,,,",
    "fault_true_false": b"T/F,A statement without its answer,,,,,,,",
    "fault_quote": b'mc 4,Holds a "quote,a,b,c,d,,,1',
}.items():
    write("shuffle_bank", name, bank_seed(index([(b"Amino Acids", b"1", b"1")]),
                                          [question_file([tf, faulty])]))
write("shuffle_bank", "index_wrong_number", bank_seed(index([(b"A", b"2", b"1")]), [question_file([tf])]))
write("shuffle_bank", "index_no_count", bank_seed(index([(b"A", b"1", b"x")]), [question_file([tf])]))
write("shuffle_bank", "index_too_short", record(number=b"3") + record(b"A", b"1", b"1"))
write("shuffle_bank", "missing_file", bank_seed(index([(b"A", b"1", b"2")]), [question_file([tf])]))
write("shuffle_bank", "no_index", b"")
installed = written([[b"T/F", b"Kept", b"", b"", b"", b"", b"", b"", b"1"]])
write("shuffle_bank", "journal_installed", bank_seed(
    index([(b"Amino Acids", b"1", b"2")]), [installed, question_file([tf])],
    journal(b"1", 2, [(b"TALVOQ1.1", installed)], [b"TALVOQ1.2"])))
write("shuffle_bank", "journal_damaged", bank_seed(
    index([(b"Amino Acids", b"1", b"1")]), [question_file([tf])],
    b"TALVO shuffle journal 1\ntopic 1\nold 1\nfile TALVOQ1.1 10 0000000000000000\nend 0\n"))

# frame_replay: five bytes of terminal capabilities (see frame_replay_fuzz.cpp), then draws for
# the screen changes, from a fixed generator so the seeds stay the same.
reset("frame_replay")
draws = random.Random(7)
for name, terminal in {
    "xterm_like": bytes([0xFE, 0xFF, 0x09, 0x00, 0x07]),
    "ansi_24_rows": bytes([0x49 | 0x06, 0xFF, 0x02, 0x00, 0x07]),
    "region_left_before": bytes([0xFF, 0xFF, 0x09, 0x25, 0x07]),
    "bare": bytes([0x08, 0x00, 0x00, 0x00, 0x00]),
}.items():
    write("frame_replay", name, terminal + bytes(draws.randrange(256) for _ in range(400)))
