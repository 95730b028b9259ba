#include "console/speaker.hpp"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <type_traits>
#include <vector>

#include "console/tone_schedule.hpp"

namespace console {

namespace {

class steady_clock_source final : public tone_clock {
 public:
  double now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void sleep_until(double t) override {
    const auto until = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(t)));
    std::this_thread::sleep_until(until);
  }
};

void drop_log_message(void*, int, SDL_LogPriority, const char*) {}

// SDL is loaded at the first tone, not linked: linked, it would load some fifty libraries (sound
// servers, X11, Wayland) at every start of a program that may never beep.
struct sdl_library {
  decltype(&SDL_SetHint) set_hint = nullptr;
  decltype(&SDL_LogSetOutputFunction) log_set_output_function = nullptr;
  decltype(&SDL_InitSubSystem) init_sub_system = nullptr;
  decltype(&SDL_QuitSubSystem) quit_sub_system = nullptr;
  decltype(&SDL_AudioInit) audio_init = nullptr;
  decltype(&SDL_AudioQuit) audio_quit = nullptr;
  decltype(&SDL_OpenAudioDevice) open_audio_device = nullptr;
  decltype(&SDL_PauseAudioDevice) pause_audio_device = nullptr;
  decltype(&SDL_QueueAudio) queue_audio = nullptr;
  decltype(&SDL_CloseAudioDevice) close_audio_device = nullptr;
  decltype(&SDL_Quit) quit = nullptr;

  // False when SDL is not installed; the library then stays unloaded and the tones silent.
  bool load() {
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return false;
    const auto find = [handle](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      return function != nullptr;
    };
    // Never unloaded: a library that started threads is not safely taken out again.
    return find(set_hint, "SDL_SetHint") &&
           find(log_set_output_function, "SDL_LogSetOutputFunction") &&
           find(init_sub_system, "SDL_InitSubSystem") &&
           find(quit_sub_system, "SDL_QuitSubSystem") && find(audio_init, "SDL_AudioInit") &&
           find(audio_quit, "SDL_AudioQuit") && find(open_audio_device, "SDL_OpenAudioDevice") &&
           find(pause_audio_device, "SDL_PauseAudioDevice") &&
           find(queue_audio, "SDL_QueueAudio") &&
           find(close_audio_device, "SDL_CloseAudioDevice") && find(quit, "SDL_Quit");
  }
};

// Sound libraries below SDL (ALSA in particular) print straight to stderr, which would land on
// the curses screen; stderr points at /dev/null while they are set up. Signals stay blocked too,
// so the audio threads SDL starts never take the terminal's signals.
class quiet_setup {
 public:
  quiet_setup() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old_mask_);
    saved_stderr_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~quiet_setup() {
    if (saved_stderr_ >= 0) {
      dup2(saved_stderr_, STDERR_FILENO);
      close(saved_stderr_);
    }
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  quiet_setup(const quiet_setup&) = delete;
  quiet_setup& operator=(const quiet_setup&) = delete;

 private:
  sigset_t old_mask_{};
  int saved_stderr_ = -1;
};

class sdl_sink final : public tone_sink {
 public:
  // With a fallback, tones go there when no real sound device opens rather than to SDL's
  // dummy driver.
  explicit sdl_sink(tone_sink* fallback) : fallback_(fallback) {}
  ~sdl_sink() override {
    stop();
    if (loaded_) {
      const quiet_setup quiet;
      sdl_.quit();
    }
  }

  void play(double frequency, double seconds) override {
    if (!started_) start();
    if (use_fallback_) {
      fallback_->play(frequency, seconds);
      return;
    }
    if (device_ == 0) return;  // no sound device: the schedule still keeps the time
    // Rounded by hand: lround would load the maths library at every start.
    const auto count =
        static_cast<std::size_t>(seconds * rate_ + 0.5);  // NOLINT(bugprone-incorrect-roundings)
    samples_.assign(count, 0);
    if (frequency > 0) {
      const double step = frequency / rate_;
      for (std::int16_t& s : samples_) {
        s = phase_ < 0.5 ? amplitude : -amplitude;
        phase_ += step;
        phase_ -= std::floor(phase_);
      }
    }
    sdl_.queue_audio(device_, samples_.data(),
                     static_cast<Uint32>(samples_.size() * sizeof(std::int16_t)));
  }

  void gap() override {
    if (fallback_ != nullptr) fallback_->gap();
  }

  // A paused device would still wake its thread for every buffer of silence: the device and
  // the audio system are closed, so nothing of ours runs until the next tone.
  void stop() override {
    if (!started_) return;
    started_ = false;
    if (!loaded_ || use_fallback_) return;
    const quiet_setup quiet;
    if (device_ != 0) sdl_.close_audio_device(device_);
    device_ = 0;
    sdl_.audio_quit();  // the dummy driver, started without the subsystem count
    if (subsystem_) sdl_.quit_sub_system(SDL_INIT_AUDIO);
    subsystem_ = false;
    phase_ = 0;
  }

 private:
  static constexpr std::int16_t amplitude = 6000;  // a square wave is loud; keep it polite

  void start() {
    started_ = true;
    const quiet_setup quiet;
    if (!load_tried_) {
      load_tried_ = true;
      loaded_ = sdl_.load();
      if (loaded_) {
        sdl_.log_set_output_function(drop_log_message, nullptr);
        sdl_.set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the console owns the signals
      }
    }
    if (!loaded_) {
      use_fallback_ = fallback_ != nullptr;
      return;
    }
    if (!without_sound_ && sdl_.init_sub_system(SDL_INIT_AUDIO) == 0) {
      subsystem_ = true;
      open_device();
    }
    if (device_ == 0 && fallback_ != nullptr) {
      // Not asked again later: a sound system that is not there at the first tone stays away.
      without_sound_ = true;
      use_fallback_ = true;
      if (subsystem_) sdl_.quit_sub_system(SDL_INIT_AUDIO);
      subsystem_ = false;
      return;
    }
    // No sound system or no device: SDL's dummy driver takes the tones and plays them to no one,
    // from now on without asking the sound system again.
    if (device_ == 0) {
      without_sound_ = true;
      if (subsystem_) sdl_.audio_quit();
      if (sdl_.audio_init("dummy") == 0) open_device();
    }
  }

  void open_device() {
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // a short buffer keeps the tone close to the schedule
    SDL_AudioSpec have{};
    device_ = sdl_.open_audio_device(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;
    rate_ = have.freq;
    sdl_.pause_audio_device(device_, 0);
  }

  sdl_library sdl_;
  bool load_tried_ = false;
  bool loaded_ = false;
  bool started_ = false;        // since the last stop
  bool subsystem_ = false;      // SDL's audio subsystem is counted as initialised
  bool without_sound_ = false;  // no real device was found
  tone_sink* fallback_;
  bool use_fallback_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  double phase_ = 0;
  std::vector<std::int16_t> samples_;
};

// How long an ending program lets its last tone play.
constexpr double longest_final_tone = 3.0;

}  // namespace

struct speaker::parts {
  parts(sound_output output, std::function<void()> ring)
      : bell(std::move(ring)),
        sdl(output == sound_output::automatic ? &bell : nullptr),
        schedule(clock, output == sound_output::bell  ? static_cast<tone_sink&>(bell)
                        : output == sound_output::off ? static_cast<tone_sink&>(silent)
                                                      : static_cast<tone_sink&>(sdl)) {}
  steady_clock_source clock;
  bell_sink bell;
  silent_sink silent;
  sdl_sink sdl;  // loads SDL only at its first tone, so never in the other modes
  tone_schedule schedule;
};

speaker::speaker(sound_output output, std::function<void()> ring)
    : parts_(std::make_unique<parts>(output, std::move(ring))) {}
speaker::~speaker() = default;

void speaker::tone(double frequency, double ticks) {
  parts_->schedule.request(frequency, ticks);
}

void speaker::finish() {
  parts_->schedule.finish(longest_final_tone);
}

std::optional<double> speaker::seconds_until_stop() {
  const auto at = parts_->schedule.stop_time();
  if (!at) return std::nullopt;
  return std::max(0.0, *at - parts_->clock.now());
}

void speaker::stop_when_played() {
  parts_->schedule.stop_when_played();
}

}  // namespace console
