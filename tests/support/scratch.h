// A process's own directory under the temporary directory, shared by the test suites and the
// benchmarks: whatever they write there goes when the process ends, also after a failed test;
// and the watch that fails a process leaving anything else in the temporary directory.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// $TMPDIR, or /tmp when it is not set.
inline std::filesystem::path TempRoot() {
  const char *tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// A new directory TempRoot()/PREFIX-XXXXXX (path empty when none can be made), removed with
// all it holds when the process that made it exits. A forked child that exits leaves it to its
// parent; a crash or a sanitizer abort leaves it behind.
struct ScratchDir {
  std::string path;
  pid_t owner = ::getpid();

  explicit ScratchDir(const std::string &prefix) {
    std::string name = (TempRoot() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(name.data())) path = name;
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path.empty() && ::getpid() == owner) std::filesystem::remove_all(path, ignored);
  }
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;
};

// The temporary directory the process watches, and the process that watches it.
struct WatchedTemp {
  std::string path;
  pid_t owner = 0;
};

inline WatchedTemp &Watched() {
  static WatchedTemp watched;
  return watched;
}

// At exit, after every scratch directory made since the watch began is gone: anything left in
// the watched directory is listed, the directory is removed all the same, and the process
// ends with status 1.
inline void CheckWatchedTemp() {
  const WatchedTemp &w = Watched();
  if (w.path.empty() || ::getpid() != w.owner) return;
  std::error_code error;
  std::string left;
  int count = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(w.path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (++count <= 20) left += "  " + it->path().lexically_relative(w.path).string() + "\n";
  std::filesystem::remove_all(w.path, error);
  if (count == 0) return;
  std::fflush(stdout);
  std::fprintf(stderr, "%d entries left in the temporary directory %s:\n%s", count, w.path.c_str(),
               left.c_str());
  std::fflush(stderr);
  ::_exit(1);
}

// Points TMPDIR at a new empty directory under the one it named, for the rest of the process,
// whose exit then fails when anything is left in it. Called before the first scratch directory
// is made, so that those go before the check; false when no directory can be made.
inline bool WatchTempDir() {
  WatchedTemp &w = Watched();
  if (!w.path.empty()) return true;
  std::string name = (TempRoot() / "ionvista-watched-XXXXXX").string();
  if (!::mkdtemp(name.data())) return false;
  w.path = name;
  w.owner = ::getpid();
  ::setenv("TMPDIR", name.c_str(), 1);
  std::atexit(CheckWatchedTemp);
  return true;
}
