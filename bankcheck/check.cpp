#include "bankcheck/check.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "bank/bank.hpp"
#include "bank/escape.hpp"
#include "bank/files.hpp"
#include "bank/question_file.hpp"
#include "cli/arguments.hpp"
#include "cli/installed.hpp"
#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"
#include "quiz/questions/choice.hpp"
#include "shuffle/journal.hpp"
#include "shuffle/operations.hpp"

namespace bankcheck {

namespace fs = std::filesystem;

namespace {

const std::string bank_name = "TALVO";
const char* const link_note =
    " (a symbolic link, which shuffle never rewrites; copy the file in its place)";

// The shuffler's file operations with every write refused: the checker reads only.
class read_only_files final : public bank::disk_files {
 public:
  [[noreturn]] static void refuse() { throw console::program_error("bankcheck never writes"); }
  void write(const fs::path&, std::string_view) override { refuse(); }
  void rename(const fs::path&, const fs::path&) override { refuse(); }
  bool erase(const fs::path&) override { refuse(); }
  bool erase_quietly(const fs::path&) noexcept override { return false; }
  void write_record(const fs::path&, std::size_t, const bank::index_record&) override { refuse(); }
  void check_record_writable(const fs::path&, std::size_t) override { refuse(); }
  void sync_folder(const fs::path&) override { refuse(); }
  // Reading needs no lock: a shuffle at work on the bank is not disturbed by the checker.
  void lock_folder(const fs::path&) override {}
  void write_with_mode(const fs::path&, std::string_view, unsigned) override { refuse(); }
  unsigned check_writable(const fs::path&) override { refuse(); }
};

// Reproducible draws, so a report is the same on every run; the bound turns a question that
// draws for ever into a finding instead of a hang.
class seeded_draws final : public console::random_source {
 public:
  explicit seeded_draws(std::uint32_t seed) : engine_(seed) {}
  // The next draw is 0: a short file is accepted at its first pick.
  void accept_next_file(bool on) { zero_next_ = on; }
  console::number next() override {
    if (zero_next_) {
      zero_next_ = false;
      return 0;
    }
    if (++used_ > 200'000) throw draws_exhausted();
    return console::unit_from_bits(static_cast<std::uint32_t>(engine_()));
  }
  struct draws_exhausted {};

 private:
  std::mt19937 engine_;
  long used_ = 0;
  bool zero_next_ = false;
};

// The first draw is the given one, every later draw 0.
class first_draw final : public console::random_source {
 public:
  explicit first_draw(console::number r) : r_(r) {}
  console::number next() override {
    const auto r = r_;
    r_ = 0;
    return r;
  }

 private:
  console::number r_;
};

// "FILE, slot N: reason", "FILE: reason" or "FILE reason" from the programs, as the checker's
// one form: "FILE slot N: reason" or "FILE: reason".
std::string line_of(const std::string& name, std::string message) {
  if (!message.starts_with(name)) return name + ": " + message;
  message.erase(0, name.size());
  if (message.starts_with(", ")) message.erase(0, 2);
  if (message.starts_with(": ")) message.erase(0, 2);
  if (message.starts_with(" ")) message.erase(0, 1);
  if (message.starts_with("slot ") || message.starts_with("record ")) return name + " " + message;
  return name + ": " + message;
}

std::string slot_line(const std::string& name, int slot, const std::string& reason) {
  return name + " slot " + std::to_string(slot) + ": " + reason;
}

// Bytes the console acts on instead of drawing them; a CR LF pair inside a quoted item is a
// line end the author meant.
bool console_control(unsigned char b) {
  return (b >= 7 && b <= 12) || b == 21 || (b >= 28 && b <= 31);
}

struct bank_view {
  fs::path folder;
  findings found;
  std::set<std::string> unreadable;  // files a program cannot read at all
  void error(const std::string& line) {
    for (const auto& e : found.errors)
      if (e == line) return;
    found.errors.push_back(line);
  }
  void warning(const std::string& line) { found.warnings.push_back(line); }
};

struct asked {
  std::string failure;  // why the question never came to its end
  std::set<quiz::step> steps;
  std::string screen;
  int passage_lines = 0;
  bank::question_record slot;  // as the question left it: the answer names the shown choice
};

using key_script = std::function<void(console::scripted_console&, const bank::question_record&)>;

bool typed_kind(const std::string& type) {
  return type == "PAGE" || type == "LIST";
}

// The waits that close a question.
void closing_keys(console::scripted_console& con) {
  for (int k = 0; k < 3; ++k) con.key(" ");
}

// Keys that end every kind of question: each digit in turn, T and F, or giving up the blank.
void every_key(console::scripted_console& con, const bank::question_record& q) {
  const std::string& type = q.slot_type;
  if (type.starts_with("T/F")) {
    con.key("T");
    con.key("F");
  } else if (typed_kind(type)) {
    con.key("\r");
    con.line("give up");
  } else if (type.starts_with("mc")) {
    if (!type.ends_with("ON")) con.line("");
    for (int k = 1; k <= 6; ++k) con.key(std::to_string(k));
  }
  closing_keys(con);
}

// Asks one question through the quiz's own steps, with the keys of the script and a few more
// for the waits that close a question.
asked ask(const fs::path& folder, const std::string& name, const std::string& title, int slot,
          std::uint32_t seed, const key_script& script) {
  asked a;
  console::scripted_console con;
  seeded_draws rng(seed);
  quiz::quiz_state s(con, rng, folder);
  try {
    con.function_key_line_off();
    quiz::build_file_table(s);
    s.menu_choice = "4";
    quiz::start_quiz(s);
    s.question_number = 1;
    s.question_file_name = name;
    s.topic_title = title;
    s.question_slot = slot;
    rng.accept_next_file(true);
    const bool accepted = quiz::load_question_file(s);
    rng.accept_next_file(false);
    if (!accepted) {
      a.failure = "the file was not accepted";
      return a;
    }
    script(con, s.slot());
    const quiz::step at = quiz::run_steps(s, quiz::step::show_question, [&](quiz::step st) {
      a.steps.insert(st);
      return st == quiz::step::check_quiz_length || !quiz::within_question(st);
    });
    if (at == quiz::step::error_exit)
      a.failure = "the quiz ends in its error exit: " + s.error_reason;
    else if (at != quiz::step::check_quiz_length)
      a.failure = "the question leaves for another screen";
  } catch (const console::script_exhausted&) {
    a.failure = typed_kind(s.slot().slot_type)
                    ? "the question does not end when the blank is given up"
                    : "the question does not end when every choice has been tried";
  } catch (const seeded_draws::draws_exhausted&) {
    a.failure = "the question never ends: the quiz keeps drawing (no place for a blank?)";
  } catch (const console::program_error& e) {
    a.failure = std::string("the quiz ends in its error exit: ") + e.what();
  }
  a.screen = con.text_dump();
  a.passage_lines = s.passage_line_count;
  a.slot = s.slot();
  return a;
}

std::string after(const std::string& screen, const std::string& marker) {
  const auto at = screen.find(marker);
  if (at == std::string::npos) return {};
  const auto end = screen.find('\n', at);
  return screen.substr(at + marker.size(),
                       end == std::string::npos ? end : end - at - marker.size());
}

// The checks the quiz's own screens make of one question.
void check_asked(bank_view& b, const std::string& name, const std::string& title, int slot,
                 const bank::question_record& loaded) {
  const bool typed = typed_kind(loaded.slot_type);
  // The same draws for the same question on every machine, so a report never changes by itself.
  std::uint32_t seed = 2166136261u;
  for (const char ch : name) seed = (seed ^ static_cast<unsigned char>(ch)) * 16777619u;
  seed += 7919u * static_cast<std::uint32_t>(slot);
  asked a;
  // A passage is shown without a blank on some draws: the draws are tried until one asks it.
  for (int tries = 0; tries < (typed ? 30 : 1); ++tries, ++seed) {
    a = ask(b.folder, name, title, slot, seed, every_key);
    if (!a.failure.empty() || !a.steps.contains(quiz::step::end_of_unasked_question)) break;
  }
  const auto say = [&](const std::string& reason) { b.error(slot_line(name, slot, reason)); };
  if (!a.failure.empty()) return say(a.failure);
  const std::string damaged = ">Damaged record ";
  if (a.screen.find(damaged) != std::string::npos) {
    const std::string rest = after(a.screen, damaged);
    const auto colon = rest.find(": ");
    return say(
        "the quiz refuses it as a damaged record: " +
        bank::trim_trailing_blanks(colon == std::string::npos ? rest : rest.substr(colon + 2)));
  }
  if (a.screen.find(">LIST FIELD IS TOO SHORT.") != std::string::npos)
    return say("a list needs at least three items; the quiz skips this one");
  if (a.screen.find(">THIS PASSAGE HAS NO PLACE FOR A BLANK") != std::string::npos)
    return say("the passage has no place for a blank; the quiz skips it");
  if (a.steps.contains(quiz::step::end_uncounted))
    return say("the type \"" + loaded.slot_type + "\" is no question kind the quiz can ask");
  if (a.steps.contains(quiz::step::end_of_unasked_question) && !typed)
    return say("the type \"" + loaded.slot_type + "\" is counted but never asked");
  // The note on a cut passage stands below it until the first attempt: it is looked for on the
  // screen as the question first waits for the typed answer.
  const auto cut_note = [&] {
    const asked first =
        ask(b.folder, name, title, slot, seed, [](auto& con, const auto&) { con.key("\r"); });
    return first.screen.find("LONGER THAN 16 LINES") != std::string::npos;
  };
  if (typed && (a.passage_lines > 16 || cut_note()))
    b.warning(slot_line(name, slot,
                        "the " + std::string(loaded.slot_type == "LIST" ? "list" : "passage") +
                            " is longer than the 16 lines the screen shows; shorten it"));
  // The whole question stays on one screen when answered right at once, the way a student who
  // knows it sees it: a passage keeps its heading on row 1, any other question its header line.
  asked right = a;
  if (!typed && loaded.slot_type.starts_with("mc")) {
    std::string typed_text;
    if (!loaded.slot_type.ends_with("ON")) {
      // Generated statements are known only once shown; other choices are typed as stored.
      const auto& source = loaded.slot_text == "PERMUTE" ? a.slot : loaded;
      const auto d =
          static_cast<std::size_t>(console::to_int(console::number_value(source.slot_answer)));
      typed_text = d >= 1 && d <= 6 ? source.slot_choice[d] : "";
    }
    const std::string key = a.slot.slot_answer;
    right = ask(b.folder, name, title, slot, seed, [&](auto& con, const auto& q) {
      if (q.slot_type.ends_with("ON"))
        con.key(key);
      else
        con.line(typed_text);
      closing_keys(con);
    });
  } else if (loaded.slot_type.starts_with("T/F")) {
    right = ask(b.folder, name, title, slot, seed, [](auto& con, const auto& q) {
      con.key(q.slot_answer == "1" ? "T" : "F");
      closing_keys(con);
    });
  }
  const std::string first_row = right.screen.substr(0, right.screen.find('\n'));
  const bool fits = first_row.find("Fill in the blank or type 'give up'") != std::string::npos ||
                    right.screen.find("\n>Question  1 ") != std::string::npos;
  if (!fits && right.failure.empty() && right.steps.contains(quiz::step::end_of_question))
    b.warning(slot_line(name, slot,
                        "the question does not stay on one 80x25 screen to its last line; "
                        "shorten its texts"));
}

// "!" fields whose drawn alternative could be empty, by the quiz's own pick.
void check_alternatives(bank_view& b, const std::string& name, int slot,
                        const bank::question_record& loaded) {
  if (!loaded.slot_type.starts_with("mc")) return;
  for (std::size_t c = 1; c <= 6; ++c) {
    const std::string& field = loaded.slot_choice[c];
    if (!field.starts_with("!")) continue;
    for (int j = 0; j < 64; ++j) {
      console::scripted_console con;
      first_draw rng((static_cast<console::number>(j) + 0.5f) / 64.0f);
      quiz::quiz_state s(con, rng, b.folder);
      if (quiz::pick_alternative(s, std::string_view(field).substr(1), "").empty()) {
        b.error(slot_line(name, slot,
                          "choice " + std::to_string(c) +
                              " can show an empty alternative; remove the empty one "
                              "between its commas"));
        break;
      }
    }
  }
}

void check_texts(bank_view& b, const std::string& name, int slot, const bank::question_record& q) {
  const auto item = [&](const std::string& what, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto ch = static_cast<unsigned char>(text[i]);
      if (ch == 10 && i > 0 && text[i - 1] == '\r') continue;
      if (console_control(ch)) {
        b.warning(slot_line(name, slot,
                            what + " holds byte " + std::to_string(ch) +
                                ", which the screen acts on instead of showing; remove it"));
        return;
      }
    }
  };
  item("the type", q.slot_type);
  item("the question text", q.slot_text);
  for (std::size_t c = 1; c <= 6; ++c) item("choice " + std::to_string(c), q.slot_choice[c]);
  item("the answer", q.slot_answer);
}

// A typed first attempt must equal the right choice byte for byte, letter case aside.
void check_typed_answer(bank_view& b, const std::string& name, int slot,
                        const bank::question_record& q) {
  if (!q.slot_type.starts_with("mc") || q.slot_type.ends_with("ON")) return;
  if (q.slot_answer.size() != 1 || q.slot_answer[0] < '1' || q.slot_answer[0] > '6') return;
  const std::string& right = q.slot_choice[static_cast<std::size_t>(q.slot_answer[0] - '0')];
  // A number with its unit ("260 nm") is typed as the number alone by most students.
  bool unit = false;
  for (std::size_t i = 0; i + 2 < right.size(); ++i)
    unit |= right[i] >= '0' && right[i] <= '9' && right[i + 1] == ' ' &&
            std::isalpha(static_cast<unsigned char>(right[i + 2]));
  if (right.size() > 30 || unit)
    b.warning(slot_line(name, slot,
                        "the answer \"" + right +
                            "\" must be typed exactly on the first attempt; use the type \"" +
                            q.slot_type + "ON\" or a shorter answer"));
}

// The shuffler's reading and record checks of one file; returns the kept questions.
std::vector<std::pair<int, bank::question_record>> shuffle_file(bank_view& b, int topic, int part,
                                                                const std::string& name) {
  std::vector<std::pair<int, bank::question_record>> kept;
  console::scripted_console con;
  seeded_draws rng(1);
  read_only_files files;
  shuffler::shuffle_state s(con, rng, files, b.folder);
  s.topic_number_text = std::to_string(topic);
  s.part_number_text = shuffler::part_text(part);
  s.run_mode = shuffler::run_mode_kind::shuffle;
  try {
    shuffler::read_question_file(s);
  } catch (const bank::file_refused& e) {
    // The quiz reads through a link: its questions are still checked there.
    const bool link = e.why() == bank::file_refused::cause::link;
    b.error(std::string(e.what()) + (link ? link_note : ""));
    if (!link) b.unreadable.insert(name);
    return kept;
  } catch (const console::program_error& e) {
    b.error(line_of(name, e.what()));
    b.unreadable.insert(name);
    return kept;
  }
  if (!s.file_beyond.empty()) b.error(name + ": " + s.file_beyond);
  const bank::file_slots as_read = s.slots;
  // The checks stop at the first fault; a faulty slot is set aside and the rest checked again.
  for (int pass = 0; pass <= shuffler::slot_count; ++pass) {
    try {
      shuffler::process_slots(s);
      break;
    } catch (const console::program_error& e) {
      const std::string line = line_of(name, e.what());
      b.error(line);
      const auto at = line.find(" slot ");
      if (at == std::string::npos) break;
      const int slot = std::stoi(line.substr(at + 6));
      s.slots = as_read;
      for (int k = 1; k <= slot; ++k) s.slot(k) = bank::filler_record();
    }
  }
  for (int i = 1; i <= shuffler::slot_count; ++i) {
    const auto& q = as_read[static_cast<std::size_t>(i)];
    if (q.slot_text == "NO QUESTION" || q.slot_text == "no question" ||
        q.slot_type.starts_with("*"))
      continue;
    check_texts(b, name, i, q);
    kept.emplace_back(i, q);
  }
  return kept;
}

void check_topics(bank_view& b, const std::string& index_bytes, int topics) {
  for (int k = 1; k <= topics; ++k) {
    bank::index_record rec;
    try {
      rec = bank::topic_record(index_bytes, k, bank::index_file_name(bank_name));
    } catch (const console::program_error& e) {
      b.error(line_of(bank::index_file_name(bank_name), e.what()));
      continue;
    }
    const int count = bank::file_count_of(rec.count).value_or(1);
    std::map<std::string, std::string> first_seen;  // question text: where
    for (int p = 1; p <= count; ++p) {
      const std::string name =
          bank::question_file_name(bank_name, std::to_string(k), shuffler::part_text(p));
      for (const auto& [slot, q] : shuffle_file(b, k, p, name)) {
        const std::string here = name + " slot " + std::to_string(slot);
        const auto [it, fresh] = first_seen.emplace(q.slot_type + "\n" + q.slot_text, here);
        if (!fresh && q.slot_text != "PERMUTE" && q.slot_text != "wit" &&
            !q.slot_text.starts_with("stfs"))
          b.warning(here + ": the same question as " + it->second + "; drop one of them");
      }
    }
  }
}

// The quiz's loading and question screens, file by file of its file table.
void check_quiz(bank_view& b) {
  console::scripted_console con;
  first_draw rng(0);
  quiz::quiz_state s(con, rng, b.folder);
  try {
    quiz::build_file_table(s);
  } catch (const console::program_error& e) {
    b.error(line_of(bank::index_file_name(bank_name), e.what()));
    return;
  }
  if (s.question_file_names[1].empty())
    b.error(bank::index_file_name(bank_name) +
            ": the quiz shows DATA FILES NOT PRESENT: " + s.no_files_reason);
  for (int f = 1; f <= s.question_file_count; ++f) {
    const std::string name = s.question_file_names[static_cast<std::size_t>(f)];
    const std::string title = s.question_file_titles[static_cast<std::size_t>(f)];
    if (b.unreadable.contains(name)) continue;
    console::scripted_console load_con;
    first_draw accept(0);  // a short file is accepted at the first pick
    quiz::quiz_state q(load_con, accept, b.folder);
    q.menu_choice = "4";
    q.question_file_name = name;
    quiz::clear_question_set(q);
    try {
      quiz::load_question_file(q);
    } catch (const console::program_error& e) {
      b.error(line_of(name, e.what()));
      continue;
    }
    for (int slot = 1; slot <= q.loaded_question_count; ++slot) {
      const auto loaded = q.question_set[static_cast<std::size_t>(slot)];
      quiz::quiz_state label(load_con, accept, b.folder);
      label.question_set[1] = loaded;
      label.question_slot = 1;
      label.question_file_name = name;
      try {
        quiz::strip_question_label(label);
      } catch (const console::program_error& e) {
        b.error(slot_line(name, slot, std::string("the quiz ends in its error exit: ") + e.what()));
        continue;
      }
      check_alternatives(b, name, slot, loaded);
      check_typed_answer(b, name, slot, loaded);
      check_asked(b, name, title, slot, loaded);
    }
  }
}

// Subject letters against topic titles, by the quiz's own choice of files for a letter.
void check_menu_letters(bank_view& b, const std::string& index_bytes, int topics) {
  console::scripted_console con;
  first_draw rng(0);
  quiz::quiz_state s(con, rng, b.folder);
  try {
    quiz::build_file_table(s);
  } catch (const console::program_error&) {
    return;  // reported by the file checks
  }
  const int files = s.question_file_count;
  if (files == 0 || files >= quiz::max_files) return;
  // An entry whose title starts with no letter: it is drawn only when a letter falls back to
  // the whole bank.
  s.question_file_titles[static_cast<std::size_t>(files + 1)] = "";
  s.question_file_count = files + 1;
  std::set<std::string> titles_drawn;
  for (const char letter : quiz::menu_letters) {
    s.menu_choice = std::string(1, letter);
    quiz::start_quiz(s);
    if (static_cast<int>(s.quiz_files.size()) == files + 1) {
      b.warning(bank::index_file_name(bank_name) + ": no topic title starts with the menu letter " +
                std::string(1, letter) + "; its subject quiz draws from the whole bank");
      continue;
    }
    for (const int k : s.quiz_files)
      titles_drawn.insert(s.question_file_titles[static_cast<std::size_t>(k)]);
  }
  for (int k = 1; k <= topics; ++k) {
    const auto rec = bank::record_at(index_bytes, static_cast<std::size_t>(k) + 1);
    if (!rec) break;
    const std::string title = bank::trim_trailing_blanks(rec->title);
    if (!titles_drawn.contains(title))
      b.warning(bank::index_file_name(bank_name) + " record " + std::to_string(k + 1) +
                ": the title \"" + title + "\" starts with no menu letter (" +
                std::string(quiz::menu_letters) + "); its questions come only in random quizzes");
  }
}

// Where a line points, for the report's order: the index first, then the files by topic and
// part, then by slot or record.
std::tuple<int, int, int> place_of(const std::string& line) {
  int topic = 0;
  int part = 0;
  int slot = 0;
  const std::string prefix = bank_name + "Q";
  if (line.starts_with(prefix)) {
    std::sscanf(line.c_str() + prefix.size(), "%d.%d", &topic, &part);
  }
  const auto at = line.find(" slot ") != std::string::npos     ? line.find(" slot ") + 6
                  : line.find(" record ") != std::string::npos ? line.find(" record ") + 8
                                                               : std::string::npos;
  if (at != std::string::npos) std::sscanf(line.c_str() + at, "%d", &slot);
  return {topic, part, slot};
}

void in_order(std::vector<std::string>& lines) {
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return place_of(a) < place_of(b);
  });
}

}  // namespace

findings check_bank(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw cannot_run("no such folder: " + folder.string());
  bank_view b;
  b.folder = folder;
  std::string bytes;
  try {
    const auto index = bank::subject_index::load(folder, bank_name);
    if (!index.exists())
      throw cannot_run("no subject index " + bank::index_file_name(bank_name) + " in " +
                       folder.string());
    bytes = bank::read_bank_file(index.path(), bank::index_file_limit, bank::links::follow);
  } catch (const console::program_error& e) {
    throw cannot_run(e.what());
  }
  const auto topics =
      static_cast<int>(std::min(console::number_value(bank::parse_record(bytes).number), 999.0f));
  // The shuffler reads the index by its own rule: a link is refused.
  try {
    read_only_files files;
    files.read(folder / bank::find_name(files, folder, bank::index_file_name(bank_name)));
  } catch (const bank::file_refused& e) {
    b.error(std::string(e.what()) + link_note);
  }
  check_topics(b, bytes, topics);
  check_quiz(b);
  check_menu_letters(b, bytes, topics);
  in_order(b.found.errors);
  in_order(b.found.warnings);
  return b.found;
}

std::string index_from_list(const std::string& list) {
  std::istringstream in(list);
  std::string line;
  std::vector<bank::index_record> records;
  for (int n = 1; std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream fields(line.substr(start));
    int count = 0;
    std::string title;
    fields >> count;
    std::getline(fields >> std::ws, title);
    title = bank::trim_trailing_blanks(title);
    if (count < 1 || count > 10 || title.empty() || title.size() > bank::title_width)
      throw cannot_run("line " + std::to_string(n) +
                       ": expected a file count 1 to 10, blanks and a title of at most 60 bytes");
    const auto number = std::to_string(records.size() + 1);
    records.push_back({title, number, shuffler::count_field_of(count)});
  }
  if (records.empty()) throw cannot_run("the list holds no topics");
  std::string out = bank::format_record(
      {"TALVO biochemistry question bank - subject index", std::to_string(records.size()), " "});
  for (const auto& r : records) out += bank::format_record(r);
  return out;
}

namespace {

const char* const about =
    "Checks the question bank in FOLDER (default: the current folder) by the rules quiz and\n"
    "shuffle apply, and prints every problem as FILE slot N: reason, errors first, then\n"
    "warnings and a summary. Nothing is written. Exit status: 0 no errors, 1 errors, 2 the\n"
    "check could not run.";

std::string count_text(std::size_t n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool index = false;
  std::optional<std::string> operand;
  cli::arguments command_line("bankcheck", "[FOLDER] | --index [LIST]", about);
  command_line.flag("index", 0,
                    "print the subject index for the topic list LIST (default "
                    "data/tools/topics.txt) on standard output: redirect it to TALVO.LST",
                    index);
  command_line.operand("FOLDER", operand);
  command_line.epilogue(cli::installed_files_text());
  if (const auto status = command_line.parse(args, out, err)) return *status;
  try {
    if (index) {
      const fs::path list = operand ? fs::path(*operand) : fs::path("data/tools/topics.txt");
      const std::string bytes =
          bank::read_bank_file(list, bank::question_file_limit, bank::links::follow);
      out << index_from_list(bytes);
      return out ? 0 : 2;
    }
    const fs::path folder = operand ? fs::path(*operand) : fs::path(".");
    const findings f = check_bank(folder);
    if (!f.errors.empty()) out << "Errors:\n";
    for (const auto& e : f.errors) out << bank::escaped(e) << "\n";
    if (!f.warnings.empty()) out << "Warnings:\n";
    for (const auto& w : f.warnings) out << bank::escaped(w) << "\n";
    out << count_text(f.errors.size(), "error") << ", " << count_text(f.warnings.size(), "warning")
        << " in " << bank::escaped(folder.string()) << "\n";
    return f.errors.empty() ? 0 : 1;
  } catch (const cannot_run& e) {
    err << "bankcheck: " << bank::escaped(e.what()) << "\n";
  } catch (const console::program_error& e) {
    err << "bankcheck: " << bank::escaped(e.what()) << "\n";
  }
  return 2;
}

}  // namespace bankcheck
