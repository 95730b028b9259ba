// The checker against the programs on many banks with one fault each. A sound bank is mutated
// by seeded draws; each mutant is run through the quiz (every file loaded, every question asked
// with scripted keys) and through the shuffler. Wherever a program refuses, skips, loses,
// garbles or misscores, the checker must have said something about that file and slot; and
// where the checker reports an error while both programs behave, the mutation class must be one
// of the few listed below with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bank/question_file.hpp"
#include "bankcheck/check.hpp"
#include "console/error.hpp"
#include "quiz/operations.hpp"
#include "quiz_support.hpp"
#include "shuffle_support.hpp"

namespace fs = std::filesystem;

namespace {

using bank_test::index_bytes;
using bank_test::temp_bank;

// One item of a record as the author wrote it; quoted when it needs to be.
struct record {
  std::vector<std::string> items;  // nine
  int right = 0;                   // the choice a student who knows it names, 0 for none
  std::string kind;                // what the mutations may do to it
};

struct file_model {
  std::vector<record> records;
  std::string raw;  // when set, the file's bytes instead of the records
};

struct bank_model {
  std::vector<bank_test::topic> topics;
  std::map<std::string, file_model> files;  // by name
};

std::string item_text(const std::string& item) {
  const bool quote = item.find(',') != std::string::npos || item.starts_with(' ') ||
                     item.ends_with(' ') || item.empty();
  return quote ? "\"" + item + "\"" : item;
}

std::string file_bytes(const file_model& f) {
  if (!f.raw.empty()) return f.raw;
  std::string out;
  for (const auto& r : f.records) {
    for (std::size_t i = 0; i < r.items.size(); ++i) out += (i ? "," : "") + item_text(r.items[i]);
    out += "\r\n";
  }
  return out + "EOF\r\n";
}

record mc(const std::string& type, const std::string& text, std::vector<std::string> choices,
          int right, const std::string& kind = "mc") {
  choices.resize(6);
  std::vector<std::string> items{type, text};
  items.insert(items.end(), choices.begin(), choices.end());
  items.push_back(std::to_string(right));
  return {items, right, kind};
}

// Seven topics, one file each, every question kind a bank uses.
bank_model sound_bank() {
  bank_model b;
  b.topics = {{"Amino Acids", "1", "1"},          {"Enzymes", "2", "1"},
              {"Fatty Acids", "3", "1"},          {"Hormones", "4", "1"},
              {"Laboratory", "5", "1"},           {"Nucleic Acids", "6", "1"},
              {"Physical Biochemistry", "7", "1"}};
  for (int t = 1; t <= 7; ++t) {
    const std::string n = std::to_string(t);
    file_model f;
    f.records = {
        mc("mc 4ON", "Which amino acid is smallest in set " + n,
           {"glycine", "tryptophan", "tyrosine", "arginine"}, 1),
        mc("mc 4", "Which metal is in heme in set " + n, {"iron", "zinc", "copper", "lead"}, 1,
           "typed"),
        {{"T/F", "Glycine is achiral in set " + n + ".", "", "", "", "", "", "", "1"}, 0, "tf"},
        mc("mc 4ON", "wit",
           {"Urea is a protein", "Glucose is a sugar", "Iron is a gas", "Water is an acid"}, 2,
           "wit"),
        mc("mc 2ON", "PERMUTE",
           {"iron<The ? atom sits in heme " + n + ">zinc,copper,",
            "two<Hemoglobin has ? alpha "
            "chains>four,three,"},
           0, "permute"),
        mc("mc 4ON", "wotfis a purine in set " + n,
           {"adenine", "uracil", "thymine", "!cytosine,lysine,"}, 1, "wotf"),
    };
    f.records[4].items[8] = "0";
    b.files["TALVOQ" + n + ".1"] = f;
  }
  return b;
}

void write_model(const temp_bank& t, const bank_model& b) {
  t.write("TALVO.LST", index_bytes(b.topics));
  for (const auto& [name, f] : b.files) t.write(name, file_bytes(f));
}

// ---- mutations -------------------------------------------------------------------------------

struct site {
  std::string file;
  int slot = 0;  // 1-based, 0 for the file or the index
};

using mutation = std::function<site(bank_model&, std::mt19937&)>;

int pick(std::mt19937& g, int n) {
  return static_cast<int>(g() % static_cast<unsigned>(n));
}

std::string pick_file(bank_model& b, std::mt19937& g) {
  auto it = b.files.begin();
  std::advance(it, pick(g, static_cast<int>(b.files.size())));
  return it->first;
}

// A record of the given kind (any when empty) in a drawn file.
site pick_record(bank_model& b, std::mt19937& g, const std::string& kind, record*& out) {
  const std::string name = pick_file(b, g);
  auto& recs = b.files[name].records;
  std::vector<int> fits;
  for (int i = 0; i < static_cast<int>(recs.size()); ++i)
    if (kind.empty() || recs[static_cast<std::size_t>(i)].kind == kind) fits.push_back(i);
  const int i = fits[static_cast<std::size_t>(pick(g, static_cast<int>(fits.size())))];
  out = &recs[static_cast<std::size_t>(i)];
  return {name, i + 1};
}

struct mutation_class {
  const char* name;
  mutation apply;
};

std::vector<mutation_class> mutations() {
  const auto on_record = [](const std::string& kind,
                            const std::function<void(record&, std::mt19937&)>& f) {
    return [kind, f](bank_model& b, std::mt19937& g) {
      record* r = nullptr;
      site s = pick_record(b, g, kind, r);
      f(*r, g);
      return s;
    };
  };
  const std::vector<std::string> empties = {"No Question", "no QUESTION", "NO QUESTION",
                                            "No question"};
  return {
      {"empty slot in any letter case",
       on_record("",
                 [empties](record& r, std::mt19937& g) {
                   r.items[1] = empties[static_cast<std::size_t>(pick(g, 4))];
                 })},
      {"empty question text", on_record("mc", [](record& r, std::mt19937&) { r.items[1] = ""; })},
      {"unquoted comma in a choice",
       on_record("mc",
                 [](record& r, std::mt19937& g) {
                   r.items[static_cast<std::size_t>(2 + pick(g, 4))] +=
                       "\x01";  // marks it for writing
                 })},
      {"full stop after a typed answer",
       on_record("typed", [](record& r, std::mt19937&) { r.items[2] += "."; })},
      {"tab in a typed answer",
       on_record("typed", [](record& r, std::mt19937&) { r.items[2] = "ir\ton"; })},
      {"UTF-8 letter", on_record("",
                                 [](record& r, std::mt19937& g) {
                                   r.items[static_cast<std::size_t>(pick(g, 2) == 0 ? 1 : 2)] +=
                                       " caf\xc3\xa9";
                                 })},
      {"Latin-1 letter",
       on_record("mc", [](record& r, std::mt19937&) { r.items[1] += " \xe9t\xe9"; })},
      {"leading [ in a statement",
       on_record("tf", [](record& r, std::mt19937&) { r.items[1] = "[Note] " + r.items[1]; })},
      {"colon as the second byte",
       on_record("mc", [](record& r, std::mt19937&) { r.items[1] = "A: " + r.items[1]; })},
      {"question mark at the end",
       on_record("mc", [](record& r, std::mt19937&) { r.items[1] += "?"; })},
      {"choice too wide",
       on_record("mc",
                 [](record& r, std::mt19937& g) {
                   r.items[static_cast<std::size_t>(2 + pick(g, 2))] =
                       std::string(static_cast<std::size_t>(60 + pick(g, 12)), 'x') + " tail";
                 })},
      {"empty filler in a template", on_record("permute",
                                               [](record& r, std::mt19937&) {
                                                 r.items[2] = "iron<The ? atom sits in heme>zinc,,";
                                               })},
      {"empty alternative in a ! choice",
       on_record("wotf", [](record& r, std::mt19937&) { r.items[5] = "!cytosine,,lysine,"; })},
      {"answer naming no choice", on_record("mc",
                                            [](record& r, std::mt19937& g) {
                                              r.items[8] = std::vector<std::string>{
                                                  "9", "0", " 1",
                                                  ""}[static_cast<std::size_t>(pick(g, 4))];
                                            })},
      {"type no kind", on_record("",
                                 [](record& r, std::mt19937& g) {
                                   r.items[0] = std::vector<std::string>{
                                       "MC 4", "t/f", "Mc4",
                                       "QUIZ"}[static_cast<std::size_t>(pick(g, 4))];
                                 })},
      {"line end inside a choice",
       on_record("mc", [](record& r, std::mt19937&) { r.items[3] = "\"two\r\nrows\""; })},
      {"double quote inside a choice",
       on_record("mc", [](record& r, std::mt19937&) { r.items[3] = "say \"\"it\"\""; })},
      {"control byte", on_record("", [](record& r, std::mt19937&) { r.items[1] += "\x07"; })},
      {"LF line ends",
       [](bank_model& b, std::mt19937& g) {
         const std::string name = pick_file(b, g);
         std::string bytes = file_bytes(b.files[name]);
         std::erase(bytes, '\r');
         b.files[name].raw = bytes;
         return site{name, 0};
       }},
      {"byte-order mark",
       [](bank_model& b, std::mt19937& g) {
         const std::string name = pick_file(b, g);
         b.files[name].raw = "\xef\xbb\xbf" + file_bytes(b.files[name]);
         return site{name, 0};
       }},
      {"end marker missing",
       [](bank_model& b, std::mt19937& g) {
         const std::string name = pick_file(b, g);
         std::string bytes = file_bytes(b.files[name]);
         b.files[name].raw = bytes.substr(0, bytes.size() - 5);
         return site{name, 0};
       }},
      {"file count too low",
       [](bank_model& b, std::mt19937& g) {
         const int t = pick(g, 7);
         b.topics[static_cast<std::size_t>(t)].count = "1";
         const std::string name = "TALVOQ" + std::to_string(t + 1) + ".2";
         b.files[name] = b.files["TALVOQ" + std::to_string(t + 1) + ".1"];
         for (auto& r : b.files[name].records) r.items[1] += " again";
         return site{name, 0};
       }},
      {"topic count too low",
       [](bank_model& b, std::mt19937&) {
         b.topics.push_back({"Amino Acids More", "8", "1"});
         b.files["TALVOQ8.1"] = b.files["TALVOQ1.1"];
         for (auto& r : b.files["TALVOQ8.1"].records) r.items[1] += " more";
         return site{"TALVO.LST", 0};
       }},
      {"file of the end marker alone",
       [](bank_model& b, std::mt19937& g) {
         const std::string name = pick_file(b, g);
         b.files[name].raw = "EOF\r\n";
         return site{name, 0};
       }},
  };
}

// The unquoted comma is written raw: the mark is replaced by ", x" outside quotes.
// The copy is changed below; the check misses changes made through a structured binding.
void write_mutant(const temp_bank& t,
                  bank_model b) {  // NOLINT(performance-unnecessary-value-param)
  for (auto& [name, f] : b.files)
    for (auto& r : f.records)
      for (auto& item : r.items)
        if (item.ends_with("\x01")) {
          item.pop_back();
          item += "\x02";
        }
  t.write("TALVO.LST", index_bytes(b.topics));
  for (const auto& [name, f] : b.files) {
    std::string bytes = file_bytes(f);
    for (std::size_t at; (at = bytes.find('\x02')) != std::string::npos;)
      bytes.replace(at, 1, ", x");
    // An item written as "\"...\"" by the mutation is already quoted.
    for (std::size_t at; (at = bytes.find("\"\"two")) != std::string::npos;)
      bytes.replace(at, 5, "\"two");
    for (std::size_t at; (at = bytes.find("rows\"\"")) != std::string::npos;)
      bytes.replace(at, 6, "rows\"");
    t.write(name, bytes);
  }
}

// ---- what the programs do --------------------------------------------------------------------

struct event {
  std::string file;
  int slot;  // 0: the file as a whole
  std::string what;
};

// The rows of a screen dump.
std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> rows;
  std::size_t from = 0;
  for (std::size_t at; (at = screen.find('\n', from)) != std::string::npos; from = at + 1)
    rows.push_back(screen.substr(from, at - from));
  rows.push_back(screen.substr(from));
  return rows;
}

bool choice_row(const std::string& row) {
  return row.size() > 5 && row[0] == ' ' && row[1] >= '1' && row[1] <= '6' &&
         row.compare(2, 3, " ) ") == 0;
}

// Asks one question of a file with a key script; the screen and the score.
struct asked {
  std::string screen;
  std::string error;
  float score = 0;
  bool row_25 = false;
};

asked ask(const fs::path& folder, const std::string& name, int slot,
          const std::vector<std::string>& keys, unsigned seed) {
  asked a;
  quiz_test::quiz_run q(folder);
  std::mt19937 engine(seed);
  for (int i = 0; i < 600; ++i) q.rng.add(static_cast<float>(engine() >> 8) / 16777216.0f);
  q.rng.set_fallback(0.0f);
  for (const auto& k : keys) k.size() == 1 ? q.con.key(k) : q.con.line(k == "<enter>" ? "" : k);
  try {
    q.ask_in_random_quiz(name, slot);
  } catch (const console::program_error& e) {
    a.error = e.what();
  } catch (const console::script_exhausted&) {
    a.error = "the question did not end";
  }
  a.screen = q.con.text_dump();
  a.score = q.state.score_total;
  a.row_25 = q.con.drew_on_row_25();
  return a;
}

// What the quiz does with every file and question of the bank.
void quiz_events(const fs::path& folder, const bank_model& written, std::vector<event>& out,
                 const std::set<std::string>& glyphs_of_sound_screens) {
  quiz_test::quiz_run table(folder);
  try {
    quiz::build_file_table(table.state);
  } catch (const console::program_error& e) {
    out.push_back({"TALVO.LST", 0, std::string("quiz refuses the index: ") + e.what()});
    return;
  }
  std::set<std::string> in_table;
  for (const auto& e : table.state.file_table) in_table.insert(e.name);
  for (const auto& [file_name, model] : written.files) {
    // A lambda cannot capture a structured binding before C++20's clang support.
    const std::string& name = file_name;
    if (!in_table.contains(name)) {
      out.push_back({name, 0, "the quiz never reads the file"});
      continue;
    }
    quiz_test::quiz_run q(folder);
    q.rng.set_fallback(0.0f);
    q.state.choose_quiz(quiz::quiz_kind::random);
    q.state.question_file_name = name;
    quiz::clear_question_set(q.state);
    try {
      quiz::load_question_file(q.state);
    } catch (const console::program_error& e) {
      out.push_back({name, 0, std::string("quiz refuses the file: ") + e.what()});
      continue;
    }
    // Reading stops at an empty slot: a loss when a question stands after it.
    const int loaded = q.state.loaded_question_count;
    if (loaded + 1 < static_cast<int>(model.records.size()))
      out.push_back({name, loaded + 1, "the quiz loses the questions from here"});
    for (int slot = 1; slot <= loaded; ++slot) {
      const auto& rec = model.records.size() >= static_cast<std::size_t>(slot)
                            ? model.records[static_cast<std::size_t>(slot - 1)]
                            : record{};
      const auto said = [&](const std::string& what) { out.push_back({name, slot, what}); };
      if (q.state.slot_at(slot).slot_text.empty()) {
        said("never asked: empty text");
        continue;
      }
      // Every key once, then whatever closes the question.
      const asked a = ask(folder, name, slot,
                          {"<enter>", "1", "2", "3", "4", "5", "6", "T", "F", " ", " ", " "}, 7);
      if (!a.error.empty()) {
        said("refused: " + a.error);
        continue;
      }
      if (a.row_25) said("garbled: row 25");
      for (const char* skip :
           {">Damaged record", "later version", "LIST FIELD IS TOO SHORT", "NO PLACE FOR A BLANK"})
        if (a.screen.find(skip) != std::string::npos) said(std::string("skipped: ") + skip);
      if (a.screen.find("??") != std::string::npos) said("garbled: ??");
      const auto rows = rows_of(a.screen);
      for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        if (!choice_row(rows[r])) continue;
        if (rows[r + 1].starts_with("         ") &&
            rows[r + 1].find_first_not_of(' ') != std::string::npos && !choice_row(rows[r + 1]))
          said("garbled: a choice wraps");
        if (rows[r].find("  ", 5) < rows[r].find_last_not_of(' ')) said("garbled: an empty blank");
        // Choices stand in their order, each once: a list drawn over itself is misdrawn.
        if (choice_row(rows[r + 1]) && rows[r + 1][1] <= rows[r][1])
          said("garbled: the choices drawn out of place");
        // Between two choices stand only their continuations: a blank row or text at the
        // row's start there is a choice broken by a line end.
        for (std::size_t n = r + 1; n < rows.size() && n <= r + 4; ++n) {
          if (choice_row(rows[n])) {
            for (std::size_t m = r + 1; m < n; ++m)
              if (!rows[m].starts_with("         ") ||
                  rows[m].find_first_not_of(' ') == std::string::npos)
                said("garbled: a row broken inside a choice");
            break;
          }
        }
      }
      // The question's own words stand on the screen from their start (a keyword is replaced
      // by a generated question, so it is not looked for).
      const std::string& stored = rec.items.size() > 1 ? rec.items[1] : std::string();
      const bool keyword = rec.kind == "wit" || rec.kind == "permute" || rec.kind == "wotf";
      if (!keyword && stored.size() > 12 &&
          rec.items[0] ==
              written.files.at(name).records[static_cast<std::size_t>(slot - 1)].items[0]) {
        std::string start = stored.substr(1, 11);
        if (a.screen.find(start) == std::string::npos) said("garbled: the text's start is cut");
      }
      // A generated statement is drawn anew at every showing: a few showings are looked at.
      if (rec.kind == "permute")
        for (unsigned seed = 1; seed <= 12; ++seed) {
          const asked more = ask(folder, name, slot, {"1", "2", " ", " ", " "}, seed);
          for (const auto& row : rows_of(more.screen))
            if (choice_row(row) && row.find("  ", 5) < row.find_last_not_of(' ')) {
              said("garbled: an empty blank");
              seed = 100;
              break;
            }
        }
      // "[" cuts a statement whenever the quiz leaves out its "True or False?" opening.
      if (rec.kind == "tf")
        for (unsigned seed = 1; seed <= 6; ++seed) {
          const asked more = ask(folder, name, slot, {"T", " ", " ", " "}, seed);
          if (more.screen.find(stored.substr(1, 11)) == std::string::npos) {
            said("garbled: the statement's start is cut");
            break;
          }
        }
      // Glyphs no sound question shows: bytes drawn as other characters.
      for (std::size_t i = 0; i < a.screen.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(a.screen[i]);
        if (b0 < 0x80) continue;
        std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
        const std::string g = a.screen.substr(i, len);
        if (!glyphs_of_sound_screens.contains(g)) {
          said("garbled: glyph " + g);
          break;
        }
        i += len - 1;
      }
      // A student who knows it: the original right answer typed, then its key.
      if (rec.kind == "typed") {
        const asked right = ask(folder, name, slot, {"iron", "1", " ", " ", " "}, 7);
        if (right.score < 10) said("misscored: the right answer typed");
      }
    }
  }
}

std::set<std::string> glyphs_in(const std::string& screen) {
  std::set<std::string> out;
  for (std::size_t i = 0; i < screen.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(screen[i]);
    if (b0 < 0x80) continue;
    std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
    out.insert(screen.substr(i, len));
    i += len - 1;
  }
  return out;
}

// What the shuffler does: refuses (with the file and slot its reason names), or loses or
// changes questions when it rewrites.
void shuffle_events(const temp_bank& t, const bank_model& written, std::vector<event>& out) {
  std::multiset<std::string> before;
  for (const auto& [name, f] : written.files) {
    bank::file_slots slots{};
    try {
      const auto read = bank::read_question_file(name, t.read(name), bank::reading::shuffle, slots);
      for (int i = 1; i <= read.records; ++i)
        if (!bank::quiz_empty_slot(bank::slot_at(slots, i).slot_text))
          before.insert(bank::slot_at(slots, i).slot_text);
    } catch (const console::program_error&) {
    }
  }
  shuffle_test::shuffle_run r(t.path());
  r.run();
  if (r.status != 0) {
    const auto rows = r.rows();
    const auto at = std::find(rows.begin(), rows.end(), ">ERROR ...");
    const std::string reason = at != rows.end() && at + 1 != rows.end() ? at[1] : "";
    std::string file;
    int slot = 0;
    const auto q = reason.find("TALVO");
    if (q != std::string::npos) {
      const auto end = reason.find_first_of(" ,:", q);
      file = reason.substr(q, end - q);
      // Only a reason of the form "FILE, slot N: ..." is about one slot; any other refuses the
      // whole file.
      const auto s = reason.find(", slot ");
      if (s != std::string::npos) slot = std::stoi(reason.substr(s + 7));
    }
    out.push_back({file, slot, "shuffle refuses: " + reason});
    return;
  }
  std::multiset<std::string> after;
  for (const auto& e : fs::directory_iterator(t.path())) {
    const std::string name = e.path().filename().string();
    if (!name.starts_with("TALVOQ")) continue;
    bank::file_slots slots{};
    const auto read = bank::read_question_file(name, t.read(name), bank::reading::quiz, slots);
    for (int i = 1; i <= read.records; ++i) after.insert(bank::slot_at(slots, i).slot_text);
  }
  for (const auto& text : before)
    if (after.count(text) < before.count(text)) {
      // Which file held it, for the event's place.
      for (const auto& [name, f] : written.files)
        for (std::size_t i = 0; i < f.records.size(); ++i)
          if (f.records[i].items[1] == text)
            out.push_back({name, static_cast<int>(i + 1), "lost by shuffle"});
    }
}

// A finding of the checker covers an event when it names the same file and slot, the file as
// a whole, or the index for a file the index leaves out.
bool covered(const bankcheck::findings& f, const event& e) {
  const auto names = [&](const bankcheck::finding& x) {
    if (e.file.empty()) return true;
    if (x.file == e.file && (x.slot == e.slot || x.slot == 0 || e.slot == 0)) return true;
    return x.file == "TALVO.LST" && x.reason.find(e.file) != std::string::npos;
  };
  return std::any_of(f.errors.begin(), f.errors.end(), names) ||
         std::any_of(f.warnings.begin(), f.warnings.end(), names);
}

// Mutation classes the checker reports as errors although both programs get through: the
// author's mistake is real, but this bank happens not to show it.
const std::map<std::string, std::string> benign = {
    // A letter after a template's last comma is never picked, so never shown; it is reported
    // all the same, as the author's next edit may move it.
    {"UTF-8 letter", "in a piece no pick reaches"},
};

}  // namespace

// The glyphs sound questions show, so a glyph of a bank byte stands out; the sound bank itself
// gives no event and no error.
const std::set<std::string>& sound_glyphs() {
  static const std::set<std::string> glyphs = [] {
    std::set<std::string> out;
    temp_bank t;
    const auto model = sound_bank();
    write_model(t, model);
    const auto f = bankcheck::check_bank(t.path());
    EXPECT_EQ(bankcheck::plain_lines(f.errors), std::vector<std::string>{});
    for (const auto& [name, file] : model.files)
      for (int slot = 1; slot <= static_cast<int>(file.records.size()); ++slot) {
        const auto a = ask(t.path(), name, slot,
                           {"<enter>", "1", "2", "3", "4", "5", "6", "T", "F", " ", " ", " "}, 7);
        const auto g = glyphs_in(a.screen);
        out.insert(g.begin(), g.end());
      }
    std::vector<event> none;
    quiz_events(t.path(), model, none, out);
    EXPECT_TRUE(none.empty()) << none.front().file << " " << none.front().slot << ": "
                              << none.front().what;
    return out;
  }();
  return glyphs;
}

class bankcheck_property : public ::testing::TestWithParam<std::size_t> {};

// One mutation class a test, six seeded mutants each.
TEST_P(bankcheck_property, every_program_fault_is_reported_for_its_file_and_slot) {
  const auto classes = mutations();
  const std::size_t c = GetParam();
  int missed = 0;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::mt19937 g(seed * 7919u + static_cast<unsigned>(c));
    auto model = sound_bank();
    const site s = classes[c].apply(model, g);
    temp_bank t;
    write_mutant(t, model);
    const auto found = bankcheck::check_bank(t.path());
    std::vector<event> events;
    quiz_events(t.path(), model, events, sound_glyphs());
    shuffle_events(t, model, events);
    for (const auto& e : events)
      if (!covered(found, e)) {
        ++missed;
        ADD_FAILURE() << classes[c].name << " (seed " << seed << ", at " << s.file << " slot "
                      << s.slot << "): " << e.file << " slot " << e.slot << ": " << e.what
                      << "\nreport:\n"
                      << ::testing::PrintToString(bankcheck::plain_lines(found.errors))
                      << ::testing::PrintToString(bankcheck::plain_lines(found.warnings));
      }
    if (events.empty() && !found.errors.empty() && !benign.contains(classes[c].name))
      ADD_FAILURE() << classes[c].name << " (seed " << seed << "): the checker reports an "
                    << "error that neither program shows:\n"
                    << ::testing::PrintToString(bankcheck::plain_lines(found.errors));
  }
  EXPECT_EQ(missed, 0);
}

INSTANTIATE_TEST_SUITE_P(mutation_classes, bankcheck_property,
                         ::testing::Range(std::size_t{0}, mutations().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param_info) {
                           std::string name = mutations()[param_info.param].name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });
