#include "bankcheck/quiz_side.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <set>

#include "bank/bank.hpp"
#include "bank/escape.hpp"
#include "bank/keywords.hpp"
#include "bankcheck/draws.hpp"
#include "bankcheck/program_message.hpp"
#include "console/error.hpp"
#include "console/scripted_console.hpp"
#include "quiz/operations.hpp"
#include "quiz/questions/choice.hpp"
#include "shuffle/journal.hpp"

namespace bankcheck {

namespace fs = std::filesystem;

namespace {

const std::string index_name = bank::index_file_name(bank_name);

struct asked {
  std::string failure;  // why the question never came to its end
  quiz::outcome result;
  std::string screen;
  int passage_lines = 0;
  bool line_at_edge = false;    // a laid-out passage line fills its row to the frame
  std::size_t shown_bytes = 0;  // of the laid-out lines: letters, blanked letters and marks
  bank::question_record slot;   // as the question left it: the answer names the shown choice
};

using key_script = std::function<void(console::scripted_console&, const bank::question_record&)>;

bool typed_kind(const std::string& type) {
  return type == bank::page_type || type == bank::list_type;
}

// The waits that close a question.
void closing_keys(console::scripted_console& con) {
  for (int k = 0; k < 3; ++k) con.key(" ");
}

// Keys that end every kind of question: each digit in turn, T and F, or giving up the blank.
void every_key(console::scripted_console& con, const bank::question_record& q) {
  const std::string& type = q.slot_type;
  if (type.starts_with(bank::true_false_type)) {
    con.key("T");
    con.key("F");
  } else if (typed_kind(type)) {
    con.key("\r");
    con.line("give up");
  } else if (type.starts_with(bank::choice_type)) {
    if (!type.ends_with(bank::without_typed_attempt)) con.line("");
    for (int k = 1; k <= 6; ++k) con.key(std::to_string(k));
  }
  closing_keys(con);
}

// Asks one question through the quiz's own session, with the keys of the script and a few more
// for the waits that close a question.
asked ask(const fs::path& folder, const std::string& name, const std::string& title, int slot,
          std::uint32_t seed, const key_script& script) {
  asked a;
  console::scripted_console con;
  seeded_draws rng(seed);
  quiz::session session(con, rng, folder);
  auto& s = session.state();
  try {
    con.function_key_line_off();
    try {
      quiz::build_file_table(s);
    } catch (const console::program_error&) {
      // An index the quiz refuses is reported once; its questions are still checked.
    }
    session.start_quiz(quiz::quiz_kind::random);
    auto q = session.prepare_question(name, slot);
    if (!q) {
      a.failure = "the slot holds no question";
      return a;
    }
    q->title = title;
    script(con, q->loaded);
    a.result = session.ask(*q);
    if (a.result.kind == quiz::outcome_kind::left)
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
  const auto& shown = a.result.passage.lines;
  a.passage_lines = static_cast<int>(shown.size());
  for (const std::string& line : shown) {
    a.line_at_edge |= line.size() >= 78 && line[77] != ' ';
    for (const char ch : line) a.shown_bytes += ch != ' ';
  }
  a.slot = s.slot();
  return a;
}

// One question under the checks of the quiz's own screens.
struct checked_question {
  bank_view& b;
  const std::string& name;
  const std::string& title;
  int slot;
  const bank::question_record& loaded;
  bool typed;

  asked ask_with(std::uint32_t seed, const key_script& script) const {
    return ask(b.folder, name, title, slot, seed, script);
  }
  void warning(const std::string& reason, int item = type_item) const {
    b.warning(name, slot, reason, item);
  }
};

// The same draws for the same question on every machine, so a report never changes by itself.
std::uint32_t question_seed(const std::string& name, int slot) {
  std::uint32_t seed = 2166136261u;
  for (const char ch : name) seed = (seed ^ static_cast<unsigned char>(ch)) * 16777619u;
  return seed + 7919u * static_cast<std::uint32_t>(slot);
}

// A passage is shown without a blank on some draws: the draws are tried until one asks it.
// The seed moves on past every showing that asked nothing.
asked ask_until_asked(const checked_question& q, std::uint32_t& seed) {
  asked a;
  for (int tries = 0; tries < (q.typed ? 30 : 1); ++tries, ++seed) {
    a = q.ask_with(seed, every_key);
    if (!a.failure.empty() || a.result.kind != quiz::outcome_kind::shown_only) break;
  }
  return a;
}

// Why the quiz never asked the question, said as an error; false when it was asked.
bool report_not_asked(const checked_question& q, const asked& a) {
  const auto say = [&](const std::string& reason) {
    q.b.error(q.name, q.slot, reason);
    return true;
  };
  if (!a.failure.empty()) return say(a.failure);
  switch (a.result.why) {
    case quiz::refusal::damaged_record:
      return say("the quiz refuses it as a damaged record: " + a.result.damage);
    case quiz::refusal::list_too_short:
      return say("a list needs at least three items; the quiz skips this one");
    case quiz::refusal::no_place_for_blank:
      return say("the passage has no place for a blank; the quiz skips it");
    case quiz::refusal::unknown_type:
      return say("the type \"" + q.loaded.slot_type + "\" is no question kind the quiz can ask");
    case quiz::refusal::empty_slot:
    case quiz::refusal::none:
      break;
  }
  if (a.result.kind == quiz::outcome_kind::shown_only && !q.typed)
    return say("the type \"" + q.loaded.slot_type + "\" is counted but never asked");
  return false;
}

// Each field's text is laid out in lines and one stretch made the blank; a stop ends each
// field. Fewer bytes on the lines than the fields hold, even counting every stop as a letter,
// is text the layout pushed past the last line. The line width is drawn anew at every showing:
// a few showings are looked at. The bytes lost at the narrowest of them, or 0.
std::size_t lost_passage_bytes(const checked_question& q, const asked& a, std::uint32_t seed) {
  std::size_t field_bytes = 0;
  for (const auto& field : q.loaded.slot_choice)
    for (const char ch : field) field_bytes += ch != ' ';
  std::size_t shown = a.shown_bytes;
  for (std::uint32_t more = 1; more <= 8 && shown >= field_bytes; ++more) {
    const asked again = q.ask_with(seed + 1000 * more, every_key);
    if (again.result.typed && again.passage_lines > 0) shown = again.shown_bytes;
  }
  return field_bytes > shown ? field_bytes - shown : 0;
}

// The note on a cut passage stands below it until the first attempt: it is looked for on the
// screen as the question first waits for the typed answer.
bool shows_cut_note(const checked_question& q, std::uint32_t seed) {
  const asked first = q.ask_with(seed, [](auto& con, const auto&) { con.key("\r"); });
  return first.screen.find("LONGER THAN 16 LINES") != std::string::npos;
}

// What of a passage or list the screen cannot show.
void check_passage_fits(const checked_question& q, const asked& a, std::uint32_t seed) {
  const bool list = q.loaded.slot_type == bank::list_type;
  // A laid-out line is as wide as the row inside the frame: what was longer is cut there.
  if (a.line_at_edge)
    q.warning("a line of the " + std::string(list ? "list (an item and its indent)" : "passage") +
              " runs to the frame and loses its end; shorten it");
  if (q.loaded.slot_type == bank::page_type && a.result.typed && a.passage_lines > 0 &&
      a.passage_lines <= 16)
    if (const std::size_t lost = lost_passage_bytes(q, a, seed); lost > 0)
      q.warning(
          "the end of the passage is lost: at a line width the quiz draws, the layout "
          "pushes " +
          std::to_string(lost) +
          " or more bytes past its last line; keep the last field under 50 bytes");
  if (a.passage_lines > 16 || shows_cut_note(q, seed))
    q.warning("the " + std::string(list ? "list" : "passage") +
              " is longer than the 16 lines the screen shows; shorten it");
}

// The question asked again and answered right at once, the way a student who knows it does;
// a question of another kind as it was first asked.
asked ask_right_at_once(const checked_question& q, const asked& a, std::uint32_t seed) {
  if (!q.typed && q.loaded.slot_type.starts_with(bank::choice_type)) {
    std::string typed_text;
    if (!q.loaded.slot_type.ends_with(bank::without_typed_attempt)) {
      // Generated statements are known only once shown; other choices are typed as shown.
      const auto& source = a.slot;
      const auto d =
          static_cast<std::size_t>(console::to_int(console::number_value(source.slot_answer)));
      typed_text = d >= 1 && d <= 6 ? source.slot_choice[d] : "";
    }
    const std::string key = a.slot.slot_answer;
    return q.ask_with(seed, [&](auto& con, const auto& shown) {
      if (shown.slot_type.ends_with(bank::without_typed_attempt))
        con.key(key);
      else
        con.line(typed_text);
      closing_keys(con);
    });
  }
  if (q.loaded.slot_type.starts_with(bank::true_false_type))
    return q.ask_with(seed, [](auto& con, const auto& shown) {
      con.key(shown.slot_answer == "1" ? "T" : "F");
      closing_keys(con);
    });
  return a;
}

// The whole question stays on one screen when answered right at once: a passage keeps its
// heading on row 1, any other question its header line.
void check_one_screen(const checked_question& q, const asked& right) {
  const std::string first_row = right.screen.substr(0, right.screen.find('\n'));
  const bool fits = first_row.find("Fill in the blank or type 'give up'") != std::string::npos ||
                    right.screen.find("\n>Question  1 ") != std::string::npos;
  if (!fits && right.failure.empty() && right.result.asked() && !right.result.typed)
    q.warning(
        "the question does not stay on one 80x25 screen to its last line; shorten its "
        "texts");
}

// The sentences the quiz builds around the record's texts once it is answered.
void check_answered_texts(const checked_question& q, const asked& right) {
  // The sentence's reason is empty: its connective stands right before the closing stop
  // (a text ending in "..." is no such sentence).
  const auto ends_in_nothing = [&](const std::string& connective) {
    for (auto at = right.screen.find(connective); at != std::string::npos;
         at = right.screen.find(connective, at + 1))
      if (right.screen.compare(at + connective.size(), 1, ".") != 0) return true;
    return false;
  };
  if (ends_in_nothing("since .") || ends_in_nothing("because ."))
    q.warning(
        "the explanation after the answer ends in nothing (\"since .\"): its choice fields 5 "
        "and 6 are offered choices or empty; offer fewer choices or fill them");
  if (q.loaded.slot_text.ends_with("?") && right.screen.find("??") != std::string::npos)
    q.warning(
        "the question text ends in \"?\", and the quiz adds its own: the screen shows "
        "\"??\"; drop it",
        text_item);
}

// The checks the quiz's own screens make of one question.
void check_asked(bank_view& b, const std::string& name, const std::string& title, int slot,
                 const bank::question_record& loaded) {
  const checked_question q{b, name, title, slot, loaded, typed_kind(loaded.slot_type)};
  std::uint32_t seed = question_seed(name, slot);
  const asked a = ask_until_asked(q, seed);
  if (report_not_asked(q, a)) return;
  if (q.typed) check_passage_fits(q, a, seed);
  const asked right = ask_right_at_once(q, a, seed);
  check_one_screen(q, right);
  check_answered_texts(q, right);
}

// A right answer a student types on the first attempt must be one the quiz can match.
void check_typed_answer(bank_view& b, const std::string& name, int slot,
                        const bank::question_record& q) {
  if (!q.slot_type.starts_with(bank::choice_type) ||
      q.slot_type.ends_with(bank::without_typed_attempt))
    return;
  if (q.slot_answer.size() != 1 || q.slot_answer[0] < '1' || q.slot_answer[0] > '6') return;
  if (q.slot_text == bank::permute) return;
  const std::size_t d = static_cast<std::size_t>(q.slot_answer[0] - '0');
  const std::string& field = q.slot_choice[d];
  const int item = choice_item(d);
  // A "!" answer is matched alternative by alternative.
  std::vector<std::string> answers;
  if (field.starts_with("!")) {
    for (const auto alt : quiz::shown_alternatives(std::string_view(field).substr(1)))
      if (alt != bank::number_alternative) answers.emplace_back(alt);
  } else {
    answers.push_back(field);
  }
  for (const auto& right : answers) {
    if (right.find('\t') != std::string::npos)
      return b.error(name, slot,
                     "the right answer \"" + right +
                         "\" holds a tab, which a student cannot type; use a blank",
                     item);
    if (right.ends_with(".") && !right.ends_with("..."))
      return b.error(name, slot,
                     "the right answer \"" + right +
                         "\" ends in a full stop: a student who types it without is marked "
                         "wrong, and shuffle strips the stop; drop it",
                     item);
    // A number with its unit ("260 nm") is typed as the number alone by most students.
    bool unit = false;
    for (std::size_t i = 0; i + 2 < right.size(); ++i)
      unit |= right[i] >= '0' && right[i] <= '9' && right[i + 1] == ' ' &&
              std::isalpha(static_cast<unsigned char>(right[i + 2]));
    if (right.size() > 30 || unit)
      return b.warning(name, slot,
                       "the answer \"" + right +
                           "\" must be typed exactly on the first attempt; use the type \"" +
                           q.slot_type + std::string(bank::without_typed_attempt) +
                           "\" or a shorter answer",
                       item);
  }
}

// A text that starts with "[" and no column gets its first three bytes cut off.
void check_column_prefix(bank_view& b, const std::string& name, int slot, const std::string& text,
                         const std::string& what, int item) {
  if (text.starts_with("[") &&
      !(text.size() >= 3 && std::isdigit(static_cast<unsigned char>(text[1])) &&
        std::isdigit(static_cast<unsigned char>(text[2]))))
    b.error(name, slot,
            what +
                " starts with \"[\", which the quiz takes for a column prefix: it cuts off "
                "the \"[\" and the two bytes after it; start it otherwise",
            item);
}

// An offered choice is printed as the quiz prints it; a wrapped one breaks the rows.
void check_choice_wraps(bank_view& b, const std::string& name, int slot, std::size_t c,
                        const std::string& text, console::scripted_console& con) {
  std::vector<std::string> shown;
  if (text.starts_with("!"))
    for (const auto alt : quiz::shown_alternatives(std::string_view(text).substr(1)))
      shown.emplace_back(alt);
  else
    shown.push_back(text);
  for (const auto& t : shown) {
    if (quiz::print_wrapped(con, "[09" + t) > 0) {
      b.warning(name, slot,
                "choice " + std::to_string(c) + " (" + std::to_string(t.size()) +
                    " bytes) wraps onto a second row; an offered choice fits in 65 bytes",
                choice_item(c));
      break;
    }
  }
}

// The wrong number a "#" list draws for the true one, where some draw makes it the true one.
std::optional<std::string> true_number_drawn(const fs::path& folder,
                                             const std::string& true_number) {
  for (int f = 1; f <= 20; ++f) {
    // Every factor the pick can draw, the first draw deciding it.
    console::scripted_console draw_con;
    first_draw draw((static_cast<console::number>(f) - 0.5f) / 20.0f);
    quiz::quiz_state pick(draw_con, draw, folder);
    const std::string wrong = quiz::pick_alternative(pick, bank::number_alternative, true_number);
    if (console::number_value(wrong) == console::number_value(true_number)) return wrong;
  }
  return std::nullopt;
}

// A "PERMUTE" template whose false list holds an empty alternative shows a statement with
// nothing in its blank; a "#" list draws a wrong number that may be the true one.
void check_template(bank_view& b, const std::string& name, int slot, std::size_t c,
                    const std::string& field) {
  const auto fillers = quiz::template_fillers(field);
  const bool number_list =
      std::find(fillers.begin() + 1, fillers.end(), bank::number_alternative) != fillers.end();
  if (number_list)
    if (const auto wrong = true_number_drawn(b.folder, fillers[0]))
      b.error(name, slot,
              "the template in choice " + std::to_string(c) + " draws \"" + *wrong +
                  "\" for \"#\", its true number: a statement meant false is true; use "
                  "written false fillers",
              choice_item(c));
  if (std::find(fillers.begin() + 1, fillers.end(), "") != fillers.end())
    b.error(name, slot,
            "the template in choice " + std::to_string(c) +
                " has an empty false filler: a statement is shown with nothing in its "
                "blank; remove the empty one between its commas",
            choice_item(c));
}

// What the quiz's wrapped print does to the texts of a record, by running it.
void check_shown_texts(bank_view& b, const std::string& name, int slot,
                       const bank::question_record& q) {
  console::scripted_console con;
  const bool choice_kind = q.slot_type.starts_with(bank::choice_type);
  // A type of "mc" alone has no count byte.
  const int offered = choice_kind && q.slot_type.size() > 3
                          ? console::to_int(console::number_value(q.slot_type.substr(3, 1)))
                          : 0;
  const bool permute = q.slot_text == bank::permute;
  check_column_prefix(b, name, slot, q.slot_text, "the question text", text_item);
  for (std::size_t c = 1; c <= 6; ++c) {
    const std::string& text = q.slot_choice[c];
    if (quiz::absent_choice(text)) continue;
    check_column_prefix(b, name, slot, text, "choice " + std::to_string(c), choice_item(c));
    if (choice_kind && static_cast<int>(c) <= offered && !permute)
      check_choice_wraps(b, name, slot, c, text, con);
  }
  if (choice_kind && permute)
    for (std::size_t c = 1; c <= 6 && static_cast<int>(c) <= offered; ++c)
      check_template(b, name, slot, c, q.slot_choice[c]);
}

// A question text whose second byte is ":" loses its start to a label.
void check_label(bank_view& b, const std::string& name, int slot,
                 const bank::question_record& loaded) {
  if (loaded.slot_text.size() < 2 || loaded.slot_text[1] != ':') return;
  console::scripted_console con;
  first_draw rng(0);
  quiz::quiz_state label(con, rng, b.folder);
  label.slot_at(1) = loaded;
  label.question_slot = 1;
  label.question_file_name = name;
  try {
    quiz::strip_question_label(label);
  } catch (const console::program_error& e) {
    b.error(name, slot, std::string("the quiz ends in its error exit: ") + e.what(), text_item);
    return;
  }
  // A label names a question file: a letter, ":" and the bank's name and "Q", then digits.
  const std::string& cut = label.question_file_name;
  const std::string lead = bank_name + "Q";
  const bool a_label = cut.size() > 2 + lead.size() && cut.compare(2, lead.size(), lead) == 0 &&
                       std::isdigit(static_cast<unsigned char>(cut[2 + lead.size()]));
  if (!a_label)
    b.error(name, slot,
            "the question text has \":\" as its second byte, so the quiz cuts off \"" +
                cut.substr(0, std::min<std::size_t>(cut.size(), 20)) +
                "\" and more as a label; reword its start",
            text_item);
}

}  // namespace

std::vector<quiz_file> quiz_files(bank_view& b, const std::string& index_bytes, int topics) {
  std::vector<quiz_file> out;
  console::scripted_console con;
  first_draw rng(0);
  quiz::quiz_state s(con, rng, b.folder);
  try {
    quiz::build_file_table(s);
    if (s.file_table.empty() || s.file_table.front().name.empty())
      b.error(index_name, 0, "the quiz shows DATA FILES NOT PRESENT: " + s.no_files_reason);
    for (const auto& e : s.file_table) out.push_back({e.name, e.title});
    return out;
  } catch (const console::program_error& e) {
    b.error(index_name, 0, split_message(index_name, e.what()).reason);
  }
  for (int k = 1; k <= topics; ++k) {
    const auto rec = bank::record_at(index_bytes, static_cast<std::size_t>(k) + 1);
    if (!rec) break;
    const int count = bank::file_count_of(rec->count).value_or(1);
    for (int p = 1; p <= count; ++p)
      out.push_back({bank::question_file_name(bank_name, std::to_string(k), shuffler::part_text(p)),
                     bank::trim_trailing_blanks(rec->title)});
  }
  return out;
}

void check_quiz(bank_view& b, const std::vector<quiz_file>& files) {
  for (const auto& [name, title] : files) {
    if (b.unreadable.contains(name)) continue;
    console::scripted_console load_con;
    first_draw accept(0);  // a short file is accepted at the first pick
    quiz::quiz_state q(load_con, accept, b.folder);
    q.choose_quiz(quiz::quiz_kind::random);
    q.question_file_name = name;
    quiz::clear_question_set(q);
    try {
      quiz::load_question_file(q);
    } catch (const console::program_error& e) {
      const auto m = split_message(name, e.what());
      b.error(name, m.slot, m.reason);
      continue;
    }
    for (int slot = 1; slot <= q.loaded_question_count; ++slot) {
      const auto loaded = q.slot_at(slot);
      if (loaded.slot_text.empty()) continue;  // never asked: said with the file's reading
      check_label(b, name, slot, loaded);
      check_typed_answer(b, name, slot, loaded);
      check_shown_texts(b, name, slot, loaded);
      check_asked(b, name, title, slot, loaded);
    }
  }
}

void check_menu_letters(bank_view& b, const std::string& index_bytes, int topics) {
  console::scripted_console con;
  first_draw rng(0);
  quiz::quiz_state s(con, rng, b.folder);
  try {
    quiz::build_file_table(s);
  } catch (const console::program_error&) {
    return;  // reported by the file checks
  }
  const auto files = s.file_table.size();
  if (files == 0 || files >= quiz::max_files) return;
  // An entry whose title starts with no letter: it is drawn only when a letter falls back to
  // the whole bank.
  s.file_table.push_back({});
  std::set<std::string> titles_drawn;
  for (const char letter : quiz::menu_letters) {
    s.choose_quiz(quiz::quiz_kind::subject, letter);
    quiz::start_quiz(s);
    if (s.quiz_files.size() == files + 1) {
      b.warning(index_name, 0,
                "no topic title starts with the menu letter " + std::string(1, letter) +
                    "; its subject quiz draws from the whole bank");
      continue;
    }
    for (const int k : s.quiz_files)
      titles_drawn.insert(s.file_table[static_cast<std::size_t>(k)].title);
  }
  for (int k = 1; k <= topics; ++k) {
    const auto rec = bank::record_at(index_bytes, static_cast<std::size_t>(k) + 1);
    if (!rec) break;
    const std::string title = bank::trim_trailing_blanks(rec->title);
    if (!titles_drawn.contains(title))
      b.add_placed({severity::warning, index_name, 0, k + 1, 1, k * 64 + 1,
                    "the title \"" + title + "\" starts with no menu letter (" +
                        std::string(quiz::menu_letters) +
                        "); its questions come only in random quizzes"});
  }
}

}  // namespace bankcheck
