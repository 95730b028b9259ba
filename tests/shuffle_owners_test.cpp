// Who may use the bank after a run: a rewritten file keeps the group of the file it replaces (and
// its owner too when the superuser runs), a run that would lock a group out refuses before it
// writes, and a file without write permission bits is never replaced or erased, whoever runs.
// These runs need the superuser, who alone can give files to others and become other users.
#include <sys/stat.h>
#include <unistd.h>

#include "shuffle_support.hpp"

using namespace shuffle_test;

namespace {

// Ids no account is likely to have; the kernel needs none to exist.
constexpr uid_t owner_user = 4301;
constexpr uid_t member_user = 4302;
constexpr uid_t other_member = 4303;
constexpr gid_t class_group = 4300;
constexpr gid_t member_own_group = 4302;

// Topic 1 needs one file less after a run (18 questions in three files), topic 2 keeps its one.
void write_bank(const temp_bank& b) {
  b.write("TALVO.LST", index_bytes({{"Amino Acids", "1", "3"}, {"Lipids", "2", "1"}}));
  for (int p = 1; p <= 3; ++p) {
    std::vector<std::string> records;
    for (int i = 1; i <= 6; ++i) records.push_back(mc("a" + std::to_string(p * 10 + i)));
    b.write("TALVOQ1." + std::to_string(p), question_file(records));
  }
  b.write_topic(2, topic_files("l", 7));
}

struct ownership {
  uid_t user;
  gid_t group;
  unsigned mode;
  bool operator==(const ownership&) const = default;
};

void PrintTo(const ownership& o, std::ostream* os) {
  *os << o.user << ":" << o.group << " " << std::oct << o.mode << std::dec;
}

ownership ownership_of(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return {0, 0, 07777};
  return {st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode) & 0777u};
}

void give(const fs::path& p, const ownership& o) {
  ASSERT_EQ(::chown(p.c_str(), o.user, o.group), 0) << p;
  ASSERT_EQ(::chmod(p.c_str(), o.mode), 0) << p;
}

const std::vector<std::string> question_files = {"TALVOQ1.1", "TALVOQ1.2", "TALVOQ2.1"};

std::string screen_of(const outcome& o) {
  std::string screen;
  for (const auto& row : o.rows) screen += row + "\n";
  return screen;
}

bool superuser() {
  return ::geteuid() == 0;
}

}  // namespace

// As the superuser, each file is given back to its owner and group, file by file, with its bits.
TEST(shuffle_owners, superuser_run_keeps_each_files_owner_and_group) {
  if (!superuser()) GTEST_SKIP() << "needs the superuser";
  temp_bank b;
  write_bank(b);
  const std::map<std::string, ownership> given = {
      {"TALVOQ1.1", {owner_user, class_group, 0600}},
      {"TALVOQ1.2", {member_user, class_group, 0660}},
      {"TALVOQ1.3", {owner_user, class_group, 0660}},
      {"TALVOQ2.1", {other_member, member_own_group, 0640}},
  };
  for (const auto& [name, o] : given) give(b.path() / name, o);
  const auto original = b.files();
  const auto original_view = view_bank(b);
  shuffle_run r(b.path());
  r.run();
  ASSERT_EQ(r.status, 0) << r.screen_text();
  for (const auto& name : question_files)
    EXPECT_EQ(ownership_of(b.path() / name), given.at(name)) << name;
  for (int k = 1; k <= 2; ++k)
    EXPECT_EQ(state_of(b, original, original_view, k), topic_state::after) << "topic " << k;
}

// A class bank: a folder and files of the class group, 0660, no setgid bit. Any member's run
// leaves every file in the group with its bits, so the next member, and the owner, shuffle too.
TEST(shuffle_owners, group_bank_stays_usable_by_every_member_after_any_members_run) {
  if (!superuser()) GTEST_SKIP() << "needs the superuser";
  temp_bank b;
  write_bank(b);
  give(b.path(), {owner_user, class_group, 0770});
  for (const auto& [name, bytes] : b.files())
    give(b.path() / name, {owner_user, class_group, 0660});
  const auto original = b.files();
  const auto original_view = view_bank(b);
  for (const uid_t who : {member_user, other_member, owner_user}) {
    SCOPED_TRACE("run by " + std::to_string(who));
    const outcome o = run_as(b, {who, static_cast<gid_t>(who), {class_group}});
    ASSERT_EQ(o.rows.size(), 25u) << "the run did not report back";
    EXPECT_EQ(o.status, 0) << screen_of(o);
    for (const auto& name : question_files) {
      const auto now = ownership_of(b.path() / name);
      EXPECT_EQ(now.group, class_group) << name;
      EXPECT_EQ(now.mode, 0660u) << name;
      EXPECT_EQ(now.user, who) << name;  // a member can give a file only to itself
    }
    EXPECT_FALSE(b.has("TALVOQ1.3"));
    const auto v = view_bank(b);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(v.topics.at(k), original_view.topics.at(k));
  }
  EXPECT_EQ(state_of(b, original, original_view, 1), topic_state::after);
}

// A runner outside a file's group cannot give the new file that group: where the group has
// access, the run refuses before it writes; where it has none, nobody loses anything.
TEST(shuffle_owners, run_that_would_lock_a_group_out_refuses_before_writing) {
  if (!superuser()) GTEST_SKIP() << "needs the superuser";
  temp_bank b;
  write_bank(b);
  give(b.path(), {member_user, member_own_group, 0755});
  for (const auto& [name, bytes] : b.files())
    give(b.path() / name, {member_user, class_group, 0644});
  // Topic 1's files grant the group nothing; topic 2's file lets the group read it.
  for (int p = 1; p <= 3; ++p)
    give(b.path() / ("TALVOQ1." + std::to_string(p)), {member_user, class_group, 0600});
  const auto original = b.files();
  const auto original_view = view_bank(b);
  const outcome o = run_as(b, {member_user, member_own_group, {}});
  ASSERT_EQ(o.rows.size(), 25u) << "the run did not report back";
  const std::string screen = screen_of(o);
  EXPECT_EQ(o.status, 1) << screen;
  auto joined = screen;
  std::erase(joined, '\n');
  EXPECT_NE(joined.find(" TALVOQ2.1: its group (4300) cannot be kept, since you are not a member, "
                        "and a new file would lock that group out; nothing was written. Let a "
                        "member of the group shuffle the bank"),
            std::string::npos)
      << screen;
  EXPECT_EQ(state_of(b, original, original_view, 1), topic_state::after);
  EXPECT_EQ(ownership_of(b.path() / "TALVOQ1.1"), (ownership{member_user, member_own_group, 0600}));
  EXPECT_EQ(state_of(b, original, original_view, 2), topic_state::before);
  EXPECT_EQ(ownership_of(b.path() / "TALVOQ2.1"), (ownership{member_user, class_group, 0644}));
  EXPECT_TRUE(leftovers(b).empty());
}

// The superuser could open them all; the missing write bits still protect each.
TEST(shuffle_owners, file_without_write_bits_is_never_replaced_or_erased_even_by_the_superuser) {
  if (!superuser()) GTEST_SKIP() << "needs the superuser";
  struct read_only_case {
    std::string file;
    int topic;  // the topic that refuses
  };
  const std::vector<read_only_case> cases = {
      {"TALVOQ1.2", 1},  // replaced
      {"TALVOQ1.3", 1},  // erased
      {"TALVO.LST", 1},  // corrected in place
      {"TALVOQ2.1", 2},  // a one-file topic's
  };
  for (const auto& rc : cases) {
    SCOPED_TRACE(rc.file);
    temp_bank b;
    write_bank(b);
    ASSERT_EQ(::chmod((b.path() / rc.file).c_str(), 0444), 0);
    const auto original = b.files();
    const auto original_view = view_bank(b);
    shuffle_run r(b.path());
    r.run();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.rows()[6], " " + rc.file + ": cannot open for writing: Permission denied")
        << r.screen_text();
    for (int k = 1; k <= 2; ++k)
      EXPECT_EQ(state_of(b, original, original_view, k),
                k < rc.topic ? topic_state::after : topic_state::before)
          << "topic " << k;
    EXPECT_EQ(ownership_of(b.path() / rc.file).mode, 0444u);
    EXPECT_TRUE(leftovers(b).empty());
  }
}
