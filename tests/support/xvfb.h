// A virtual X server for the tests that open the real window, on a display it picks itself
// (the C++ side of xvfb.sh).
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct Xvfb {
  pid_t pid = -1;
  std::string display; // ":N"
};

// Starts Xvfb with a screen of the given size ("WxHxDEPTH") and sets DISPLAY to it; false with
// the reason in why when it gives no display within 10 s.
inline bool StartXvfb(Xvfb &x, std::string &why, const char *screen = "1024x768x24") {
  int fds[2];
  if (::pipe(fds) != 0) {
    why = "no pipe for Xvfb";
    return false;
  }
  x.pid = ::fork();
  if (x.pid == 0) {
    ::close(fds[0]);
    ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
    std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             static_cast<char *>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes the number of its display, and a line end, once it takes clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  while (x.pid > 0 && ::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  ::close(fds[0]);
  if (c != '\n' || number.empty()) {
    why = "Xvfb gave no display within 10 s (is it installed? apt-get install xvfb)";
    return false;
  }
  x.display = ":" + number;
  ::setenv("DISPLAY", x.display.c_str(), 1);
  return true;
}

inline void StopXvfb(Xvfb &x) {
  if (x.pid <= 0) return;
  ::kill(x.pid, SIGTERM);
  ::waitpid(x.pid, nullptr, 0);
  x.pid = -1;
}
