// The port check for whoever installs the board (--check-port): it opens and claims the
// port, resets the board, runs one conversion and says on standard output what it found.
#pragma once
#include <string>

// The exit codes of the check.
enum PortCheckResult { BoardAnswered = 0, NoBoardAnswers = 1, PortUnusable = 2 };

// Checks the ppdev device on the real clock; no window is opened.
PortCheckResult CheckPort(const std::string &device);
