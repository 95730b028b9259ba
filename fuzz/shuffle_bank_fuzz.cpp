// A whole shuffle run on a fuzzed bank held in memory: the index, the question files it names
// and perhaps a journal left by a killed run.
//
// Input layout: pieces split at the two bytes 31, 30. The first piece is TALVO.LST; the next
// ones are the question files in the order the index names them (topic 1 parts 1 up, then topic
// 2 ...); one piece more than the index names is the journal TALVO.JNL.
//
// The run must end through its closing line or its error report, and never reach outside the
// bank folder. A run that ends well leaves no temporary file, and a second run over the bank it
// left finds nothing to fix: it ends well too, with the same questions and the same index.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank.hpp"
#include "console/error.hpp"
#include "console/item_reader.hpp"
#include "console/scripted_console.hpp"
#include "shuffle/journal.hpp"
#include "shuffle/operations.hpp"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

namespace fs = std::filesystem;

const fs::path folder = "/fuzz-bank";
const std::string bank_name = "TALVO";

// The bank folder as a map from file name to bytes. A path outside the folder is a finding.
class memory_files final : public shuffler::bank_files {
 public:
  std::map<std::string, std::string> files;

  bool exists(const fs::path& path) override { return files.contains(name_of(path)); }
  std::string read(const fs::path& path) override {
    const auto it = files.find(name_of(path));
    if (it == files.end())
      throw console::program_error(path.filename().string() + ": the file is missing");
    return it->second;
  }
  void write(const fs::path& path, std::string_view bytes) override {
    files[name_of(path)] = std::string(bytes);
  }
  void rename(const fs::path& from, const fs::path& to) override {
    const auto it = files.find(name_of(from));
    if (it == files.end()) throw console::program_error(from.filename().string() + ": missing");
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[name_of(to)] = std::move(bytes);
  }
  bool erase(const fs::path& path) override { return files.erase(name_of(path)) > 0; }
  bool erase_quietly(const fs::path& path) noexcept override {
    return files.erase(name_of(path)) > 0;
  }
  void write_record(const fs::path& index, std::size_t n,
                    const bank::index_record& record) override {
    check_record_writable(index, n);
    files[name_of(index)].replace((n - 1) * bank::record_size, bank::record_size,
                                  bank::format_record(record));
  }
  void check_record_writable(const fs::path& index, std::size_t n) override {
    const auto it = files.find(name_of(index));
    if (it == files.end() || n == 0 || it->second.size() < n * bank::record_size)
      throw console::program_error(index.filename().string() + ": no record " + std::to_string(n));
  }
  void sync_folder(const fs::path& f) override { check(f == folder); }
  std::vector<std::string> names(const fs::path& f) override {
    check(f == folder);
    std::vector<std::string> out;
    for (const auto& [name, bytes] : files) out.push_back(name);
    return out;
  }
  // One run at a time in memory: the lock is always free.
  void lock_folder(const fs::path& f) override { check(f == folder); }
  void write_with_mode(const fs::path& path, std::string_view bytes, unsigned) override {
    write(path, bytes);
  }
  unsigned check_writable(const fs::path& path) override {
    if (!files.contains(name_of(path)))
      throw console::program_error(path.filename().string() + ": the file is missing");
    return 0644;
  }
  // A file is told by its bytes here: memory keeps no other identity.
  std::optional<bank::file_identity> identify(const fs::path& path) override {
    const auto it = files.find(name_of(path));
    if (it == files.end()) return std::nullopt;
    bank::file_identity id;
    id.regular = true;
    id.inode = shuffler::content_hash(it->second);
    id.size = it->second.size();
    id.mode = 0644;
    return id;
  }
  bool exchange(const fs::path& a, const fs::path& b) override {
    const auto x = files.find(name_of(a));
    const auto y = files.find(name_of(b));
    if (x == files.end() || y == files.end())
      throw console::program_error(b.filename().string() + ": missing");
    std::swap(x->second, y->second);
    return true;
  }

 private:
  static std::string name_of(const fs::path& path) {
    check(path.parent_path() == folder);
    const std::string name = path.filename().string();
    check(!name.empty() && name != "." && name != "..");
    return name;
  }
};

std::vector<std::string_view> pieces(std::string_view input) {
  std::vector<std::string_view> out;
  for (;;) {
    const auto at = input.find("\x1f\x1e");
    out.push_back(input.substr(0, at));
    if (at == std::string_view::npos) return out;
    input.remove_prefix(at + 2);
  }
}

// The question file names of the index, in topic order; a count that is no digit gives one
// file, which the shuffler then refuses.
std::vector<std::string> question_file_names(std::string_view index) {
  std::vector<std::string> names;
  const auto header =
      bank::parse_record(index.substr(0, std::min(index.size(), bank::record_size)));
  const auto topics = static_cast<int>(std::min(console::number_value(header.number), 999.0f));
  constexpr std::size_t most = 100;  // keeps every input's run short
  for (int k = 1; k <= topics && names.size() < most; ++k) {
    const auto whole = bank::record_at(index, static_cast<std::size_t>(k) + 1);
    if (!whole) break;
    const auto& rec = *whole;
    const std::string topic = bank::trim_trailing_blanks(rec.number);
    const int count = shuffler::file_count_of(rec.count).value_or(1);
    for (int p = 1; p <= count && names.size() < most; ++p)
      names.push_back(bank::question_file_name(bank_name, topic, shuffler::part_text(p)));
  }
  return names;
}

void add_draws(console::scripted_random& rng, std::string_view seed) {
  std::uint32_t x = 2463534242u;
  for (const char b : seed) x = x * 31u + static_cast<unsigned char>(b);
  if (x == 0) x = 1;
  // Far more than the hundred files an input can name take: about one draw per question.
  for (int i = 0; i < 4096; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng.add(console::unit_from_bits(x));
  }
}

struct outcome {
  bool ended = false;  // through the closing line or the error report
  int status = -1;
  bool committed = false;  // stopped past a commit point
};

outcome run(memory_files& files, std::string_view seed) {
  console::scripted_console con;
  console::scripted_random rng;
  add_draws(rng, seed);
  con.type("x");  // the key the closing line waits for
  shuffler::shuffle_state s(con, rng, files, folder);
  outcome o;
  try {
    o.status = shuffler::run_shuffle(s);
    o.ended = true;
    check(o.status == 0 || o.status == 1);
    check((o.status == 1) == !s.error_reason.empty());
  } catch (const console::script_exhausted&) {
    // Waiting for a key after the closing line's key: not ended here, but no fault either.
  } catch (const std::runtime_error& e) {
    // Otherwise only the draws may run out.
    check(std::string_view(e.what()) == "the random script ran out");
  }
  o.committed = s.journal_written;
  const auto& screen = con.screen();
  check(screen.row() >= 1 && screen.row() <= console::screen_rows);
  check(screen.column() >= 1 && screen.column() <= console::screen_columns);
  return o;
}

bool temporaries_left(const memory_files& files) {
  for (const auto& [name, bytes] : files.files) {
    if (shuffler::is_temporary_name(bank_name, name)) return true;
  }
  return false;
}

bool journal_left(const memory_files& files) {
  return files.files.contains(shuffler::journal_name(bank_name));
}

// Every question the bank's question files hold, in a fixed order.
std::vector<std::string> questions(const memory_files& files) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : files.files) {
    if (!name.starts_with(bank_name + "Q")) continue;
    console::item_reader in(bytes);
    std::vector<std::string> items;
    while (!in.at_end()) items.push_back(in.read_item());
    for (std::size_t r = 0; r + 9 <= items.size(); r += 9) {
      const auto& text = items[r + 1];
      if (text == "NO QUESTION") continue;
      std::string record;
      for (std::size_t i = r; i < r + 9; ++i) record += items[i] + '\x1f';
      out.push_back(record);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto parts = pieces(input);
  memory_files files;
  files.files[bank::index_file_name(bank_name)] = std::string(parts[0]);
  const auto names = question_file_names(parts[0]);
  for (std::size_t i = 1; i < parts.size() && i <= names.size() + 1; ++i) {
    const std::string name = i <= names.size() ? names[i - 1] : shuffler::journal_name(bank_name);
    files.files[name] = std::string(parts[i]);
  }

  const outcome first = run(files, input);
  if (!first.ended) return 0;
  // Before a commit point a failed run takes its temporary files away again; a journal it
  // could not finish stays for the user to see.
  if (first.status == 1 && !first.committed) check(!temporaries_left(files));
  if (first.status != 0) return 0;
  check(!temporaries_left(files) && !journal_left(files));

  const auto kept = questions(files);
  const auto index = files.files[bank::index_file_name(bank_name)];
  const outcome second = run(files, "again");
  check(second.ended && second.status == 0);
  check(!temporaries_left(files) && !journal_left(files));
  check(questions(files) == kept);
  check(files.files[bank::index_file_name(bank_name)] == index);
  return 0;
}
