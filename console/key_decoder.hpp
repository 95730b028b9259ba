#pragma once
// Turns the bytes a terminal sends into the key texts the programs expect: one byte, or byte 0
// and a PC scan code. Pure: the caller supplies the bytes and the time they came, so the ESC
// timeout is decided here and tested without a terminal.
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

class key_decoder {
 public:
  using millis = std::chrono::milliseconds;  // from any fixed starting point
  // A lone ESC, or a sequence cut short, is taken as typed once this long has passed since its
  // last byte. Terminals send a whole sequence at once, people don't type that fast.
  static constexpr millis escape_wait{50};
  // No key is sent as a longer sequence than this; one that grows past it is no key of ours
  // (or line noise) and is dropped as it comes, so it holds no memory.
  static constexpr std::size_t longest_sequence = 32;

  // Bytes that arrived at `now`; every key they complete is appended to `keys`.
  void feed(std::string_view bytes, millis now, std::vector<std::string>& keys);
  // Time has passed with no bytes: resolves what waits once escape_wait is over.
  void expire(millis now, std::vector<std::string>& keys);
  // When expire() has something to resolve; nullopt when no bytes wait.
  std::optional<millis> deadline() const;
  // On a terminal whose charset is not UTF-8, typed bytes from 128 up are that charset's: the
  // table gives the code page 437 byte of each (0: none). Null: UTF-8.
  void eight_bit_keyboard(const std::array<unsigned char, 256>* table) { charset_ = table; }
  // Bytes held for a key not yet complete.
  std::size_t held_bytes() const { return pending_.size(); }

 private:
  void decode(bool flush, std::vector<std::string>& keys);

  // Drops what is left of an overlong sequence from the front of `bytes`.
  std::string_view skip_overlong(std::string_view bytes);

  std::string pending_;
  millis last_byte_{0};
  bool overlong_ = false;  // inside a sequence being dropped
  const std::array<unsigned char, 256>* charset_ = nullptr;
};

}  // namespace console
