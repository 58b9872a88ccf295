#include "platform/headless/headless_backend.h"

#include <cstdio>
#include <deque>
#include <thread>

#include "platform/core.h"
#include "platform/graph.h"
#include "platform/headless/key_script.h"
#include "platform/keyboard.h"
#include "platform/sound_time.h"

namespace {
constexpr int64_t kReleaseAfter = 80000;     // a scripted key is held for 80 ms
constexpr int64_t kIdlePollLimit = 60000000; // 60 s of polling after the script ran out

class HeadlessBackend : public Backend {
public:
  HeadlessBackend(std::vector<ScriptToken> tokens, std::string snapDir)
      : script_(tokens.begin(), tokens.end()), snapDir_(std::move(snapDir)) {}

  void Pump() override {}
  void Present() override {}
  void Tone(int) override {}
  void Sleep(int64_t us) override { WaitUntil(ClockMicros() + us); }

  void FeedKeys(bool block) override {
    if (!KeyBufferEmpty()) return;
    while (!script_.empty()) {
      ScriptToken &t = script_.front();
      int64_t now = ClockMicros();
      if (t.kind == ScriptToken::Snap) {
        if (!snapDir_.empty() && !WritePng(snapDir_ + "/" + t.name + ".png"))
          std::fprintf(stderr, "ionvista: cannot write %s/%s.png\n", snapDir_.c_str(),
                       t.name.c_str());
        script_.pop_front();
        continue;
      }
      int64_t due = t.kind == ScriptToken::Wait ? WaitDeadline(t, now) : releaseAt_;
      if (now < due) {
        if (!block) return;
        WaitUntil(due);
        now = ClockMicros();
      }
      if (t.kind == ScriptToken::Wait) {
        waitDeadline_ = -1;
        script_.pop_front();
        continue;
      }
      Press(t, now);
      script_.pop_front();
      return;
    }
    if (block) Halt(3);
    int64_t now = ClockMicros();
    if (idleSince_ < 0) idleSince_ = now;
    if (now - idleSince_ >= kIdlePollLimit) Halt(3);
  }

private:
  int64_t WaitDeadline(const ScriptToken &t, int64_t now) {
    if (waitDeadline_ < 0) waitDeadline_ = now + t.ms * 1000;
    return waitDeadline_;
  }

  void WaitUntil(int64_t when) {
    MachineCore &m = Core();
    int64_t now = ClockMicros();
    if (when <= now) return;
    if (m.virtualClock) {
      m.virtualNow = when;
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(when - now));
    }
    CheckTimeGuard();
  }

  void Press(const ScriptToken &t, int64_t now) {
    switch (t.codes.size()) {
    case 1: PushKey({t.codes[0]}); break;
    default: PushKey({t.codes[0], t.codes[1]}); break;
    }
    PushScanEvent(t.scan, now);
    PushScanEvent(static_cast<uint8_t>(t.scan | 0x80), now + kReleaseAfter);
    releaseAt_ = now + kReleaseAfter;
  }

  std::deque<ScriptToken> script_;
  std::string snapDir_;
  int64_t waitDeadline_ = -1;
  int64_t releaseAt_ = 0;
  int64_t idleSince_ = -1;
};
} // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(const std::string &script, const std::string &snapDir,
                                             std::string &error) {
  std::vector<ScriptToken> tokens;
  if (!ParseKeyScript(script, tokens, error)) return nullptr;
  return std::make_unique<HeadlessBackend>(std::move(tokens), snapDir);
}
