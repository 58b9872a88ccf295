// For tests of waits that must not happen (the open of a FIFO): once the time is up, a
// blocked system call is interrupted and fails with EINTR, and so is every later one within
// a second, and fired() tells the test so, instead of the test hanging.
#pragma once
#include <csignal>
#include <unistd.h>

class Watchdog {
public:
  explicit Watchdog(unsigned seconds) {
    fired_ = 0;
    struct sigaction action {};
    action.sa_handler = [](int) {
      fired_ = 1;
      alarm(1);
    };
    sigaction(SIGALRM, &action, &saved_); // no SA_RESTART: the blocked call returns
    alarm(seconds);
  }
  ~Watchdog() {
    alarm(0);
    sigaction(SIGALRM, &saved_, nullptr);
  }
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;
  bool fired() const { return fired_ != 0; }

private:
  static inline volatile std::sig_atomic_t fired_ = 0;
  struct sigaction saved_ {};
};
