#include "platform/machine/keyboard.h"

#include <deque>
#include <utility>
#include <vector>

#include "platform/internal/core.h"
#include "platform/machine/clock.h"

namespace {
constexpr size_t kBiosKeys = 15;

KeyBuffer &Kbd() {
  return Core().keyboard;
}
} // namespace

void PushKey(std::initializer_list<uint8_t> codes) {
  KeyBuffer &k = Kbd();
  if (k.keys.size() >= kBiosKeys || codes.size() == 0) return;
  k.keys.emplace_back(codes);
}

void PushScanEvent(uint8_t scancode, int64_t atMicros) {
  auto &ev = Kbd().scanEvents;
  auto it = ev.end();
  while (it != ev.begin() && (it - 1)->first > atMicros) --it;
  ev.insert(it, {atMicros, scancode});
}

bool KeyBufferEmpty() {
  return Kbd().keys.empty();
}

uint8_t LastScanCode() {
  KeyBuffer &k = Kbd();
  int64_t now = ClockMicros();
  size_t n = 0;
  while (n < k.scanEvents.size() && k.scanEvents[n].first <= now)
    k.lastScan = k.scanEvents[n++].second;
  k.scanEvents.erase(k.scanEvents.begin(), k.scanEvents.begin() + n);
  return k.lastScan;
}

void FlushKeys() {
  Kbd().keys.clear();
}

static char TakeCode() {
  auto &keys = Kbd().keys;
  auto &front = keys.front();
  char code = static_cast<char>(front.front());
  front.erase(front.begin());
  if (front.empty()) keys.pop_front();
  return code;
}

bool KeyPressed() {
  MachineCore &m = Core();
  SpendPollTime();
  if (m.backend) m.backend->FeedKeys(false);
  MaybePresent();
  return !KeyBufferEmpty();
}

// A read or a timed wait first takes what is due without waiting, as a poll does; a key
// already in the buffer needs no look. Only when none came is the screen shown and the
// backend to wait on returned (null: a key is waiting).
static Backend *BackendToWaitOn() {
  MachineCore &m = Core();
  if (m.backend && KeyBufferEmpty()) m.backend->FeedKeys(false);
  if (!KeyBufferEmpty()) return nullptr;
  PresentNow();
  if (!m.backend) Halt(3);
  return m.backend.get();
}

char ReadKey() {
  if (Backend *b = BackendToWaitOn())
    while (KeyBufferEmpty()) b->FeedKeys(true);
  return TakeCode();
}

bool KeyWait(int timeoutMs) {
  if (Backend *b = BackendToWaitOn()) b->WaitKey(int64_t(timeoutMs) * 1000);
  return !KeyBufferEmpty();
}
