#include "quiz/driver.hpp"

#include <algorithm>
#include <cctype>

#include "bank/bank.hpp"
#include "console/console.hpp"
#include "console/cp437.hpp"
#include "console/error.hpp"
#include "quiz/loading.hpp"
#include "quiz/questions/scoring.hpp"
#include "quiz/screen_layout.hpp"
#include "quiz/text.hpp"
#include "quiz/watching.hpp"

namespace quiz {

using console::number_text;
using console::number_value;
using console::right;

namespace {

// The subject letter's topics: titles that start with it, ignoring case and leading blanks.
bool title_starts_with(std::string_view title, char letter) {
  std::size_t i = 0;
  while (i < title.size() && title[i] == ' ') ++i;
  return i < title.size() && std::toupper(static_cast<unsigned char>(title[i])) ==
                                 std::toupper(static_cast<unsigned char>(letter));
}

// The one cause that leaves the file table without a first entry, named for the student.
std::string no_files_reason(const bank::subject_index& index, const std::string& bank_name,
                            int topics) {
  const std::string name = bank::index_file_name(bank_name);
  if (!index.exists()) return "No subject index " + name + " in this folder.";
  if (topics < 1) return "The subject index " + name + " lists no topics.";
  if (index.record_count() < 2)
    return "The subject index " + name + " ends before its first topic.";
  return "The first topic in " + name + " has the file count \"" + index.read_record(2).count +
         "\", which is not a number.";
}

}  // namespace

namespace {

// Where the program stands, for the two ways out of the middle of it: a failure goes to the error
// exit, a request to end from a window too small to show the quiz goes to the summary.
enum class stage { start, menu, quiz, summary, closing };

void run_program(quiz_state& s, stage& at) {
  start_program(s);
  menu_entry entry = menu_entry::with_score;
  for (;;) {
    at = stage::menu;
    if (entry == menu_entry::with_score && !return_to_menu(s)) break;
    if (show_title_and_menu(s) == menu_key::summary) {
      at = stage::summary;
      show_summary(s);
      break;
    }
    at = stage::quiz;
    entry = play_quiz(s);
  }
  at = stage::closing;
  end_program(s);
}

// The end the user asked for while the window was too small: a question is abandoned as ESC
// abandons it; the menu stays above the summary. The closing tail's key wait raises the request
// again, and the program then ends there.
void end_as_requested(quiz_state& s, stage at) {
  if (at == stage::closing) return;
  try {
    if (at != stage::menu) s.con.clear_screen();
    show_summary(s);
    end_program(s);
  } catch (const console::end_requested&) {
  }
}

}  // namespace

int run_quiz(quiz_state& s) {
  stage at = stage::start;
  try {
    run_program(s, at);
  } catch (const console::end_requested&) {
    end_as_requested(s, at);
  } catch (const console::program_error& e) {
    // A failure inside the closing tail itself must not loop: the program ends at once.
    if (at != stage::closing) {
      s.error_reason = e.what();
      try {
        error_exit(s);
        end_program(s);
      } catch (const console::end_requested&) {
      } catch (const console::program_error&) {
      }
    } else if (s.error_reason.empty()) {
      s.error_reason = e.what();
    }
  }
  return s.error_reason.empty() ? s.exit_status : 1;
}

void start_program(quiz_state& s) {
  // The generator was seeded from the time of day when it was made.
  s.con.function_key_line_off();
  s.score_total = 0;
  s.score_maximum = 0;
  s.questions_done = 0;
  s.sound_on = false;
  s.background_colour = 7;
  s.menu_colour = s.rng.draw(5, 2);
  s.con.clear_screen();
  s.text_colour = 6;
  normalise_colours(s);
  build_file_table(s);
}

void build_file_table(quiz_state& s) {
  s.file_table.clear();
  std::vector<topic_entry> table;
  // Every topic takes an entry even when its file count is no number: that entry keeps no name.
  const auto add_entry = [&table](int record) {
    if (table.size() >= static_cast<std::size_t>(max_files))
      throw console::program_error("the subject index lists more than 250 question files");
    table.push_back({{}, {}, record});
  };
  // The quiz only reads the bank: a missing index reads as no topics and is not created.
  const auto index = bank::subject_index::load(s.bank_folder, s.bank_name);
  const number topics = number_value(index.read_record(1).number);
  s.no_files_reason = no_files_reason(index, s.bank_name, static_cast<int>(topics));
  for (int i = 1; i <= static_cast<int>(topics); ++i) {
    add_entry(i + 1);
    const auto rec = index.read_record(static_cast<std::size_t>(i) + 1);
    const number v = number_value(rec.number);
    const std::string nt = number_text(v);
    const std::string topic_text = right(nt, v <= 9 ? 1 : (v <= 99 ? 2 : 3));
    const std::string title = bank::trim_trailing_blanks(rec.title);
    const std::string count_text = rec.count == "0" ? "10" : rec.count;
    const int count = static_cast<int>(number_value(count_text));
    const auto put = [&](const std::string& part) {
      table.back().name = bank::question_file_name(s.bank_name, topic_text, part);
      table.back().title = title;
    };
    if (count == 1) {
      put("1");
    } else {
      for (int p = 1; p <= count; ++p) {
        if (p > 1) add_entry(i + 1);
        put(std::to_string(p));
      }
    }
  }
  s.con.print_text("", true);
  s.file_table = std::move(table);
  s.con.print_text("", true);
}

// Three carriage returns: three row moves without a line end.
constexpr std::string_view three_line_breaks = "\r\r\r";

void error_exit(quiz_state& s) {
  watch_quiz_ended(s);
  s.con.print_text(three_line_breaks);
  s.con.print_text(">ERROR IN PROGRAM...", true);
  if (!s.error_reason.empty()) s.con.print_text(" " + s.error_reason, true);
}

void end_program(quiz_state& s) {
  s.con.print_text("", true);
  s.con.set_colour(7, 0, 0);
  s.con.wait_key();
}

// The menu.

bool return_to_menu(quiz_state& s) {
  if (s.menu_colour == s.background_colour) s.menu_colour = 0;
  if (s.file_table.empty() || s.file_table.front().name.empty()) {
    s.con.clear_screen();
    s.con.print_text(" DATA FILES NOT PRESENT", true);
    s.con.print_text("", true);
    s.con.print_text(" " + s.no_files_reason, true);
    // A folder is named only where one was found beside the program.
    print_wrapped(s.con,
                  s.sample_bank_folder.empty()
                      ? "[02 Copy a question bank to a folder of your own and start quiz there."
                      : "[02 The sample bank is installed in " + s.sample_bank_folder +
                            "; copy it to a folder of your own and start quiz there.");
    s.con.print_text("", true);
    s.exit_status = 1;
    return false;
  }
  if (s.score_maximum != 0) {
    s.text_colour = 7;
    normalise_colours(s);
    print_score_percent(s);
    s.text_colour = s.menu_colour;
    normalise_colours(s);
  }
  return true;
}

namespace {
bool plan_review(quiz_state& s);
}  // namespace

menu_key show_title_and_menu(quiz_state& s) {
  auto& c = s.con;
  watch_quiz_ended(s);
  c.print_text(three_line_breaks);
  c.print_text(three_line_breaks, true);
  const std::string bar(39, console::glyphs::shade);
  c.print_text(bar, true);
  c.print_text("   BIOCHEMISTRY DRILL - practice questions", true);
  c.print_text("   Questions read from the bank in this folder", true);
  c.print_text(bar, true);
  c.print_text(" Press <R> for Random Questions", true);
  c.print_text("       <A> for Amino Acids", true);
  c.print_text("       <E> for Enzymes and Proteins", true);
  c.print_text("       <F> for Fatty Acids", true);
  c.print_text("       <H> for Hormones and Neurotransmitters", true);
  c.print_text("       <L> for Laboratory Biochemistry", true);
  c.print_text("       <N> for Nucleic Acids", true);
  c.print_text("       <P> for Physical Biochemistry", true);
  for (;;) {
    const std::string k = c.wait_key();
    if (k.size() != 1) continue;
    const char ch = k[0];
    const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (menu_letters.find(up) != std::string_view::npos &&
        std::isalpha(static_cast<unsigned char>(ch))) {
      s.choose_quiz(quiz_kind::subject, ch);
      if (s.chooser != nullptr && !plan_review(s)) continue;
      return menu_key::start_quiz;
    }
    if (static_cast<unsigned char>(ch) == console::keys::escape) return menu_key::summary;
    if (up == 'R') {
      s.choose_quiz(quiz_kind::random);
      if (s.chooser != nullptr && !plan_review(s)) continue;
      return menu_key::start_quiz;
    }
  }
}

// The quiz loop.

namespace {

// A file-table entry without a usable name (its topic's file count is no number) fails when it
// is picked; the reason names the entry and the index record behind it.
void check_picked_name(const quiz_state& s, std::size_t entry) {
  try {
    bank::check_file_name(s.question_file_name);
  } catch (const console::program_error&) {
    // The reason counts the entries from 1.
    throw console::program_error("not a bank file name: \"" + s.question_file_name +
                                 "\" (file-table entry " + std::to_string(entry + 1) +
                                 ", from index record " +
                                 std::to_string(s.file_table[entry].record) + ")");
  }
}

// The picked entry becomes the question's file.
void take_entry(quiz_state& s, std::size_t entry) {
  s.question_file_name = s.file_table[entry].name;
  s.topic_title = s.file_table[entry].title;
}

}  // namespace

void choose_quiz_files(quiz_state& s) {
  // A subject quiz draws from its letter's topics; a letter no topic starts with keeps the
  // whole bank.
  s.quiz_files.clear();
  if (s.kind_of_quiz() == quiz_kind::subject) {
    for (std::size_t k = 0; k < s.file_table.size(); ++k) {
      if (title_starts_with(s.file_table[k].title, s.menu_choice[0]))
        s.quiz_files.push_back(static_cast<int>(k));
    }
  }
  if (s.quiz_files.empty()) {
    for (std::size_t k = 0; k < s.file_table.size(); ++k)
      s.quiz_files.push_back(static_cast<int>(k));
  }
}

namespace {

// A review asks what its chooser planned, as long as the menu choice's quiz would be: the menu
// says so in a line when there is nothing to ask, and waits for the next key.
bool plan_review(quiz_state& s) {
  choose_quiz_files(s);
  std::vector<std::string> names;
  for (const int k : s.quiz_files) names.push_back(s.file_table[static_cast<std::size_t>(k)].name);
  const int planned = s.chooser->plan(s.quiz_files, names);
  if (planned == 0) {
    s.con.print_text(s.chooser->nothing_left(), true);
    return false;
  }
  s.review_length = std::min(s.kind_of_quiz() == quiz_kind::random ? 99 : 10, planned);
  return true;
}

// The chooser's next question; false when the plan has no question left that still loads.
bool load_chosen_question(quiz_state& s) {
  while (const auto pick = s.chooser->next()) {
    if (pick->entry < 0 || static_cast<std::size_t>(pick->entry) >= s.file_table.size()) continue;
    const auto k = static_cast<std::size_t>(pick->entry);
    take_entry(s, k);
    s.question_slot = pick->slot;
    check_picked_name(s, k);
    load_question_file(s, true);
    s.quiz_length = s.review_length;
    if (s.question_slot >= 1 && s.question_slot <= s.loaded_question_count) return true;
  }
  return false;
}

}  // namespace

menu_entry play_quiz(quiz_state& s) {
  start_quiz(s);
  for (;;) {
    if (!next_question(s)) return menu_entry::with_score;
    outcome o = show_question(s);
    // A colour key shows the question afresh from its header.
    while (o.kind == outcome_kind::left && o.action == global_action::restart)
      o = print_question_header(s);
    if (o.kind == outcome_kind::left)
      return o.action == global_action::menu ? menu_entry::with_score : menu_entry::title_only;
    end_question(s, o);
    if (!check_quiz_length(s)) return menu_entry::with_score;
  }
}

void start_quiz(quiz_state& s) {
  auto& c = s.con;
  c.clear_screen();
  c.locate(outcome_row, 1);
  c.print_text("Press ESC when you want to stop", true);
  s.quiz_length = 99;
  c.print_text(" The < and > keys will change background color", true);
  s.question_number = 0;
  s.separator_colour = s.rng.draw(12, 2);
  if (s.separator_colour == s.background_colour) ++s.separator_colour;
  if (s.kind_of_quiz() == quiz_kind::random) {
    c.print_text(std::string(30, '*'));
    c.print_text("  RANDOM QUIZ  ");
    c.print_text(std::string(30, '*'), true);
  }
  choose_quiz_files(s);
  if (s.chooser != nullptr) s.quiz_length = s.review_length;
  clear_question_set(s);
  watch_quiz_started(s);
}

bool next_question(quiz_state& s) {
  ++s.question_number;
  if (s.chooser != nullptr) {
    if (!load_chosen_question(s)) {
      // The bank changed under the plan: the quiz ends where it is.
      s.quiz_length = s.question_number - 1;
      check_quiz_length(s);
      return false;
    }
    watch_question_picked(s);
    return true;
  }
  // Every file that loads no question leaves the quiz's files, so however the bank is made a
  // question reads each file of the quiz at most once before it is shown or the quiz ends; only
  // short files are picked again, and each is taken at least one time in nine.
  for (;;) {
    if (s.quiz_files.empty()) {
      s.con.print_text(">NO QUESTIONS IN THE FILES OF THIS QUIZ", true);
      return false;
    }
    const int pick = s.rng.draw(static_cast<number>(s.quiz_files.size()), 1);
    const auto k = static_cast<std::size_t>(s.quiz_files[static_cast<std::size_t>(pick - 1)]);
    take_entry(s, k);
    s.question_slot = s.rng.draw(static_cast<number>(s.loaded_question_count), 1);
    check_picked_name(s, k);
    if (load_question_file(s)) break;
    if (s.loaded_question_count == 0)
      s.quiz_files.erase(s.quiz_files.begin() + static_cast<std::ptrdiff_t>(pick - 1));
  }
  watch_question_picked(s);
  return true;
}

void end_question(quiz_state& s, const outcome& o) {
  s.score_total += o.points;
  if (o.typed) {
    // The typed question's pause left the cursor on row 23; its label stays as it is.
    finish_question(s, o.asked());
    watch_question_ended(s, o);
    print_separator_line(s, true);
  } else if (o.counted()) {
    end_of_question(s, o);
  } else if (o.why != refusal::empty_slot) {
    end_uncounted(s);
  }
}

void end_of_question(quiz_state& s, const outcome& o) {
  finish_question(s, o.asked());
  watch_question_ended(s, o);
  strip_question_label(s);
  print_separator_line(s, true);
}

void end_uncounted(quiz_state& s) {
  strip_question_label(s);
  print_separator_line(s, true);
}

bool check_quiz_length(quiz_state& s) {
  if (s.question_number < s.quiz_length) return true;
  if (s.questions_done == 0) return false;
  s.con.print_text("", true);
  s.con.print_text("", true);
  return false;
}

void show_summary(quiz_state& s) {
  auto& c = s.con;
  watch_quiz_ended(s);
  c.locate(remark_row, 1);
  c.print_text(std::string(240, ' '));
  c.locate(remark_row, 1);
  c.print_text(std::string(160, ' '));
  c.locate(outcome_row, 1);
  if (s.questions_done < 2) c.print_text(">THANKS FOR LOOKING AT THIS PROGRAM", true);
  if (s.questions_done > 1) {
    c.print_text(">YOU REVIEWED");
    c.print_number(static_cast<number>(s.questions_done));
    c.print_text("QUESTIONS", true);
  }
  print_score_percent(s);
  if (s.watcher != nullptr) {
    // Rows 19 to 24 were blanked above; the line stands over the totals, cut to one row.
    const std::string trouble = s.watcher->trouble();
    if (!trouble.empty()) {
      const int row = c.screen().row();
      const int column = c.screen().column();
      c.locate(outcome_row - 1, 1);
      c.print_text(trouble.substr(0, 79));
      c.locate(row, column);
    }
  }
}

}  // namespace quiz
