/*
 * Runs one fuzz input at a time inside a private scratch directory, against a headless machine
 * driven by scripted keys. A run starts by emptying its two directories, entering the work
 * directory, opening the machine and resetting the program state; the input is then written, the
 * reader is called, promises are checked, and the finish closes the machine and returns to the
 * starting directory. Failures abort the process, which is how the fuzzer learns of them.
 */
#include "fuzz/fuzz_machine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/graph/graph.h"
#include "platform/machine/machine.h"
#include "shell/startup.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// The process's private directory, made on first use; the working directory lies in it.
const ScratchDir &Root() {
  static const ScratchDir root("ionvista-fuzz");
  if (root.path.empty()) {
    std::fprintf(stderr, "cannot make a directory under %s\n", TempRoot().c_str());
    std::abort();
  }
  return root;
}

// Where the fuzzer was started: its corpus and artifact paths may be relative to it.
const fs::path &Home() {
  static const fs::path home = fs::current_path();
  return home;
}

fs::path Work() {
  return fs::path(Root().path) / "work";
}
fs::path Settings() {
  return fs::path(Root().path) / "settings";
}

// The directory made once and emptied before each input: making it anew each time costs more
// than a reader.
void Empty(const fs::path &dir) {
  std::error_code error;
  fs::create_directory(dir, error);
  for (const fs::directory_entry &entry : fs::directory_iterator(dir, error))
    fs::remove_all(entry.path(), error);
  if (error) {
    std::fprintf(stderr, "cannot empty %s: %s\n", dir.c_str(), error.message().c_str());
    std::abort();
  }
}

} // namespace

void StartFuzzRun(const std::string &keys) {
  // Called for its side effect: the static records the current directory on first use, so it must
  // run before the chdir below, or the return at the end would lead to the work directory.
  Home();
  Empty(Work());
  Empty(Settings());
  if (::chdir(Work().c_str()) != 0) std::abort();
  MachineOptions opt;
  opt.headless = true;
  opt.keysText = keys;
  opt.clock = "virtual";
  opt.settingsDir = Settings().string();
  opt.port = "none";
  opt.printer = (fs::path(Root().path) / "LPT1.PRN").string();
  opt.start = "2026-12-30 10:00:00";
  std::string error;
  if (!OpenMachine(opt, error)) {
    std::fprintf(stderr, "cannot open the machine: %s\n", error.c_str());
    std::abort();
  }
  // The process outlives an input, so state left by the previous one is dropped before the points
  // and defaults are set up.
  st = ProgramState{};
  InitGraph();
  SetUpPoints();
  Umolchanie();
}

std::string WorkPath(const std::string &name) {
  return (Work() / name).string();
}

std::string SettingsPath(const std::string &name) {
  return (Settings() / name).string();
}

void WriteBytes(const std::string &path, const uint8_t *data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  // Flushing here brings a failed write to light before the reader sees a truncated file.
  if (!out.flush()) std::abort();
}

std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// True means the reader returned or halted with -1; false means halt code 3, a key script that ran
// out, after which the caller skips its checks.
bool RunReader(const std::function<void()> &reader) {
  int code = -1;
  try {
    reader();
  } catch (const HaltProgram &h) {
    code = h.code;
  }
  if (code == -1) return true;
  if (code == 3) return false;
  std::fprintf(stderr, "the reader ended the program with exit code %d\n", code);
  std::abort();
}

void FinishFuzzRun() {
  CloseMachine();
  if (::chdir(Home().c_str()) != 0) std::abort();
}

void Expect(bool holds, const char *what) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}
