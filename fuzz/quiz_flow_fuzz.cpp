// A whole quiz run on a fuzzed question file, with fuzzed keys and draws.
//
// Input layout: byte 1 is the number of key bytes k, byte 2 the number of draw bytes d; then k
// key bytes (byte 0 and the byte after it make an extended key), d draw bytes (b gives the draw
// b / 256), and the rest is the question file TALVOQ1.1 of a one-topic bank. After the fuzzed
// draws come pseudo-random ones grown from them, so that a few bytes carry a run through many
// questions, up to a fixed number of draws.
//
// Keys and draws are bounded, so every run is short: when the quiz waits for a key the script
// does not have, or draws past the list, the run is over. Any other end must be the quiz's own: the
// program ends (through the error exit or not) with the cursor on the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bank/bank.hpp"
#include "console/scripted_console.hpp"
#include "fuzz_bank.hpp"
#include "quiz/operations.hpp"

using fuzz_support::check;

namespace {

const fuzz_support::bank_folder& one_topic_bank() {
  static const bool written = [] {
    fuzz_support::folder().write("TALVO.LST", bank::format_record({"", "1", ""}) +
                                                  bank::format_record({"Amino Acids", "1", "1"}));
    return true;
  }();
  check(written);
  return fuzz_support::folder();
}

void add_keys(console::scripted_console& con, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '\0' && i + 1 < keys.size()) {
      con.key(console::keys::extended(static_cast<unsigned char>(keys[++i])));
    } else {
      con.key(std::string(1, keys[i]));
    }
  }
}

// Enough for many questions; a run that needs more ends there, as one that runs out of keys.
constexpr std::size_t draw_limit = 1024;

void add_draws(console::scripted_random& rng, std::string_view draws) {
  std::uint32_t x = 2463534242u;
  for (const char b : draws) {
    const auto v = static_cast<unsigned char>(b);
    rng.add(static_cast<console::number>(v) / 256.0f);
    x = x * 31u + v;
  }
  if (x == 0) x = 1;  // xorshift stays at 0 for ever
  for (std::size_t i = draws.size(); i < draw_limit; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rng.add(console::unit_from_bits(x));
  }
}

bool draws_ran_out(const std::runtime_error& e) {
  return std::strcmp(e.what(), "the random script ran out") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t key_count = std::min<std::size_t>(data[0], size - 2);
  const std::size_t draw_count = std::min<std::size_t>(data[1], size - 2 - key_count);
  const std::string_view keys = input.substr(2, key_count);
  const std::string_view draws = input.substr(2 + key_count, draw_count);
  const std::string_view file = input.substr(2 + key_count + draw_count);

  const auto& folder = one_topic_bank();
  folder.write("TALVOQ1.1", file);

  console::scripted_console con;
  console::scripted_random rng;
  add_keys(con, keys);
  add_draws(rng, draws);
  quiz::session session(con, rng, folder.path());
  const quiz::quiz_state& s = session.state();

  try {
    const int status = session.run();
    // The error exit, and only it, ends with status 1 and says why.
    check(status == 0 || status == 1);
    check((status == 1) == !s.error_reason.empty());
  } catch (const console::script_exhausted&) {
  } catch (const std::runtime_error& e) {
    if (!draws_ran_out(e)) throw;
  }
  const auto& screen = con.screen();
  check(screen.row() >= 1 && screen.row() <= console::screen_rows);
  check(screen.column() >= 1 && screen.column() <= console::screen_columns);
  return 0;
}
