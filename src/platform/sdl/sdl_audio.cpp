#include "platform/sdl/sdl_audio.h"

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

namespace {
constexpr int16_t kAmplitude = 4000; // about an eighth of full scale

struct Speaker {
  SDL_AudioDeviceID device = 0;
  int rate = 0;
  std::atomic<int> hz{0};
  double phase = 0; // in periods; touched only by the audio thread
};

Speaker gSpeaker;

void FillSquareWave(void *userdata, Uint8 *stream, int len) {
  Speaker &s = *static_cast<Speaker *>(userdata);
  int16_t *out = reinterpret_cast<int16_t *>(stream);
  int n = len / static_cast<int>(sizeof(int16_t));
  int hz = s.hz.load(std::memory_order_relaxed);
  double step = hz > 0 ? static_cast<double>(hz) / s.rate : 0;
  for (int i = 0; i < n; i++) {
    out[i] = hz > 0 ? (s.phase < 0.5 ? kAmplitude : -kAmplitude) : 0;
    s.phase += step;
    if (s.phase >= 1) s.phase -= static_cast<int>(s.phase);
  }
}

// Without an audio device the libraries under SDL (ALSA) say so on standard error, line
// after line. A machine without sound is normal for IonVista: the tones are skipped, so
// their words are dropped while the device is looked for.
int MuteStderr() {
  std::fflush(stderr);
  int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
  return saved;
}

void RestoreStderr(int saved) {
  if (saved < 0) return;
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
}

bool OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512; // about 10 ms, so that short beeps keep their length
  want.callback = FillSquareWave;
  want.userdata = &gSpeaker;
  gSpeaker.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!gSpeaker.device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  gSpeaker.rate = have.freq;
  return true;
}
} // namespace

bool OpenSpeaker() {
  if (gSpeaker.device) return true;
  int saved = MuteStderr();
  bool open = OpenDevice();
  RestoreStderr(saved);
  return open;
}

void SpeakerTone(int hz) {
  if (!gSpeaker.device) return;
  gSpeaker.hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed);
  SDL_PauseAudioDevice(gSpeaker.device, hz > 0 ? 0 : 1);
}

void CloseSpeaker() {
  if (!gSpeaker.device) return;
  SDL_CloseAudioDevice(gSpeaker.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gSpeaker.device = 0;
  gSpeaker.hz = 0;
  gSpeaker.phase = 0;
}
