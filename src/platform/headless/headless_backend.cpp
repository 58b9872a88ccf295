#include "platform/headless/headless_backend.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>

#include "platform/graph/graph.h"
#include "platform/headless/key_script.h"
#include "platform/internal/backend.h"
#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/scan_codes.h"
#include "platform/machine/screenshot.h"

namespace {
constexpr int64_t kReleaseAfter = 80000;     // a scripted key is held for 80 ms
constexpr int64_t kIdlePollLimit = 60000000; // 60 s of polling after the script's last key

// How the program looks for a key: a poll while it works, a blocking read, or a wait for a
// key with a time-out.
enum class Look { Poll, Read, TimedWait };

class HeadlessBackend : public Backend {
public:
  HeadlessBackend(std::vector<ScriptToken> tokens, std::string snapDir)
      : script_(tokens.begin(), tokens.end()), snapDir_(std::move(snapDir)) {
    for (const ScriptToken &t : script_) keysLeft_ += t.kind == ScriptToken::Key;
  }

  void Pump() override {}
  void Present() override {}
  void Tone(int) override {}
  void Idle(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  void FeedKeys(bool block) override {
    if (block) {
      Feed(Look::Read, 0);
    } else {
      Poll();
    }
  }
  void WaitKey(int64_t us) override { Feed(Look::TimedWait, ClockMicros() + us); }

private:
  // Once the script has given its last key, polls count towards the idle end whatever the
  // buffer holds: a key the program leaves there must not keep a run going for ever.
  void Poll() {
    bool runOut = keysLeft_ == 0;
    Feed(Look::Poll, 0);
    if (!runOut) return;
    int64_t now = ClockMicros();
    if (idleSince_ < 0) idleSince_ = now;
    if (now - idleSince_ >= kIdlePollLimit) Halt(3);
  }

  // Presses the next key when it is due: a poll takes only what is due now, a read waits
  // for it, a timed wait waits until its deadline at most.
  void Feed(Look look, int64_t deadline) {
    if (!KeyBufferEmpty()) return;
    while (!script_.empty()) {
      ScriptToken &t = script_.front();
      int64_t now = ClockMicros();
      if (t.kind == ScriptToken::Snap || t.kind == ScriptToken::Shot) {
        if (t.kind == ScriptToken::Snap)
          Snap(t);
        else
          SaveScreenshot();
        script_.pop_front();
        continue;
      }
      if (t.kind == ScriptToken::Wait) {
        int64_t end = TokenStart(now) + t.ms * 1000;
        if (look == Look::Poll) return;
        // The program waits for a key: the wait is over at once. The virtual clock still
        // moves on to its end, as a script that waits out a time expects; nothing sleeps.
        if (ClockIsVirtual()) SleepUntil(end);
        EndToken();
        continue;
      }
      int64_t due = t.kind == ScriptToken::After ? TokenStart(now) + t.ms * 1000 : releaseAt_;
      if (now < due) {
        if (look == Look::Poll) return;
        if (look == Look::TimedWait && due > deadline) {
          SleepUntil(deadline);
          return;
        }
        SleepUntil(due);
        now = ClockMicros();
      }
      if (t.kind == ScriptToken::After) {
        EndToken();
        continue;
      }
      Press(t, now);
      script_.pop_front();
      return;
    }
    if (look != Look::Poll) Halt(3);
  }

  int64_t TokenStart(int64_t now) {
    if (tokenStart_ < 0) tokenStart_ = now;
    return tokenStart_;
  }

  void EndToken() {
    tokenStart_ = -1;
    script_.pop_front();
  }

  void Snap(const ScriptToken &t) {
    if (!snapDir_.empty() && !WritePng(snapDir_ + "/" + t.name + ".png"))
      std::fprintf(stderr, "ionvista: cannot write %s/%s.png\n", snapDir_.c_str(), t.name.c_str());
  }

  void Press(const ScriptToken &t, int64_t now) {
    switch (t.codes.size()) {
    case 1: PushKey({t.codes[0]}); break;
    default: PushKey({t.codes[0], t.codes[1]}); break;
    }
    PushScanEvent(t.scan, now);
    PushScanEvent(BreakCode(t.scan), now + kReleaseAfter);
    releaseAt_ = now + kReleaseAfter;
    keysLeft_--;
  }

  std::deque<ScriptToken> script_;
  std::string snapDir_;
  int64_t tokenStart_ = -1; // when the wait or after at the front began
  int64_t releaseAt_ = 0;
  long keysLeft_ = 0;
  int64_t idleSince_ = -1;
};
} // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(const std::string &script, const std::string &snapDir,
                                             std::string &error) {
  std::vector<ScriptToken> tokens;
  if (!ParseKeyScript(script, tokens, error)) return nullptr;
  return std::make_unique<HeadlessBackend>(std::move(tokens), snapDir);
}
