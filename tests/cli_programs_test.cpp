// The three programs' command lines, run as real processes on a copy of the sample bank: each
// case's output stream and exit status, and for every case the bank left byte for byte as it
// was, with its file times, and no file added (a request for help must never touch a bank).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Everything of a folder a program could change: names, bytes, modification and change times.
using snapshot = std::map<std::string, std::tuple<std::string, long, long, long, long>>;

snapshot snapshot_of(const fs::path& folder) {
  snapshot s;
  for (const auto& e : fs::directory_iterator(folder)) {
    struct stat st {};
    EXPECT_EQ(lstat(e.path().c_str(), &st), 0);
    s[e.path().filename().string()] = {slurp(e.path()), st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                                       st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  }
  return s;
}

struct outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` in `cwd` with standard input from /dev/null (not a terminal).
outcome run(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
            const fs::path& scratch) {
  const fs::path out_file = scratch / "stdout";
  const fs::path err_file = scratch / "stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(120);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(122);
  }
  outcome o;
  int wstatus = 0;
  EXPECT_EQ(waitpid(pid, &wstatus, 0), pid);
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  o.out = slurp(out_file);
  o.err = slurp(err_file);
  return o;
}

std::size_t lines_in(const std::string& s) {
  std::size_t n = 0;
  for (const char c : s) n += c == '\n';
  return n;
}

enum class expect { help, version, refused, not_a_terminal, report };

TEST(cli_programs, every_command_line_is_answered_and_no_refusal_touches_the_bank) {
  const std::map<std::string, std::string> programs = {
      {"quiz", QUIZ_PROGRAM}, {"shuffle", SHUFFLE_PROGRAM}, {"bankcheck", BANKCHECK_PROGRAM}};
  // "BANK" stands for the bank folder's path; every case runs inside the bank folder too, as
  // a user who types the command there would.
  struct command_case {
    std::string program;
    std::vector<std::string> args;
    expect result;
  };
  std::vector<command_case> cases;
  for (const std::string p : {"quiz", "shuffle", "bankcheck"}) {
    cases.push_back({p, {"--help"}, expect::help});
    cases.push_back({p, {"-h"}, expect::help});
    cases.push_back({p, {"BANK", "--help"}, expect::help});
    cases.push_back({p, {"--version"}, expect::version});
    cases.push_back({p, {"--bogus"}, expect::refused});
    cases.push_back({p, {"--help=yes"}, expect::refused});
    cases.push_back({p, {"-x"}, expect::refused});
    cases.push_back({p, {"BANK", "BANK"}, expect::refused});
    cases.push_back({p, {"--bogus", "--help"}, expect::refused});
    cases.push_back({p, {"BANK", "--version=2"}, expect::refused});
  }
  for (const std::string p : {"quiz", "shuffle"}) {
    cases.push_back({p, {"no-such-folder"}, expect::refused});
    cases.push_back({p, {"BANK/TALVO.LST"}, expect::refused});  // a file, not a folder
    // Accepted command lines go on to the terminal, which /dev/null is not.
    cases.push_back({p, {}, expect::not_a_terminal});
    cases.push_back({p, {"BANK"}, expect::not_a_terminal});
    cases.push_back({p, {"--", "BANK"}, expect::not_a_terminal});
  }
  // Options of their own, refused with the rest of the line read first: no record is made.
  cases.push_back({"quiz", {"--record=BANK/run.rec", "--bogus"}, expect::refused});
  cases.push_back({"quiz", {"--record", "BANK/run.rec", "BANK", "BANK"}, expect::refused});
  cases.push_back({"quiz", {"--sound=loud"}, expect::refused});
  cases.push_back({"bankcheck", {}, expect::report});
  cases.push_back({"bankcheck", {"BANK"}, expect::report});
  cases.push_back({"bankcheck", {"--index", "LIST", "BANK"}, expect::refused});
  cases.push_back({"bankcheck", {"--index=LIST"}, expect::refused});

  const fs::path scratch = fs::temp_directory_path() / ("cli_programs_" + std::to_string(getpid()));
  fs::remove_all(scratch);
  const fs::path bank = scratch / "bank";
  fs::create_directories(bank);
  for (const auto& e : fs::directory_iterator(fs::path(QUIZ_SOURCE_DIR) / "data"))
    if (e.is_regular_file()) fs::copy_file(e.path(), bank / e.path().filename());
  // Old times, so that a rewrite within the same clock tick still shows.
  for (const auto& e : fs::directory_iterator(bank))
    fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(48));
  const snapshot before = snapshot_of(bank);
  ASSERT_GT(before.size(), 2u);

  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    std::string name = c.program;
    for (auto& a : args) {
      name += " " + a;
      if (const auto at = a.find("BANK"); at != std::string::npos) a.replace(at, 4, bank.string());
      if (a == "LIST") a = (fs::path(QUIZ_SOURCE_DIR) / "data/tools/topics.txt").string();
    }
    const outcome o = run(programs.at(c.program), args, bank, scratch);
    switch (c.result) {
      case expect::help:
        EXPECT_EQ(o.status, 0) << name;
        EXPECT_TRUE(o.out.starts_with("Usage: " + c.program + " ")) << name << "\n" << o.out;
        EXPECT_NE(o.out.find("--version"), std::string::npos) << name;
        EXPECT_EQ(o.err, "") << name;
        break;
      case expect::version:
        EXPECT_EQ(o.status, 0) << name;
        EXPECT_EQ(o.out, c.program + " (biochem-quiz) " QUIZ_TEST_VERSION "\n") << name;
        EXPECT_EQ(o.err, "") << name;
        break;
      case expect::refused:
        EXPECT_EQ(o.status, 2) << name;
        EXPECT_EQ(o.out, "") << name;
        EXPECT_TRUE(o.err.starts_with(c.program + ": ")) << name << "\n" << o.err;
        EXPECT_EQ(lines_in(o.err), 1u) << name << "\n" << o.err;
        break;
      case expect::not_a_terminal:
        EXPECT_EQ(o.status, 2) << name;
        EXPECT_EQ(o.out, "") << name;
        EXPECT_NE(o.err.find("terminal"), std::string::npos) << name << "\n" << o.err;
        break;
      case expect::report:
        EXPECT_EQ(o.status, 0) << name << "\n" << o.out << o.err;
        EXPECT_TRUE(o.out.starts_with("0 errors, 0 warnings in ")) << name << "\n" << o.out;
        EXPECT_EQ(o.err, "") << name;
        break;
    }
    EXPECT_TRUE(snapshot_of(bank) == before) << name << " changed the bank";
  }
  fs::remove_all(scratch);
}

}  // namespace
