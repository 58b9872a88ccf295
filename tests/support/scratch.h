// A process's own directory under the temporary directory, shared by the test suites and the
// benchmarks: whatever they write there goes when the process ends, also after a failed test.
#pragma once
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
