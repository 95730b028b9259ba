// Faults an author makes that the programs survive but lose, hide, garble or misscore questions
// by: for each, the checker's whole report on a small bank, and what the quiz or the shuffler
// really does with the same bank, so the checker is held to the programs' behaviour.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bank/question_file.hpp"
#include "bankcheck/check.hpp"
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

// Two topics with a menu letter each is too few for a quiet report; every letter has one.
std::vector<bank_test::topic> topics() {
  // The reports below are compared whole, so a letter without a topic would add its warning to
  // every case. One file for each topic keeps the counts simple: a second file of topic 1 is
  // already one too many.
  return {{"Amino Acids", "1", "1"},          {"Enzymes", "2", "1"},
          {"Fatty Acids", "3", "1"},          {"Hormones", "4", "1"},
          {"Laboratory", "5", "1"},           {"Nucleic Acids", "6", "1"},
          {"Physical Biochemistry", "7", "1"}};
}

// One question in each file, its text made distinct by the topic number, so the bank gives an
// empty report before a case changes it.
void write_bank(const temp_bank& b) {
  for (const auto& t : topics())
    b.write("TALVOQ" + t.number + ".1",
            question_file({"mc 4ON,First question of topic " + t.number + ",a,b,c,d,,,1"}));
  b.write("TALVO.LST", index_bytes(topics()));
}

// The whole report, as plain lines.
std::string report(const fs::path& folder) {
  // Errors come first, marked E, then warnings, marked W, each in the order the checker gave them.
  // A quiet bank yields the empty string, which is how a case says that nothing should be
  // reported.
  const auto f = bankcheck_test::plain_check(folder);
  std::string out;
  for (const auto& e : f.errors) out += "E " + e + "\n";
  for (const auto& w : f.warnings) out += "W " + w + "\n";
  return out;
}

// How many questions the quiz takes from a file.
int quiz_loads(const fs::path& folder, const std::string& name) {
  // Loads the file straight into the quiz's state without starting a session, so nothing is asked
  // and no keys are needed. The set is cleared before loading so that the count speaks of this
  // file.
  quiz_test::quiz_run q(folder);
  q.rng.set_fallback(0.0f);
  q.state.choose_quiz(quiz::quiz_kind::random);
  q.state.question_file_name = name;
  quiz::clear_question_set(q.state);
  quiz::load_question_file(q.state);
  return q.state.loaded_question_count;
}

// The quiz's screen for a slot of TALVOQ1.1 with the keys typed, or its error reason.
// With a seed, the draws are a seeded sequence instead of one value throughout.
std::string quiz_screen(const fs::path& folder, int slot, const std::vector<std::string>& keys,
                        float draws = 0.0f, unsigned seed = 0) {
  // Callers look for text in the result, so an error exit and a normal screen come back as one
  // kind of value, the former marked by "error: " in front.
  quiz_test::quiz_run q(folder);
  q.rng.set_fallback(draws);
  std::mt19937 engine(seed);
  // Seed 0 turns the sequence off, and every draw is then the fallback value. Otherwise the top 24
  // bits of each engine value are divided by 2 to the 24th: a float holds these exactly, so the
  // largest draw, 16777215/16777216, stays below 1. After 400 draws the fallback takes over.
  for (int i = 0; seed != 0 && i < 400; ++i)
    q.rng.add(static_cast<float>(engine() >> 8) / 16777216.0f);
  // Longer strings, and a lone carriage return, are entered as a line; any other single character
  // is one key press. So "iron" is a typed answer while "1" is a key.
  for (const auto& k : keys) k.size() > 1 || k == "\r" ? q.con.line(k) : q.con.key(k);
  try {
    // Running out of keys is expected, since many cases stop in the middle of a question. The
    // empty handler lets the screen reached so far be returned.
    q.ask_in_random_quiz("TALVOQ1.1", slot);
  } catch (const console::program_error& e) {
    return std::string("error: ") + e.what();
  } catch (const console::script_exhausted&) {
  }
  return q.con.text_dump();
}

// The questions of topic 1 after a shuffle, as the quiz reads them; or the shuffler's reason.
std::string after_shuffle(const temp_bank& b) {
  // Changes the bank when the shuffle succeeds, so it must come after whatever needs the bank as
  // the case made it.
  shuffle_test::shuffle_run r(b.path());
  r.run();
  // The shuffler's screen is passed on, so a case can look for the reason it gave.
  if (r.status != 0) return "refused:\n" + r.screen_text();
  bank::file_slots slots{};
  // Reads the rewritten file back in the quiz's reading mode, so the number is what the quiz would
  // find and not what the shuffler claims.
  const auto read =
      bank::read_question_file("TALVOQ1.1", b.read("TALVOQ1.1"), bank::reading::quiz, slots);
  return std::to_string(read.records) + " questions";
}

// An empty part is found in any text, so callers must pass something definite.
bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Ties the two halves together: the report says what goes wrong, and the function shows it
// happening in the quiz or the shuffler. If either side changes its behaviour, the case fails.
struct fault_case {
  const char* name;
  std::function<void(const temp_bank&)> make;  // applied to the sound bank
  std::string report;                          // the checker's whole report
  // What the program does on the same bank, checked against the bank: true when it shows the
  // fault the report names.
  std::function<bool(const temp_bank&)> program_shows_it;
};

// Takes records and adds the line ends and the end marker itself. Cases about those very bytes
// write the file directly instead.
void topic_1(const temp_bank& b, const std::vector<std::string>& records) {
  b.write("TALVOQ1.1", question_file(records));
}

// Three sound records that differ in text and in answer, so any of them can share a file without a
// duplicate warning.
const std::string q1 = "mc 4ON,Which is first,a,b,c,d,,,1";
const std::string q2 = "mc 4ON,Which is second,a,b,c,d,,,2";
const std::string q3 = "mc 4ON,Which is third,a,b,c,d,,,3";

}  // namespace

TEST(bankcheck_faults, each_report_is_what_the_programs_do) {
  const std::vector<fault_case> cases = {
      {"empty slot in another letter case before questions",
       [](const temp_bank& b) {
         // Slot 2 is empty, in mixed case. The quiz stops there with one question loaded, while
         // the shuffler removes the slot and keeps q1, q2 and q3: hence 1 from the one and 3 from
         // the other.
         topic_1(b, {q1, "mc 4ON,No Question,,,,,,,0", q2, q3});
       },
       "E TALVOQ1.1 slot 2: an empty slot (\"NO QUESTION\" in any letter case) before the "
       "question in slot 3: the quiz stops reading the file there and never asks the questions "
       "after it; remove the empty slot\n",
       [](const temp_bank& b) {
         // The quiz takes one question; the shuffler drops the slot and keeps the other three.
         return quiz_loads(b.path(), "TALVOQ1.1") == 1 && after_shuffle(b) == "3 questions";
       }},
      {"empty slot in slot 1",
       [](const temp_bank& b) {
         // The empty slot comes first, so the quiz loads nothing although a sound question
         // follows.
         topic_1(b, {"mc 4ON,NO QUESTION,,,,,,,0", q1});
       },
       "E TALVOQ1.1 slot 1: an empty slot (\"NO QUESTION\" in any letter case) before the "
       "question in slot 2: the quiz stops reading the file there and never asks the questions "
       "after it; remove the empty slot\n",
       [](const temp_bank& b) { return quiz_loads(b.path(), "TALVOQ1.1") == 0; }},
      {"a file of the end marker alone, the whole topic",
       [](const temp_bank& b) { b.write("TALVOQ1.1", "EOF\r\n"); },
       "E TALVO.LST record 2: no file of topic 1 holds a question: its subject quiz has nothing "
       "to ask\n"
       "E TALVOQ1.1: the file holds no question; the quiz never takes a question from it\n",
       [](const temp_bank& b) { return quiz_loads(b.path(), "TALVOQ1.1") == 0; }},
      {"a question text that is empty",
       [](const temp_bank& b) {
         // The quotes make an item that is present but empty. The record keeps its nine items, so
         // it is not reported as a miscount.
         topic_1(b, {q1, "mc 4ON,\"\",a,b,c,d,,,1"});
       },
       "E TALVOQ1.1 slot 2: the question text is empty; the quiz never asks it\n",
       [](const temp_bank& b) {
         // The header is never printed: the question number is used up with nothing shown.
         return !holds(quiz_screen(b.path(), 2, {"1", " ", " ", " "}), "Question");
       }},
      {"a file the file count leaves out",
       [](const temp_bank& b) { b.write("TALVOQ1.2", question_file({q2})); },
       "E TALVO.LST record 2: TALVOQ1.2 is in the folder, but the file count gives topic 1 1 "
       "file: its questions are never asked; correct the count\n",
       [](const temp_bank& b) {
         quiz_test::quiz_run q(b.path());
         // The table is built from the index, so the file on the disk is not in it. Finding its
         // name there would mean that the quiz can reach it after all.
         quiz::build_file_table(q.state);
         for (const auto& e : q.state.file_table)
           if (e.name == "TALVOQ1.2") return false;
         return true;
       }},
      {"a topic record the header does not count",
       [](const temp_bank& b) {
         // The eighth title starts with A as well, so no menu letter warning joins the report.
         auto t = topics();
         t.push_back({"Amino Acids again", "8", "1"});
         std::string bytes = index_bytes(t);
         // The header is the first record: its number field follows the 60-byte title and is three
         // bytes wide, so bytes 60 to 62 are overwritten in place and no later record moves.
         bytes.replace(60, 3, "7  ");  // the header still counts seven
         b.write("TALVO.LST", bytes);
         // The extra topic gets its file, leaving the header count as the only thing wrong.
         b.write("TALVOQ8.1", question_file({q2}));
       },
       "E TALVO.LST record 1: the header counts 7 topics, but 1 more topic record follows (from "
       "record 9), which neither program uses; set the count to 8\n",
       [](const temp_bank& b) {
         quiz_test::quiz_run q(b.path());
         quiz::build_file_table(q.state);
         // Seven topics of one file each give seven entries; an eighth would mean that the
         // uncounted record was used.
         return q.state.file_table.size() == 7;
       }},
      {"an empty filler in a template's false list",
       [](const temp_bank& b) {
         // A template has its true filler before the <, the statement with ? for the blank, and
         // the false fillers after the >. A comma closes each filler, so "four," holds just one,
         // while "zinc,," holds zinc and an empty one. Only choice 1 is therefore reported.
         topic_1(b, {"mc 2ON,PERMUTE,\"iron<The ? atom of heme>zinc,,\",\"two<Hemoglobin has ? "
                     "chains>four,\",,,,,0"});
       },
       "E TALVOQ1.1 slot 1: the template in choice 1 has an empty false filler: a statement is "
       "shown with nothing in its blank; remove the empty one between its commas\n",
       [](const temp_bank& b) {
         // The statement stays on the screen when the other one is pressed first.
         for (unsigned seed = 1; seed <= 40; ++seed)
           if (holds(quiz_screen(b.path(), 1, {"2", "1", " ", " ", " "}, 0.0f, seed),
                     "The  atom of heme"))
             return true;
         // Which filler is drawn depends on the random sequence, so forty seeds are tried and one
         // showing is enough. The two blanks in "The  atom" are what remains when the filler
         // between them is empty.
         return false;
       }},
      {"a number template whose wrong number can be the true one",
       [](const temp_bank& b) {
         // With # the quiz makes up the wrong number itself, and for a true number of 2 it can
         // arrive at 2 again. The 20 in choice 2 is not reported.
         topic_1(b, {"mc 2ON,PERMUTE,\"2<Hemoglobin has ? alpha chains>#\",\"20<Glycine has ? "
                     "atoms>#\",,,,,0"});
       },
       "E TALVOQ1.1 slot 1: the template in choice 1 draws \"2\" for \"#\", its true number: a "
       "statement meant false is true; use written false fillers\n",
       [](const temp_bank& b) {
         // Both statements true on the screen of a question that asks for the false one.
         for (unsigned seed = 1; seed <= 80; ++seed) {
           const auto screen = quiz_screen(b.path(), 1, {"1", "2", " ", " ", " "}, 0.0f, seed);
           // Both statements must stand on the screen with their true numbers while the question
           // does not ask which one is true. Only then is a statement that was meant to be false
           // in fact true.
           if (holds(screen, ") Hemoglobin has 2 alpha chains") &&
               holds(screen, ") Glycine has 20 atoms") && !holds(screen, "is true"))
             return true;
         }
         return false;
       }},
      {"an alternative list with an empty piece is no fault",
       [](const temp_bank& b) {
         // Guards against a report too many: the doubled comma looks like the empty filler above,
         // but this list is an alternative list, where the quiz copes with it.
         topic_1(b, {"mc 4ON,Which is a sugar,glucose,\"!urea,,glycine,\",serine,lysine,,,1"});
       },
       "",
       [](const temp_bank& b) {
         // The quiz must also accept the record, so its message about a damaged record may not
         // appear.
         return !holds(quiz_screen(b.path(), 1, {"1", " ", " ", " "}), "Damaged");
       }},
      {"a right answer ending in a full stop",
       [](const temp_bank& b) {
         // The type lacks "ON", so the first attempt is typed. The scripted "iron" differs from
         // the stored answer by the full stop alone.
         topic_1(b, {"mc 4,Which metal is in heme,iron.,zinc,copper,lead,,,1"});
       },
       "E TALVOQ1.1 slot 1: the right answer \"iron.\" ends in a full stop: a student who types "
       "it without is marked wrong, and shuffle strips the stop; drop it\n",
       [](const temp_bank& b) {
         // Typed without the stop, the first attempt is wrong: the remark row says so.
         return !holds(quiz_screen(b.path(), 1, {"iron", "1", " ", " ", " "}), "10 points");
       }},
      {"a colon as the second byte",
       [](const temp_bank& b) { topic_1(b, {"mc 4ON,A: which of these is an acid,a,b,c,d,,,1"}); },
       "E TALVOQ1.1 slot 1: the question text has \":\" as its second byte, so the quiz cuts off "
       "\"A: which of\" and more as a label; reword its start\n",
       [](const temp_bank& b) {
         // The bytes cut off include the start of the text, so the phrase with the colon cannot be
         // found on the screen.
         return !holds(quiz_screen(b.path(), 1, {"1", " ", " ", " "}), "A: which");
       }},
      {"a true/false statement starting with [",
       [](const temp_bank& b) { topic_1(b, {"T/F,[Note] glycine is the smallest.,,,,,,,1"}); },
       "E TALVOQ1.1 slot 1: the question text starts with \"[\", which the quiz takes for a "
       "column prefix: it cuts off the \"[\" and the two bytes after it; start it otherwise\n",
       [](const temp_bank& b) {
         // Four showings in ten open with "True or False?"; the others start with the "[".
         return !holds(quiz_screen(b.path(), 1, {"T", " ", " ", " "}, 0.7f), "[Note]");
       }},
      {"a line end inside a quoted choice",
       [](const temp_bank& b) { topic_1(b, {"mc 4ON,Which is first,a,\"b\r\nc\",d,e,,,1"}); },
       "E TALVOQ1.1 slot 1: choice 2 holds a line end inside its quotes, which the screen acts "
       "on: the question's rows are misdrawn; keep the item on one line\n",
       [](const temp_bank& b) {
         // Choosing 2 before 1 makes the first attempt a wrong one and keeps the question on the
         // screen for longer.
         const auto s = quiz_screen(b.path(), 1, {"2", "1", " ", " ", " "});
         // Either sign is enough: the c stands at the start of a row, or b and c are not side by
         // side as they would be if the line end were shown as a blank.
         return holds(s, "\nc") || !holds(s, "b c");
       }},
      {"UTF-8 from the author's editor",
       [](const temp_bank& b) { topic_1(b, {"mc 4ON,Which is caf\xc3\xa9 first,a,b,c,d,,,1"}); },
       "E TALVOQ1.1 slot 1: the question text holds the UTF-8 character U+00E9 (bytes "
       "\\xc3\\xa9), which the quiz shows as 2 other characters; write it as byte 130 (\\x82), "
       "its code page 437 form\n",
       [](const temp_bank& b) {
         // In code page 437 byte 0xc3 is the box character and 0xa9 the reversed not sign, so one
         // accented letter becomes two unrelated characters.
         return holds(quiz_screen(b.path(), 1, {"1", " ", " ", " "}), "caf├⌐");
       }},
      {"a Latin-1 byte",
       [](const temp_bank& b) { topic_1(b, {"mc 4ON,Which is caf\xe9 first,a,b,c,d,,,1"}); },
       "W TALVOQ1.1 slot 1: the question text holds byte 233 (\\xe9), shown as the code page "
       "437 character U+0398; if it was written in another encoding, use the code page 437 byte\n",
       [](const temp_bank& b) {
         // Byte 0xe9 is an e with an acute accent in Latin-1 but a capital theta in code page 437.
         // It could have been meant, which is why the report has a warning here and not an error.
         return holds(quiz_screen(b.path(), 1, {"1", " ", " ", " "}), "cafΘ");
       }},
      {"an offered choice too wide for its row",
       [](const temp_bank& b) {
         // Sixty bytes, a blank and five more make 66, one over the limit. The blank gives the
         // quiz a place to break the row.
         topic_1(b, {"mc 4ON,Which is first," + std::string(60, 'a') + " bbbbb,b,c,d,,,1"});
       },
       "W TALVOQ1.1 slot 1: choice 1 (66 bytes) wraps onto a second row; an offered choice fits "
       "in 65 bytes\n",
       [](const temp_bank& b) {
         // The last word stands alone on the second row, behind an indent of eight blanks.
         return holds(quiz_screen(b.path(), 1, {"1", " ", " ", " "}), "\n        bbbbb");
       }},
      {"a question mark the quiz doubles",
       [](const temp_bank& b) { topic_1(b, {"mc 4ON,Which is first?,a,b,c,d,,,1"}); },
       "W TALVOQ1.1 slot 1: the question text ends in \"?\", and the quiz adds its own: the "
       "screen shows \"??\"; drop it\n",
       [](const temp_bank& b) {
         return holds(quiz_screen(b.path(), 1, {"1", " ", " ", " "}), "Which is first??");
       }},
      {"a six-choice stfs question",
       [](const temp_bank& b) {
         // Six offered choices fill all the choice fields, leaving none for the text that the
         // explanation would take from fields 5 and 6.
         topic_1(b, {"mc 6ON,stfs,Glycine is small,Serine has a hydroxyl,Lysine is acidic,Proline "
                     "is cyclic,Alanine is small,Valine is branched,3"});
       },
       "W TALVOQ1.1 slot 1: the explanation after the answer ends in nothing (\"since .\"): its "
       "choice fields 5 and 6 are offered choices or empty; offer fewer choices or fill them\n",
       [](const temp_bank& b) {
         for (unsigned seed = 1; seed <= 20; ++seed) {
           const auto screen = quiz_screen(b.path(), 1, {"3", " ", " ", " "}, 0.0f, seed);
           // The wording of the explanation varies with the draws, so either form with nothing
           // before its full stop counts, and twenty seeds are tried to reach one.
           if (holds(screen, "since .") || holds(screen, "because .")) return true;
         }
         return false;
       }},
      {"a list item wider than the frame",
       [](const temp_bank& b) {
         // The first item is as wide as the whole 80-column screen, so with its indent it cannot
         // fit in a row.
         topic_1(
             b, {"LIST,Name the items," + std::string(80, 'x') + "/second item/third item,,,,,,0"});
       },
       "W TALVOQ1.1 slot 1: a line of the list (an item and its indent) runs to the frame and "
       "loses its end; shorten it\n",
       [](const temp_bank& b) {
         for (unsigned seed = 1; seed <= 10; ++seed) {
           const auto screen =
               quiz_screen(b.path(), 1, {"\r", "give up", " ", " ", " "}, 0.0f, seed);
           // The second item must be visible. Without that condition a screen that never showed
           // the list would also lack the 80 letters and pass for the fault.
           if (holds(screen, "second item") && !holds(screen, std::string(80, 'x'))) return true;
         }
         return false;
       }},
      // As the shipped bank held it: at some line widths "hydroxide" falls off the end.
      {"a passage whose last field runs past its last line",
       [](const temp_bank& b) {
         // The last field with text has 56 bytes, above the 50 the warning advises; the one after
         // it holds only a blank. Fields with commas of their own are quoted so that the record
         // keeps its nine items.
         topic_1(b, {"PAGE,Titrating glycine,\"At very low pH glycine carries a protonated "
                     "carboxyl group plus a protonated amino group, giving one positive "
                     "charge\",\"Adding hydroxide first removes carboxyl protons, producing the "
                     "first buffering region\",Halfway through this region the pH equals that "
                     "carboxyl pKa,\"Further hydroxide then removes amino protons, producing the "
                     "second buffering region\",Complete titration consumes two equivalents of "
                     "hydroxide,\" \",0"});
       },
       "W TALVOQ1.1 slot 1: the end of the passage is lost: at a line width the quiz draws, the "
       "layout pushes 4 or more bytes past its last line; keep the last field under 50 bytes\n",
       [](const temp_bank& b) {
         // Every line width the quiz can draw, by the one draw that sets it.
         for (int k = 0; k < 25; ++k) {
           // Draws from the middle of 25 equal steps, 0.02, 0.06 and so on to 0.98, so each falls
           // clearly within one width and rounding cannot push it into the next. No seed is given,
           // so the one value serves for every draw.
           const auto screen = quiz_screen(b.path(), 1, {"\r", "give up", " ", " ", " "},
                                           (static_cast<float>(k) + 0.5f) / 25.0f);
           // The sentence must begin on the screen and lack its end, which tells a cut passage
           // from one that was not shown.
           if (holds(screen, "Complete titration") && !holds(screen, "of hydroxide")) return true;
         }
         return false;
       }},
      {"an unquoted comma: one message, not one a later slot",
       [](const temp_bank& b) {
         std::vector<std::string> records;
         // Record 2 has ten items because of the comma in "a, b"; the other nine have nine each.
         // That makes 91 items, one more than ten full records, so the shuffler, counting by
         // nines, sees an eleventh question begin. The checker must name slot 2 and none of the
         // slots shifted by it.
         for (int i = 1; i <= 10; ++i)
           records.push_back("mc 4ON\r\nQuestion " + std::to_string(i) +
                             (i == 2 ? "\r\na, b\r\n" : "\r\na\r\n") + "b\r\nc\r\nd\r\n\r\n\r\n1");
         topic_1(b, records);
       },
       "E TALVOQ1.1 slot 2: 10 items where a record has 9: an unquoted comma?\n",
       [](const temp_bank& b) { return holds(after_shuffle(b), "more than ten questions"); }},
      {"line ends of byte 10 alone",
       [](const temp_bank& b) {
         // Written directly, because question_file() would supply the CR LF line ends whose
         // absence is the fault.
         b.write("TALVOQ1.1", "mc 4ON\nWhich is first\na\nb\nc\nd\n\n\n1\nEOF\n");
       },
       "E TALVOQ1.1: the line ends are byte 10 alone (Unix style) where the programs read CR LF "
       "(bytes 13 and 10): unquoted items run on into the next line; save the file with CR LF "
       "line ends\n",
       // The file reads as one item: no question at all.
       [](const temp_bank& b) { return quiz_loads(b.path(), "TALVOQ1.1") == 0; }},
      {"a byte-order mark",
       [](const temp_bank& b) { b.write("TALVOQ1.1", "\xef\xbb\xbf" + question_file({q1})); },
       "E TALVOQ1.1: the file starts with a UTF-8 byte-order mark (bytes \\xef\\xbb\\xbf), which "
       "the programs read as part of the first type; save the file without it\n",
       [](const temp_bank& b) {
         // The three bytes stick to the first type, which then is no type the quiz knows, and it
         // answers with its message about a later version.
         return holds(quiz_screen(b.path(), 1, {" ", " "}), "later version");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_bank b;
    write_bank(b);
    c.make(b);
    // The report has to come before the program runs: a case that shuffles rewrites the bank and
    // could remove the fault. The comparison covers the whole text, so an extra finding fails as
    // well.
    EXPECT_EQ(report(b.path()), c.report);
    EXPECT_TRUE(c.program_shows_it(b)) << "the program does not show the fault";
  }
}

TEST(bankcheck_faults, a_bank_mid_rewrite_is_reported_as_that_alone) {
  // Each name alone must be enough: the journal, or a new file that has not yet taken its place.
  for (const std::string left : {"TALVO.JNL", "TALVO.new-1.1"}) {
    SCOPED_TRACE(left);
    temp_bank b;
    write_bank(b);
    // Half a rewrite: the old file beside the journal makes duplicates and shifted counts.
    b.write("TALVOQ1.2", question_file({q1}));
    // The content is arbitrary, so the checker has to recognise the interrupted rewrite by the
    // file's name.
    b.write(left, "anything at all");
    // TALVOQ1.2 lies outside the file count of topic 1, which is an error in a bank at rest. Here
    // it must not be reported, since the interrupted shuffle explains it.
    EXPECT_EQ(report(b.path()),
              "E " + left +
                  ": a shuffle was stopped before it finished rewriting the bank (1 file of its "
                  "rewrite left); run shuffle, which completes it, then check again\n");
  }
}

TEST(bankcheck_faults, a_bank_of_more_files_than_the_quiz_holds_still_has_its_questions_checked) {
  temp_bank b;
  auto t = topics();
  // Nineteen more topics make 26. Their titles all start with A, so they add no menu letter
  // warning.
  for (int k = 8; k <= 26; ++k)
    t.push_back({"Amino Acids " + std::to_string(k), std::to_string(k), "0"});
  // The digit 0 stands for ten files, so 26 topics list 260 files, ten over the limit of 250.
  for (auto& topic : t) topic.count = "0";
  b.write("TALVO.LST", index_bytes(t));
  // Every listed file is really written, so none is reported missing. The number ten times k plus
  // p differs for each file, from 11 to 270, and so keeps the questions from being duplicates.
  for (int k = 1; k <= 26; ++k)
    for (int p = 1; p <= 10; ++p)
      b.write("TALVOQ" + std::to_string(k) + "." + std::to_string(p),
              question_file({"mc 4ON,Question " + std::to_string(k * 10 + p) + ",a,b,c,d,,,1"}));
  // The fault is put in the very last of the 260 files, beyond the limit. Its line in the report
  // shows that the checker does not stop reading at file 250.
  b.write("TALVOQ26.10", question_file({"mc 4ON,Which is first,a,b,c,d,,,9"}));
  EXPECT_EQ(report(b.path()),
            "E TALVO.LST: the subject index lists more than 250 question files\n"
            "E TALVOQ26.10 slot 1: the quiz refuses it as a damaged record: its answer names no "
            "offered choice\n");
}
