// What the fuzz targets share: each input runs on a fresh headless machine and program state,
// with its files in one private directory under $TMPDIR that goes when the process exits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// A headless machine on the virtual clock typing keys, with no port, no log and a fresh
// program state holding the points and the defaults. The working directory and the settings
// directory are the private ones, empty.
void StartFuzzRun(const std::string &keys);
// The host paths of a file in the working directory and in the settings directory.
std::string WorkPath(const std::string &name);
std::string SettingsPath(const std::string &name);
// A file holding exactly the input's bytes.
void WriteBytes(const std::string &path, const uint8_t *data, size_t size);
std::string ReadBytes(const std::string &path);
// Runs a reader; true when it returned, false when it asked for a key the script lacks. Any
// other end of the program is a finding: the target aborts with its exit code.
bool RunReader(const std::function<void()> &reader);
// Closes the machine, so that every input frees what it allocated.
void FinishFuzzRun();
// A check of the reader's promises: a broken one aborts with what was expected.
void Expect(bool holds, const char *what);
