/*
 * Turns the command line into one report run. The arguments are parsed and checked first, then the
 * records are collected into one report, and only then is output written: the HTML page if asked
 * for, and after it the CSV or the table on standard output. Status 2 marks a wrong call, 1 a
 * record that cannot be read or output that cannot be written.
 */
#include <fstream>
#include <iostream>

#include "bank/escape.hpp"
#include "cli/arguments.hpp"
#include "quizreport/report.hpp"

// The teacher's (or the student's own) report of quiz records.
int main(int argc, char** argv) {
  cli::arguments args("quizreport", "[OPTION]... FILE...",
                      "Reports what the quiz records FILE... show: per student and topic the\n"
                      "questions counted and asked, the score and the last day played, and the\n"
                      "questions missed most often.");
  std::vector<std::string> files;
  args.operands(files);
  std::optional<std::string> since, html;
  bool csv = false;
  args.option("since", 0, "DATE", "count only what was done on or after DATE (YYYY-MM-DD, UTC)",
              since);
  args.flag("csv", 0, "write CSV for a spreadsheet instead of the table", csv);
  args.option("html", 0, "OUT", "also write a self-contained HTML page with charts to OUT", html);
  args.epilogue("Opens every record read-only; writes nothing but OUT.");
  if (const auto status = args.parse(argc, argv, std::cout, std::cerr)) return *status;
  if (files.empty()) {
    std::cerr << "quizreport: no record FILE given; usage: " << args.usage_line() << "\n";
    return 2;
  }
  std::optional<std::int64_t> from;
  if (since) {
    from = quizreport::parse_date(*since);
    if (!from) {
      std::cerr << "quizreport: --since takes a date as YYYY-MM-DD, not \"" << *since
                << "\"; usage: " << args.usage_line() << "\n";
      return 2;
    }
  }
  // "--html FILE..." without OUT takes the first record for OUT: it would be overwritten.
  if (html && quizreport::is_record_file(*html)) {
    std::cerr << "quizreport: --html takes the page to write, and " << bank::escaped(*html)
              << " is a quiz record; usage: " << args.usage_line() << "\n";
    return 2;
  }
  quizreport::report r;
  std::string why;
  if (!quizreport::collect(files, from, r, why)) {
    std::cerr << "quizreport: no report, since a record cannot be read:\n" << why;
    return 1;
  }
  if (html) {
    // The page is opened after collect has succeeded, because trunc empties the file at once: a
    // failed read leaves an earlier page as it was.
    std::ofstream page(*html, std::ios::binary | std::ios::trunc);
    if (page) quizreport::write_html(r, page);
    // Without the flush, a write error still held back by buffering would go unnoticed until the
    // stream closes.
    if (!page || !page.flush()) {
      std::cerr << "quizreport: cannot write " << *html << "\n";
      return 1;
    }
  }
  if (csv)
    quizreport::write_csv(r, std::cout);
  else
    quizreport::write_table(r, std::cout);
  std::cout.flush();
  // The table may still be buffered until the flush, so the stream's state is tested after it.
  return std::cout ? 0 : 1;
}
