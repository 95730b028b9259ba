// The authors' checker on small broken banks: the exact line it prints for each fault, and for
// every error the program concerned refusing the same bank, so checker and programs cannot
// drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bankcheck/check.hpp"
#include "bankcheck/index_list.hpp"
#include "bankcheck_support.hpp"
#include "console/error.hpp"
#include "quiz/operations.hpp"
#include "quiz_support.hpp"
#include "shuffle_support.hpp"

namespace fs = std::filesystem;

namespace {

using bank_test::index_bytes;
using bank_test::question_file;
using bank_test::temp_bank;

// Shared true/false statement, 34 bytes long and without a comma, so it can stand unquoted as one
// item of a record. Callers append a topic number or a full stop, or use it bare where only the
// answer matters.
const std::string t30 = "Glycine is the smallest amino acid";

// A topic for every menu letter, one file each.
std::vector<bank_test::topic> sound_topics() {
  // Each number equals the topic's place in the list. The index puts a header record first, so
  // topic 1 is record 2 in the checker's lines and an added eighth topic is record 9. The first
  // letters A, E, F, H, L, N and P cover the whole menu, so no letter warning arises here.
  return {{"Amino Acids", "1", "1"},          {"Enzymes", "2", "1"},
          {"Fatty Acids", "3", "1"},          {"Hormones", "4", "1"},
          {"Laboratory", "5", "1"},           {"Nucleic Acids", "6", "1"},
          {"Physical Biochemistry", "7", "1"}};
}

// The sound bank: each file holds two sound questions.
void write_sound_bank(const temp_bank& b) {
  // The topic number goes into every question text because the checker compares questions across
  // the bank: without it the seven files would hold the same two questions and draw duplicate
  // warnings. Both records come to nine items, the empty ones included.
  for (const auto& t : sound_topics())
    b.write("TALVOQ" + t.number + ".1",
            question_file({"mc 4ON,First question of topic " + t.number + ",a,b,c,d,,,1",
                           "T/F," + t30 + " of topic " + t.number + ".,,,,,,,1"}));
  // Index and files must agree on the counts: each topic claims one file and exactly one was
  // written for it above.
  b.write("TALVO.LST", index_bytes(sound_topics()));
}

// The sound bank's index changed by the edit.
void edit_index(const temp_bank& b,
                const std::function<void(std::vector<bank_test::topic>&)>& edit) {
  // The edit starts from the sound topics, not from the index in the folder, so a second call on
  // the same bank would drop the first one's change. The header count is computed from the edited
  // list and stays in step when a topic is added or removed.
  auto topics = sound_topics();
  edit(topics);
  b.write("TALVO.LST", index_bytes(topics));
}

// Puts one finding on each line, for the failure messages, where the lines actually reported are
// needed to see how the wording differs.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// What the quiz does with slot n of TALVOQ1.1, from loading to the end of the question: the
// error exit's reason, or the screen the question left.
struct quiz_outcome {
  // Stays empty unless the quiz left through a program_error. An empty reason therefore also
  // covers a question that was asked and one that was skipped; the screen tells those apart.
  std::string error;
  std::string screen;
  // Becomes true only when ask() returned and reported shown_only. It stays false when no question
  // was prepared or an exception cut the run short.
  bool counted_unasked = false;
};

// Runs the quiz's own steps in order: build the file table, start a quiz, prepare the slot, ask
// it. No keys are scripted, so a sound question stops at its first read with script_exhausted,
// which counts here as having been asked.
quiz_outcome quiz_on(const fs::path& folder, int slot) {
  quiz_test::quiz_run q(folder);
  // One fixed draw keeps the run repeatable, so the same bank gives the same screen each time.
  q.rng.set_fallback(0.0f);
  quiz_outcome o;
  try {
    // Inside the try because a program_error thrown while the table is built is as much an outcome
    // as one thrown by the question.
    quiz::build_file_table(q.state);
    q.session.start_quiz(quiz::quiz_kind::random);
    // An empty result means the quiz passed over the slot. Nothing is asked then, and the message
    // it printed is left for the caller to find in the screen.
    if (const auto question = q.session.prepare_question("TALVOQ1.1", slot)) {
      const quiz::outcome ended = q.session.ask(*question);
      o.counted_unasked = ended.kind == quiz::outcome_kind::shown_only;
    }
  } catch (const console::program_error& e) {
    o.error = e.what();
  } catch (const console::script_exhausted&) {
    // The question waits for an answer: it was asked.
  }
  // Taken after the handlers, so the screen is filled in on every path, an error exit included.
  o.screen = q.con.text_dump();
  return o;
}

// The reason line of the shuffler's error report, or empty when the run ended normally.
std::string shuffle_reason(const temp_bank& b) {
  // Runs the real shuffler on the bank folder, so a bank it accepts may be rewritten by this call.
  // The empty string stands for status 0 and cannot be mistaken for a refusal.
  shuffle_test::shuffle_run r(b.path());
  r.run();
  if (r.status == 0) return {};
  const auto rows = r.rows();
  // The reason is located by the heading row above it, not by a fixed row number.
  const auto at = std::find(rows.begin(), rows.end(), ">ERROR ...");
  // With no heading, or nothing below it, the whole screen is returned instead. It matches no
  // expected reason, so the comparison fails and prints what the shuffler showed.
  if (at == rows.end() || at + 1 == rows.end()) return "no error report:\n" + r.screen_text();
  // A row filled to all 80 columns means the reason runs on, so the next row is joined without a
  // separator. The double quote reason has 98 bytes: 80 on the first row, ending in "of the", and
  // 18 on the second, starting with the blank before "file". A third row would not be read.
  return at[1] + (at[1].size() == 80 && at + 2 != rows.end() ? at[2] : "");
}

// Chooses how a case proves that a program objects too: the quiz's error reason, a message as it
// skips the slot, a question shown but not asked, the screen at its start, or the shuffler's error
// report. A new value needs its own branch in the switch below.
enum class refused_by { quiz_exit, quiz_skip, quiz_unasked, quiz_start, shuffle };

// The screen of a whole quiz run that ends at its first key.
std::string quiz_start_screen(const fs::path& folder) {
  // Goes through run() rather than single operations, because the message wanted here belongs to
  // the start of the program. The one scripted key is what lets the run end.
  quiz_test::quiz_run q(folder);
  q.rng.set_fallback(0.5f);
  q.con.key(" ");
  q.run();
  return q.con.text_dump();
}

// The two expected texts are kept apart because the wording differs in detail: the checker prints
// "TALVOQ1.1 slot 1:", while the shuffler's row starts with a blank and has a comma after the file
// name. The shuffler and error exit texts are compared whole, so such details count.
struct error_case {
  const char* name;
  std::function<void(const temp_bank&)> make;  // applied to the sound bank
  std::string line;                            // as bankcheck prints it
  refused_by program;
  std::string program_text;  // the program's reason line or the text its screen shows
};

// Replaces the whole file with raw bytes. Nothing is added, so a case can leave out the end marker
// or put text behind it; a case wanting a well-formed file passes the result of question_file().
void topic_1(const temp_bank& b, const std::string& bytes) {
  b.write("TALVOQ1.1", bytes);
}

}  // namespace

// Each case damages a fresh sound bank in one way, looks for the checker's line, then runs the
// program named in the case on the same folder.
TEST(bankcheck, every_error_is_one_the_programs_make) {
  // Exceeds the 32767-byte limit by 7233 bytes. The case captures it by reference, so it has to
  // outlive the table of cases.
  const std::string big(40000, 'x');
  const std::vector<error_case> cases = {
      {"file named by the index missing",
       [](const temp_bank& b) {
         // Claims two files for topic 1 while the sound bank holds only TALVOQ1.1, so TALVOQ1.2 is
         // the one missed.
         edit_index(b, [](std::vector<bank_test::topic>& t) { t[0].count = "2"; });
       },
       "TALVOQ1.2: the file is missing", refused_by::shuffle, " TALVOQ1.2: the file is missing"},
      {"file ending inside a record",
       [](const temp_bank& b) { topic_1(b, "mc 4ON,Which is first,a,b\r\n"); },
       "TALVOQ1.1: the file ends inside the question in slot 1", refused_by::quiz_exit,
       "TALVOQ1.1: the file ends inside the question in slot 1"},
      {"no end marker",
       [](const temp_bank& b) { topic_1(b, "mc 4ON,Which is first,a,b,c,d,,,1\r\n"); },
       "TALVOQ1.1: the file ends before its end marker", refused_by::quiz_exit,
       "TALVOQ1.1: the file ends before its end marker"},
      {"text after the end marker",
       [](const temp_bank& b) {
         // question_file() has already closed the file with its marker, so the appended record
         // lies behind it, where a reader that stops at the marker would lose it.
         topic_1(b, question_file({"mc 4ON,Which is first,a,b,c,d,,,1"}) +
                        "mc 4ON,Lost,a,b,c,d,,,1\r\n");
       },
       "TALVOQ1.1: holds text after the end marker", refused_by::shuffle,
       " TALVOQ1.1 holds text after the end marker"},
      {"eleven questions",
       [](const temp_bank& b) {
         std::vector<std::string> records;
         // Eleven is the smallest count over the limit of ten. The number in each text keeps the
         // records from being duplicates of one another.
         for (int i = 1; i <= 11; ++i)
           records.push_back("mc 4ON,Question " + std::to_string(i) + ",a,b,c,d,,,1");
         topic_1(b, question_file(records));
       },
       "TALVOQ1.1: holds more than ten questions", refused_by::shuffle,
       " TALVOQ1.1 holds more than ten questions"},
      {"text after byte 26",
       [](const temp_bank& b) {
         // Byte 26 follows the end marker here and has a complete file behind it. Both programs'
         // wording must then name byte 26, not the plain text after the marker of the earlier
         // case.
         topic_1(b, question_file({"mc 4ON,Which is first,a,b,c,d,,,1"}) + "\x1a" +
                        question_file({"mc 4ON,Lost,a,b,c,d,,,1"}));
       },
       "TALVOQ1.1: holds text after byte 26", refused_by::shuffle,
       " TALVOQ1.1 holds text after byte 26"},
      {"item longer than the string limit",
       [&big](const temp_bank& b) {
         topic_1(b, question_file({"mc 4ON," + big + ",a,b,c,d,,,1"}));
       },
       "TALVOQ1.1 slot 1: an item longer than 32767 bytes", refused_by::quiz_exit,
       "TALVOQ1.1, slot 1: an item longer than 32767 bytes"},
      {"wit without an answer",
       [](const temp_bank& b) { topic_1(b, question_file({"mc 4ON,wit,a,b,c,d,,,"})); },
       "TALVOQ1.1 slot 1: a \"wit\" question without an answer", refused_by::shuffle,
       " TALVOQ1.1, slot 1: a \"wit\" question without an answer"},
      {"stfs without an answer",
       [](const temp_bank& b) { topic_1(b, question_file({"mc 5ON,stfs,a,b,c,d,e,,0"})); },
       "TALVOQ1.1 slot 1: a \"stfs\" question that does not say which statement is false",
       refused_by::shuffle,
       " TALVOQ1.1, slot 1: a \"stfs\" question that does not say which statement is false"},
      {"true/false without an answer",
       [](const temp_bank& b) { topic_1(b, question_file({"T/F," + t30 + ",TRUE,FALSE,,,,,"})); },
       "TALVOQ1.1 slot 1: a true/false statement without an answer", refused_by::shuffle,
       " TALVOQ1.1, slot 1: a true/false statement without an answer"},
      {"double quote in a choice",
       [](const temp_bank& b) { topic_1(b, question_file({"mc 4ON,Which,a,say \"b\",c,d,,,1"})); },
       "TALVOQ1.1 slot 1: choice 2 holds a double quote, which the written form of the file "
       "cannot carry",
       refused_by::shuffle,
       " TALVOQ1.1, slot 1: choice 2 holds a double quote, which the written form of the file "
       "cannot carry"},
      {"answer naming no choice",
       [](const temp_bank& b) { topic_1(b, question_file({"mc 4ON,Which is first,a,b,c,d,,,9"})); },
       "TALVOQ1.1 slot 1: the quiz refuses it as a damaged record: its answer names no offered "
       "choice",
       refused_by::quiz_skip,
       ">Damaged record TALVOQ1.1 slot 1: its answer names no offered choice"},
      {"type no kind can ask",
       [](const temp_bank& b) { topic_1(b, question_file({"MC 4,Which is first,a,b,c,d,,,1"})); },
       "TALVOQ1.1 slot 1: the type \"MC 4\" is no question kind the quiz can ask",
       refused_by::quiz_skip, ">This data requires a later version quiz program"},
      {"type counted but never asked",
       [](const temp_bank& b) { topic_1(b, question_file({"MATCHING,Pairs,a,b,c,d,,,1"})); },
       "TALVOQ1.1 slot 1: the type \"MATCHING\" is counted but never asked",
       refused_by::quiz_unasked, ""},
      {"list of two items",
       [](const temp_bank& b) {
         // The slash separates the list's items, so this field holds two where three are the
         // least. The record itself has its nine items, which leaves the list's length as the
         // fault.
         topic_1(b, question_file({"LIST,Two things,first thing/second thing,,,,,,0"}));
       },
       "TALVOQ1.1 slot 1: a list needs at least three items; the quiz skips this one",
       refused_by::quiz_skip, ">LIST FIELD IS TOO SHORT."},
      {"label too short to strip",
       [](const temp_bank& b) { topic_1(b, question_file({"mc 4ON,R:TALVO,a,b,c,d,,,1"})); },
       "TALVOQ1.1 slot 1: the quiz ends in its error exit: question label too short in TALVOQ1.1",
       refused_by::quiz_exit, "question label too short in TALVOQ1.1"},
      {"number field not the topic's",
       [](const temp_bank& b) {
         // Record 2 is topic 1, so its number field must hold 1. The message shows the field as
         // stored, padded with blanks to three bytes, hence the two blanks after the 2.
         edit_index(b, [](std::vector<bank_test::topic>& t) { t[0].number = "2"; });
       },
       "TALVO.LST record 2: the number field \"2  \" should hold 1", refused_by::shuffle,
       " TALVO.LST, record 2: the number field \"2  \" should hold 1"},
      {"file count not a digit",
       [](const temp_bank& b) {
         // The next case makes this same bank. The checker gives two lines for it, one for the
         // field the shuffler refuses and one for the start screen of the quiz, and each case
         // pairs one line with the program it speaks of.
         edit_index(b, [](std::vector<bank_test::topic>& t) { t[0].count = "x"; });
       },
       "TALVO.LST record 2: the file count field \"x\" is not a digit", refused_by::shuffle,
       " TALVO.LST, record 2: the file count field \"x\" is not a digit"},
      {"first topic's file count not a number",
       [](const temp_bank& b) { edit_index(b, [](auto& t) { t[0].count = "x"; }); },
       "TALVO.LST: the quiz shows DATA FILES NOT PRESENT: The first topic in TALVO.LST has the "
       "file count \"x\", which is not a number.",
       refused_by::quiz_start, " DATA FILES NOT PRESENT"},
      {"index without topics",
       [](const temp_bank& b) { edit_index(b, [](auto& t) { t.clear(); }); },
       "TALVO.LST: the quiz shows DATA FILES NOT PRESENT: The subject index TALVO.LST lists no "
       "topics.",
       refused_by::quiz_start, " DATA FILES NOT PRESENT"},
      {"question file that is a link",
       [](const temp_bank& b) {
         // The target holds a sound question, so being a link is the only thing wrong with
         // TALVOQ1.1.
         b.write("elsewhere", question_file({"mc 4ON,Which is first,a,b,c,d,,,1"}));
         // The plain file has to go first: create_symlink fails when the name is already taken.
         fs::remove(b.path() / "TALVOQ1.1");
         fs::create_symlink(b.path() / "elsewhere", b.path() / "TALVOQ1.1");
       },
       "TALVOQ1.1: not a plain file (a symbolic link, which shuffle never rewrites; copy the file "
       "in "
       "its place)",
       refused_by::shuffle, " TALVOQ1.1: not a plain file"},
      {"index that is a link",
       [](const temp_bank& b) {
         // Renaming keeps the index bytes intact and frees the name for the link in one step.
         fs::rename(b.path() / "TALVO.LST", b.path() / "index");
         fs::create_symlink(b.path() / "index", b.path() / "TALVO.LST");
       },
       "TALVO.LST: not a plain file (a symbolic link, which shuffle never rewrites; copy the file "
       "in "
       "its place)",
       refused_by::shuffle, " TALVO.LST: not a plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_bank b;
    write_sound_bank(b);
    c.make(b);
    // Taken after the damage is done, so later comparisons show only what the checker or the
    // shuffler changed.
    const auto before = b.files();
    const auto found = bankcheck_test::plain_check(b.path());
    // Looks for the line among all errors instead of comparing the list, because one fault may
    // rightly draw more than one line.
    EXPECT_NE(std::find(found.errors.begin(), found.errors.end(), c.line), found.errors.end())
        << "errors:\n"
        << joined(found.errors);
    // Also guards what follows: the program below must meet the bank exactly as the case made it.
    EXPECT_EQ(b.files(), before) << "the checker wrote";
    switch (c.program) {
      case refused_by::shuffle:
        EXPECT_EQ(shuffle_reason(b), c.program_text);
        // A shuffler that refuses must leave every file as it was, not stop after rewriting some
        // of them.
        EXPECT_EQ(b.files(), before);
        break;
      case refused_by::quiz_exit:
        // Slot 1 serves for all the quiz cases, since each of them puts its fault in the first
        // record of TALVOQ1.1.
        EXPECT_EQ(quiz_on(b.path(), 1).error, c.program_text);
        break;
      case refused_by::quiz_start:
        EXPECT_NE(quiz_start_screen(b.path()).find(c.program_text), std::string::npos);
        break;
      case refused_by::quiz_unasked:
        // The flag alone decides here; the case's program_text is empty and unused.
        EXPECT_TRUE(quiz_on(b.path(), 1).counted_unasked);
        break;
      case refused_by::quiz_skip: {
        const auto o = quiz_on(b.path(), 1);
        // A skipped question must not end the quiz, so an error exit fails the case even if the
        // expected text is on the screen.
        EXPECT_EQ(o.error, "");
        EXPECT_NE(o.screen.find(c.program_text), std::string::npos) << o.screen;
        break;
      }
    }
  }
}

// Unlike the errors above, these banks are not run through a program: the test asks for the
// warning line and for the absence of errors.
TEST(bankcheck, warnings_for_what_a_student_would_find_odd) {
  struct warning_case {
    const char* name;
    std::function<void(const temp_bank&)> make;
    std::string line;
  };
  // Forty times five bytes plus "end" makes 203 bytes, with blanks throughout so that the text can
  // wrap.
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "word ";
  long_text += "end";
  std::string many_items;
  // Eighteen items against the 16 lines the screen shows. The slash goes before each item but the
  // first, so the list has no empty item at either end.
  for (int i = 1; i <= 18; ++i)
    many_items += (i > 1 ? "/" : "") + std::string("list item number ") + std::to_string(i);
  const std::vector<warning_case> cases = {
      {"title without a menu letter",
       [](const temp_bank& b) {
         // Z is none of the menu letters. The topic becomes the eighth, so its record is number 9
         // after the header.
         edit_index(b, [](std::vector<bank_test::topic>& t) {
           t.push_back({"Zoology", "8", "1"});
         });
         // The new topic claims one file, so the file must exist; its absence would be an error,
         // and this test allows none.
         b.write("TALVOQ8.1", question_file({"mc 4ON,Which animal,a,b,c,d,,,1"}));
       },
       "TALVO.LST record 9: the title \"Zoology\" starts with no menu letter (AEFHLNP); its "
       "questions come only in random quizzes"},
      {"menu letter without a topic",
       [](const temp_bank& b) {
         // Removes Physical Biochemistry, the only title under P. Its file TALVOQ7.1 stays in the
         // folder, and the test expects no error about that.
         edit_index(b, [](std::vector<bank_test::topic>& t) { t.pop_back(); });
       },
       "TALVO.LST: no topic title starts with the menu letter P; its subject quiz draws from the "
       "whole bank"},
      {"control byte in a question text",
       [](const temp_bank& b) {
         topic_1(b, question_file({"mc 4ON,Which\x07 is first,a,b,c,d,,,1"}));
       },
       "TALVOQ1.1 slot 1: the question text holds byte 7, which the screen acts on instead of "
       "showing; remove it"},
      {"typed answer with a unit",
       [](const temp_bank& b) {
         // The type lacks "ON", so the first attempt is typed, and the answer field 1 makes "260
         // nm" the text a student must match.
         topic_1(b, question_file({"mc 4,At which wavelength,260 nm,280 nm,c,d,,,1"}));
       },
       "TALVOQ1.1 slot 1: the answer \"260 nm\" must be typed exactly on the first attempt; use "
       "the type \"mc 4ON\" or a shorter answer"},
      // The same record twice, but for a trailing blank the screen never shows; two questions
      // that only share their stem are no duplicate.
      {"duplicate question",
       [](const temp_bank& b) {
         // Slots 1 and 3 agree once the trailing blank is ignored. Slot 2 ends its choices in e
         // instead of d and has another answer, so slot 3 must be matched with slot 1.
         topic_1(b, question_file({"mc 4ON,Which is first,a,b,c,d,,,1",
                                   "mc 4ON,Which is first,a,b,c,e,,,2",
                                   "mc 4ON,\"Which is first \",a,b,c,d,,,1"}));
       },
       "TALVOQ1.1 slot 3: the same question as TALVOQ1.1 slot 1; drop one of them"},
      {"question too long for the screen",
       [&long_text](const temp_bank& b) {
         // Question text and six choices of 203 bytes each. At 65 bytes a row every choice needs
         // at least four rows, 24 together, and the text at least three of 80 columns, so 27 rows
         // cannot fit in 25.
         topic_1(b, question_file({"mc 6ON," + long_text + "," + long_text + "," + long_text + "," +
                                   long_text + "," + long_text + "," + long_text + "," + long_text +
                                   ",1"}));
       },
       "TALVOQ1.1 slot 1: the question does not stay on one 80x25 screen to its last line; "
       "shorten its texts"},
      {"list longer than the screen shows",
       [&many_items](const temp_bank& b) {
         topic_1(b, question_file({"LIST,Eighteen things," + many_items + ",,,,,,0"}));
       },
       "TALVOQ1.1 slot 1: the list is longer than the 16 lines the screen shows; shorten it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_bank b;
    write_sound_bank(b);
    c.make(b);
    const auto found = bankcheck_test::plain_check(b.path());
    // Keeps the two levels apart: a bank that is merely odd must not be reported as one the
    // programs refuse.
    EXPECT_EQ(found.errors, std::vector<std::string>{});
    EXPECT_NE(std::find(found.warnings.begin(), found.warnings.end(), c.line), found.warnings.end())
        << "warnings:\n"
        << joined(found.warnings);
  }
}

// A record of more or fewer than nine items is reported once, at the item where the count goes
// wrong, and the records after it are still read from the next type on.
TEST(bankcheck, a_miscounted_record_is_placed_where_its_count_goes_wrong) {
  const std::string sound = "T/F," + t30 + ".,,,,,,,1";
  const std::string lines = "mc 4ON\r\nWhich is first\r\n";
  const std::string comma = "TALVOQ1.1 slot 2: 10 items where a record has 9: an unquoted comma?";
  const std::string missing = "TALVOQ1.1 slot 2: 8 items where a record has 9: an item missing?";
  // The position is a line and a column, both counted from 1. It is compared only when a miscount
  // is expected, so the cases without one leave it at zeros.
  struct count_case {
    const char* name;
    std::vector<std::string> records;
    std::string line;  // "" when no record is miscounted
    std::pair<int, int> at;
  };
  const std::vector<count_case> cases = {
      {"an unquoted comma on a one-line record",
       {sound, "mc 4ON,Which is first,a,b, c,d,,,,1", sound},
       comma,
       {2, 1}},
      {"an unquoted comma, an item a line: its neighbour's line",
       {sound, lines + "a\r\nb, c\r\nd\r\ne\r\n\r\n\r\n1", sound},
       comma,
       {5, 4}},
      {"an item missing, an item a line",
       {sound, lines + "a\r\nb\r\nc\r\n\r\n\r\n1", sound},
       missing,
       {2, 1}},
      {"an item missing before the marker", {sound, "mc 4ON,Which is first,a,b,c,d,,1"}, "", {}},
      {"a type no program knows keeps its nine items",
       {sound, "QUIZ,Which is first,a,b,c,d,,,1", sound},
       "",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_bank b;
    write_sound_bank(b);
    b.write("TALVOQ1.1", question_file(c.records));
    std::vector<bankcheck::finding> counts;
    // Only miscount findings are kept, so other errors in the same file do not disturb the
    // comparison.
    for (const auto& e : bankcheck::check_bank(b.path()).errors)
      if (e.reason.find("items where a record has 9") != std::string::npos) counts.push_back(e);
    // The whole list is compared: a second finding for the sound record in slot 3 would fail just
    // as a missing one would.
    const auto expected = c.line.empty() ? std::vector<std::string>{} : std::vector{c.line};
    ASSERT_EQ(bankcheck::plain_lines(counts), expected);
    if (!counts.empty()) {
      EXPECT_EQ(std::pair(counts[0].line, counts[0].column), c.at);
    }
  }
}

// The baseline for the cases above: as the sound bank draws no finding, whatever they report comes
// from their edit.
TEST(bankcheck, sound_and_shipped_banks_pass_without_a_word) {
  temp_bank b;
  write_sound_bank(b);
  const auto sound = bankcheck_test::plain_check(b.path());
  EXPECT_EQ(sound.errors, std::vector<std::string>{});
  EXPECT_EQ(sound.warnings, std::vector<std::string>{});

  const auto shipped = bankcheck_test::plain_check(fs::path(QUIZ_SOURCE_DIR) / "data");
  EXPECT_EQ(shipped.errors, std::vector<std::string>{});
  EXPECT_EQ(shipped.warnings, std::vector<std::string>{});
}

TEST(bankcheck, report_and_exit_status) {
  // FOLDER in the expected texts stands for the temporary folder, whose path differs from run to
  // run. The status is 0 without errors, 1 with errors and 2 when the check could not be made.
  struct run_case {
    const char* name;
    std::function<void(const temp_bank&)> make;
    int status;
    std::string out;
    std::string err;
  };
  const std::vector<run_case> cases = {
      {"sound bank", [](const temp_bank&) {}, 0, "0 errors, 0 warnings in FOLDER\n", ""},
      {"an error and a warning",
       [](const temp_bank& b) {
         // Slot 1 holds byte 7, a warning; slot 3 names choice 7 of four, an error. Slot 2 is a
         // "wit" question with an answer and must add nothing, which the exact report proves.
         topic_1(b, question_file({"mc 4ON,Which\x07 is first,a,b,c,d,,,1",
                                   "mc 4ON,wit,a,b,c,d,,,3", "mc 4ON,Which is last,a,b,c,d,,,7"}));
       },
       1,
       "Errors:\n"
       "TALVOQ1.1 slot 3: the quiz refuses it as a damaged record: its answer names no offered "
       "choice\n"
       "Warnings:\n"
       "TALVOQ1.1 slot 1: the question text holds byte 7, which the screen acts on instead of "
       "showing; remove it\n"
       "1 error, 1 warning in FOLDER\n",
       ""},
      {"no index", [](const temp_bank& b) { fs::remove(b.path() / "TALVO.LST"); }, 2, "",
       "bankcheck: no subject index TALVO.LST in FOLDER\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_bank b;
    write_sound_bank(b);
    c.make(b);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(bankcheck::run({"--format=plain", b.path().string()}, out, err), c.status);
    // Replaces one occurrence, which is as many as any expected text has. The test for npos
    // matters because the empty texts hold no FOLDER, and replace() throws on a position past the
    // end.
    const auto in_folder = [&](std::string text) {
      const auto at = text.find("FOLDER");
      if (at != std::string::npos) text.replace(at, 6, b.path().string());
      return text;
    };
    EXPECT_EQ(out.str(), in_folder(c.out));
    EXPECT_EQ(err.str(), in_folder(c.err));
  }
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(bankcheck::run({"/no/such/folder"}, out, err), 2);
  EXPECT_EQ(err.str(), "bankcheck: no such folder: /no/such/folder\n");
  // The streams are shared with the run before it, so err still holds the earlier message; only
  // out is examined from here on.
  EXPECT_EQ(bankcheck::run({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find("bankcheck [--format=plain] [FOLDER]"), std::string::npos) << out.str();
}

TEST(bankcheck, index_from_the_topic_list) {
  // The shipped index is the one the shipped list gives.
  const fs::path data = fs::path(QUIZ_SOURCE_DIR) / "data";
  // Topics are numbered by their order in the list, so comments and empty lines do not count.
  // Index records are 64 bytes, a 60-byte title, a 3-byte number and a 1-byte file count, so the
  // first topic follows the header at offset 64.
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(bankcheck::run({"--index", (data / "tools" / "topics.txt").string()}, out, err), 0);
  EXPECT_EQ(out.str(), console::read_file_bytes((data / "TALVO.LST").string()));

  // Ten files are stored as the digit 0; a line that is no topic names its line.
  EXPECT_EQ(bankcheck::index_from_list("# comment\r\n\r\n10  Amino Acids\r\n").substr(64, 64),
            bank::format_record({"Amino Acids", "1", "0"}));
  // A title of 61 bytes, one more than the record has room for.
  const std::string too_long = "2 " + std::string(61, 'T');
  // The loop's list needs a single element type, hence c_str() beside the literals. The entries
  // try a count above ten, a count that is no number, a missing title, a count of zero and the
  // overlong title.
  for (const std::string bad : {"11 Too many", "x Title", "3", "0 None", too_long.c_str()}) {
    SCOPED_TRACE(bad);
    try {
      bankcheck::index_from_list("1 Amino Acids\n" + bad + "\n");
      // Reached only when no exception came, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << "accepted";
    } catch (const bankcheck::cannot_run& e) {
      EXPECT_EQ(std::string(e.what()),
                "line 2: expected a file count 1 to 10, blanks and a title of at most 60 bytes");
    }
  }
}
