// What the test suites share: a fresh machine and program state, running procedures and the
// whole program on a key script, and comparing screens with reference PNGs.
#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/machine.h"

// A new empty directory in the process's own one under $TMPDIR (or /tmp), which goes with all
// it holds when the process exits.
std::string FreshDir(const std::string &name);

// A headless machine on the virtual clock typing script, with a fresh program state and a
// cleared screen. Unless opt says otherwise: a fresh settings directory, the log in a
// temporary file, the simulated board on the port, the clock starting at
// 2026-12-30 10:00:00.
void StartMachine(const std::string &script, MachineOptions opt = {});
void StopMachine();
const MachineOptions &Started(); // the options in force
std::string LogText();           // the log so far

// StartMachine, then the program state as start-up leaves it before the settings file is
// offered: the points, the range 1..376 and the defaults.
void StartWithPoints(const std::string &script, MachineOptions opt = {});

// A whole file's bytes, and a file made of the given bytes.
std::string ReadFileText(const std::string &path);
void WriteFileText(const std::string &path, const std::string &text);

// Runs body; the exit code when it halts, -1 when it returns.
int RunUntilHalt(const std::function<void()> &body);
// Starts a machine and runs the whole program on script; its exit code.
int RunProgram(const std::string &script, MachineOptions opt = {});

// Compares the screen with tests/<suite>_data/<name>.png. A missing reference is written
// and the check fails until a person has looked at it; a mismatch writes NAME-actual.png
// and NAME-diff.png beside it. IONVISTA_RECORD=1 re-records every reference.
::testing::AssertionResult ScreenMatches(const std::string &suite, const std::string &name);
