/*
 * Drives a Turbo Pascal style file layer against real directories: DOS names, text and untyped
 * files, safe rewrites, searches and packed times. File calls report through IOResult, which holds
 * the first error until it is read, and searches report through DosError, so a check must read the
 * code before another call can disturb it. The fixture makes a fresh directory stand in for the
 * DOS program directory. Work that could block, or that changes limits or mounts, runs in a forked
 * child whose exit code carries the result back. Many tests also compare the directory's names,
 * which exposes stray temporary files.
 */
#include "platform/files/file_faults.h"
#include "platform/files/files.h"
#include "support/support.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Names found with AnyFile, so dot files and subdirectories are included. The loop stops at any
// non-zero DosError, so a directory that cannot be searched looks the same as an empty one.
std::set<std::string> Entries(const std::string &dir) {
  std::set<std::string> names;
  SearchRec s;
  for (FindFirst(dir + "/*", AnyFile, s); DosError == 0; FindNext(s)) names.insert(s.Name);
  return names;
}

// Runs body in a child that a blocked open or an endless read cannot keep: the child is
// killed after a few seconds. Its exit code, or -1 when it did not end by itself.
int InChild(const std::function<int()> &body) {
  pid_t child = fork();
  if (child == 0) {
    // The default action of SIGALRM ends the child, so a blocked call shows up as -1 rather than
    // hanging the test run.
    alarm(3);
    // _exit skips the exit handlers and stdio flushing inherited from the parent, which would
    // otherwise run twice. An exit status keeps eight bits, so body must return 0 to 255.
    _exit(body());
  }
  int status = 0;
  // A failed fork or wait gives -2, apart from the -1 of a child that was killed.
  if (child < 0 || waitpid(child, &status, 0) != child) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The count includes the descriptor the iterator itself holds on the directory. That extra one is
// in each count, so comparing two counts is still exact.
size_t OpenDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
    count++;
  return count;
}

// lstat looks at a symbolic link itself, not its target, which lets a test see that a link is
// still a link. If the call fails, the zeroed struct gives mode 0.
mode_t ModeOf(const std::string &path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode;
}

// The lines ReadLn returns with this limit.
std::vector<std::string> LinesOf(const std::string &path, size_t maxLen) {
  // IOResult is not read here, so an error from opening or reading stays for the caller to check.
  TextFile f;
  Assign(f, path);
  Reset(f);
  std::vector<std::string> lines;
  while (!Eof(f)) lines.push_back(ReadLn(f, maxLen));
  Close(f);
  return lines;
}

// The old settings directory is saved before it is replaced and put back afterwards, because it is
// shared by the whole process.
class FilesTest : public testing::Test {
protected:
  void SetUp() override {
    dir = FreshDir("files");
    saved = SettingsDir();
    SetSettingsDir(dir);
    // Drops an error left from before; as the first one sticks, it would hide the code this test
    // expects.
    IOResult();
  }
  void TearDown() override { SetSettingsDir(saved); }
  std::string dir, saved;
};

// The program directory prefix matches in either case and is replaced by the settings directory,
// while the rest keeps its spelling: MASS.INI stays upper case. Other names only have their
// backslashes turned, so c:\tools\other\a.dat keeps its drive as an ordinary path component.
TEST_F(FilesTest, DosNamesMapToHostPaths) {
  struct Case {
    std::string dos, host;
  } cases[] = {
      {"c:\\tools\\ionvista\\ionvista.ini", dir + "/ionvista.ini"},
      {"C:\\TOOLS\\IonVista\\MASS.INI", dir + "/MASS.INI"},
      {"c:\\tools\\ionvista\\sub\\x.mas", dir + "/sub/x.mas"},
      {"ionvista.ini", "ionvista.ini"},
      {"data\\a.dat", "data/a.dat"},
      {"c:\\tools\\other\\a.dat", "c:/tools/other/a.dat"},
  };
  for (const Case &c : cases) EXPECT_EQ(HostPath(c.dos), c.host) << c.dos;
}

TEST_F(FilesTest, ExistingFileIsFoundWithoutRegardToCase) {
  WriteFileText(dir + "/IONVISTA.INI", "TRUE\r\n");
  const std::string name = "c:\\tools\\ionvista\\ionvista.ini";
  EXPECT_TRUE(FileExists(name));
  TextFile f;
  Assign(f, name);
  Reset(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadLn(f), "TRUE");
  Close(f);
  // The name is still assigned after Close. Rewrite must open the existing IONVISTA.INI; creating
  // the lower-case spelling would leave two files, which the listing below would show.
  Rewrite(f);
  WriteLn(f, "FALSE");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"IONVISTA.INI"});
  EXPECT_EQ(ReadFileText(dir + "/IONVISTA.INI"), "FALSE\r\n");
  EXPECT_TRUE(Erase(name));
  EXPECT_FALSE(FileExists(name));
}

// The codes are Turbo Pascal's: 2 file not found, 3 path not found, 103 not open, 104 not open for
// input, 105 not open for output.
TEST_F(FilesTest, IOResultKeepsTheFirstErrorUntilRead) {
  WriteFileText(dir + "/in.txt", "line\r\n");
  TextFile missing, noDir, input, output, closed;
  Assign(missing, dir + "/missing.txt");
  Assign(noDir, dir + "/no/such.txt");
  Assign(input, dir + "/in.txt");
  Assign(output, dir + "/out.txt");
  Reset(input);
  Rewrite(output);
  // An error in the preparation would otherwise be taken for the result of the first case.
  ASSERT_EQ(IOResult(), 0);
  struct Case {
    const char *what;
    std::function<void()> op;
    int code;
  } cases[] = {
      {"reset a missing file", [&] { Reset(missing); }, 2},
      {"reset in a missing directory", [&] { Reset(noDir); }, 3},
      {"read a closed file", [&] { ReadLn(closed); }, 103},
      {"close a closed file", [&] { Close(closed); }, 103},
      {"read an output file", [&] { ReadLn(output); }, 104},
      {"write an input file", [&] { Write(input, "x"); }, 105},
      {"erase a missing file", [&] { Erase(dir + "/missing.txt"); }, 2},
  };
  for (const Case &c : cases) {
    c.op();
    EXPECT_EQ(IOResult(), c.code) << c.what;
    // The second read gives 0 because the first one cleared the code.
    EXPECT_EQ(IOResult(), 0) << c.what << ": not cleared";
  }
  // Two failures in a row, 2 and then 103, with no read between them: the later one must not
  // replace the earlier.
  Reset(missing);
  Close(closed);
  EXPECT_EQ(IOResult(), 2);
  Close(input);
  Close(output);
}

TEST_F(FilesTest, LinesAreWrittenWithCrLfAndReadWithEitherEnd) {
  TextFile f;
  Assign(f, dir + "/lines.txt");
  Rewrite(f);
  Write(f, "a");
  WriteLn(f, " b");
  WriteLn(f);
  Close(f);
  EXPECT_EQ(ReadFileText(dir + "/lines.txt"), "a b\r\n\r\n");

  // Covers CR LF, a bare LF, an empty line and a last line with no end. That last line is still
  // returned, and no empty line follows it.
  WriteFileText(dir + "/mixed.txt", "dos\r\nunix\n\r\nlast");
  Assign(f, dir + "/mixed.txt");
  Reset(f);
  std::vector<std::string> lines;
  while (!Eof(f)) lines.push_back(ReadLn(f));
  Close(f);
  EXPECT_EQ(lines, (std::vector<std::string>{"dos", "unix", "", "last"}));
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(FilesTest, SafeRewriteReplacesTheFileKeepingItsPermissions) {
  const std::string path = dir + "/keep.ini";
  WriteFileText(path, "old\r\n");
  // A mode unlike the usual one for new files, so a replacement that did not copy it would be
  // noticed.
  chmod(path.c_str(), 0640);
  TextFile f;
  Assign(f, path);
  RewriteSafe(f);
  WriteLn(f, "new");
  // Until Close the path still holds the old text, since the new text is collected elsewhere.
  EXPECT_EQ(ReadFileText(path), "old\r\n");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFileText(path), "new\r\n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"keep.ini"});
}

// The child writes past a file size limit; it exits with the I/O result of Close.
TEST_F(FilesTest, SafeRewriteThatFailsHalfWayLeavesTheOldFile) {
  const std::string path = dir + "/spectrum.dat";
  std::string old;
  for (int i = 0; i < 300; ++i) old += std::to_string(i) + " 1.5\r\n";
  WriteFileText(path, old);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileSizeLimit full(4096);
    TextFile f;
    Assign(f, path);
    RewriteSafe(f);
    // These lines come to 20890 bytes, far past the limit of 4096, while the old file has only
    // 2590. The write must therefore fail after part of the new text is out.
    for (int i = 0; i < 2000; ++i) WriteLn(f, std::to_string(i) + " 2.25");
    Close(f);
    _exit(IOResult());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only after a normal exit. A child killed by a signal, as exceeding
  // a file size limit does by default, fails here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(ReadFileText(path), old);
  EXPECT_EQ(Entries(dir), std::set<std::string>{"spectrum.dat"});
}

// The limit counts characters before the line end, so "abc" with limit 3 is whole. With "abcd" the
// d is dropped up to the LF and the next line starts afresh. A CR not followed by LF is ordinary
// text: "ab", CR, "cd" gives "ab" plus the CR. Cutting a line is not an error.
TEST_F(FilesTest, OverlongLinesKeepTheirStartAndTheNextLineIsRead) {
  struct Case {
    std::string text;
    size_t maxLen;
    std::vector<std::string> lines;
  } cases[] = {
      {"abc\r\nd", 3, {"abc", "d"}},
      {"ab\r\nd\n", 3, {"ab", "d"}},
      {"abcd\r\nnext\r\n", 3, {"abc", "nex"}},
      {"ab\rcd\nx", 3, {"ab\r", "x"}},
      {std::string(5000, 'z') + "\r\nnext", kMaxLineLength, {std::string(4096, 'z'), "next"}},
  };
  for (const Case &c : cases) {
    WriteFileText(dir + "/long.txt", c.text);
    EXPECT_EQ(LinesOf(dir + "/long.txt", c.maxLen), c.lines) << c.text.substr(0, 20);
    EXPECT_EQ(IOResult(), 0);
  }
}

// Root may write any file; a file without write permission bits is refused all the same.
TEST_F(FilesTest, ReadOnlyFileIsNeitherWrittenNorErased) {
  const std::string path = dir + "/ionvista.ini";
  struct Case {
    const char *what;
    std::function<void()> op;
  } cases[] = {
      {"safe rewrite",
       [&] {
         TextFile f;
         Assign(f, path);
         RewriteSafe(f);
         WriteLn(f, "new");
         Close(f);
       }},
      {"rewrite",
       [&] {
         TextFile f;
         Assign(f, path);
         Rewrite(f);
         WriteLn(f, "new");
         Close(f);
       }},
      {"untyped rewrite",
       [&] {
         BinFile b;
         Assign(b, path);
         Rewrite(b);
         Close(b);
       }},
      {"erase", [&] { Erase(path); }},
  };
  for (mode_t mode : {0444, 0400, 0555}) {
    for (const Case &c : cases) {
      WriteFileText(path, "old\r\n");
      ASSERT_EQ(chmod(path.c_str(), mode), 0);
      c.op();
      // 5 is access denied. Since the first error is kept, the refusal at opening is what shows,
      // whatever the later WriteLn and Close report.
      EXPECT_EQ(IOResult(), 5) << c.what << " " << std::oct << mode;
      EXPECT_EQ(ReadFileText(path), "old\r\n") << c.what << " " << std::oct << mode;
      EXPECT_EQ(ModeOf(path) & 07777, mode) << c.what;
      EXPECT_EQ(Entries(dir), std::set<std::string>{"ionvista.ini"}) << c.what;
      EXPECT_EQ(LinesOf(path, kMaxLineLength), std::vector<std::string>{"old"}) << "still read";
      // The next round writes the file afresh, which an ordinary user could not do while it is
      // read-only.
      chmod(path.c_str(), 0644);
    }
  }
  // The listing calls read-only exactly the files that are refused.
  for (mode_t mode : {0444, 0400, 0644, 0200, 0666}) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    SearchRec s;
    FindFirst(path, AnyFile, s);
    ASSERT_EQ(DosError, 0);
    // Any one of the three write bits makes a file writable in this sense: 0200 is not read-only
    // although nobody has read permission, while 0400 is.
    EXPECT_EQ((s.Attr & ReadOnly) != 0, (mode & 0222) == 0) << std::oct << mode;
  }
}

// A FIFO would block the open, /dev/zero would feed a line without end: both are refused.
TEST_F(FilesTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  const std::string fifo = dir + "/fifo.ini", zero = dir + "/zero.ini", toFifo = dir + "/to.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  ASSERT_EQ(symlink(fifo.c_str(), toFifo.c_str()), 0);
  struct Op {
    const char *what;
    std::function<void(const std::string &)> op;
  } ops[] = {
      {"read",
       [](const std::string &p) {
         TextFile f;
         Assign(f, p);
         Reset(f);
         // Bounded, so that an endless source opened by mistake would not be read for ever.
         for (int k = 0; k < 3 && !Eof(f); k++) ReadLn(f);
       }},
      {"rewrite",
       [](const std::string &p) {
         TextFile f;
         Assign(f, p);
         Rewrite(f);
       }},
      {"safe rewrite",
       [](const std::string &p) {
         TextFile f;
         Assign(f, p);
         RewriteSafe(f);
         WriteLn(f, "new");
         Close(f);
       }},
      {"untyped read",
       [](const std::string &p) {
         BinFile b;
         Assign(b, p);
         Reset(b);
         char buf[64];
         BlockRead(b, buf, sizeof buf);
       }},
      {"untyped rewrite",
       [](const std::string &p) {
         BinFile b;
         Assign(b, p);
         Rewrite(b);
       }},
  };
  for (const std::string &path : {fifo, zero, toFifo}) {
    for (const Op &o : ops) {
      // A safe rewrite over /dev/zero would replace the device if it went wrong.
      if (path == zero && std::string(o.what) == "safe rewrite") continue;
      // A refusal gives 5 at once; an open that waits for the other end of the FIFO would be
      // killed and give -1.
      EXPECT_EQ(InChild([&] {
                  o.op(path);
                  return IOResult();
                }),
                5)
          << o.what << " " << path;
    }
    EXPECT_EQ(InChild([&] { return FileExists(path) ? 1 : 0; }), 0) << path;
  }
  // Neither the FIFO nor the links may have been replaced by a regular file, which is what a
  // rename over them would do.
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_TRUE(S_ISLNK(ModeOf(zero)));
  EXPECT_TRUE(S_ISLNK(ModeOf(toFifo)));
  EXPECT_EQ(Entries(dir), (std::set<std::string>{"fifo.ini", "to.ini", "zero.ini"}));
}

// Until Close the new text has no name, so a save killed half-way leaves nothing behind.
TEST_F(FilesTest, SafeRewriteShowsNoNewNameUntilClosed) {
  // O_TMPFILE fails where the file system does not support it, and then the promise tested here
  // cannot be kept.
  int probe = open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files";
  close(probe);
  WriteFileText(dir + "/old.dat", "old\r\n");
  // Fixes the mask so the mode of new.dat is known: 0666 without 022 is 0644. The previous mask is
  // put back after the loop.
  mode_t mask = umask(022);
  for (const char *name : {"old.dat", "new.dat"}) {
    std::set<std::string> before = Entries(dir);
    TextFile f;
    Assign(f, dir + "/" + name);
    RewriteSafe(f);
    for (int k = 0; k < 2000; k++) WriteLn(f, "1.000 2.000000");
    EXPECT_EQ(Entries(dir), before) << name;
    Close(f);
    EXPECT_EQ(IOResult(), 0) << name;
    // Changes nothing for old.dat, which was already listed; for new.dat it adds the one name that
    // Close may bring.
    before.insert(name);
    EXPECT_EQ(Entries(dir), before) << name;
    // Each line is 14 characters plus CR LF, 16 bytes.
    EXPECT_EQ(ReadFileText(dir + "/" + name).size(), 2000u * 16) << name;
  }
  umask(mask);
  EXPECT_EQ(ModeOf(dir + "/new.dat") & 0777, 0644u);
}

TEST_F(FilesTest, SaveRemovesTheLeftoversOfItsOwnEarlierSaves) {
  const std::string path = dir + "/ionvista.ini";
  WriteFileText(path, "old\r\n");
  const std::set<std::string> leftovers = {".ionvista.ini.AbC123", ".ionvista.ini.zz0099"};
  // Near misses of a leftover's name, which is a dot, the file name, a dot and exactly six letters
  // or digits. They differ by suffix length, a hyphen, letter case, a missing dot, another file's
  // name or something added at either end, and must survive.
  const std::set<std::string> others = {
      ".ionvista.ini.keep",    "x.ionvista.ini.AbC123", ".ionvista.ini.AbC12",
      ".ionvista.ini.AbC1234", ".ionvista.ini.AbC-12",  ".IONVISTA.INI.AbC123",
      "ionvista.ini.AbC123",   ".mass.ini.AbC123",      ".ionvista.ini.AbC123.bak",
  };
  for (const std::string &name : leftovers) WriteFileText(dir + "/" + name, "half");
  for (const std::string &name : others) WriteFileText(dir + "/" + name, "mine");
  // Its name fits the pattern, but it is a directory and must stay.
  ASSERT_EQ(mkdir((dir + "/.ionvista.ini.Dir123").c_str(), 0755), 0);
  TextFile f;
  Assign(f, path);
  RewriteSafe(f);
  WriteLn(f, "new");
  Close(f);
  EXPECT_EQ(IOResult(), 0);
  std::set<std::string> expected = others;
  expected.insert({"ionvista.ini", ".ionvista.ini.Dir123"});
  EXPECT_EQ(Entries(dir), expected);
  for (const std::string &name : others) EXPECT_EQ(ReadFileText(dir + "/" + name), "mine") << name;
  EXPECT_EQ(ReadFileText(path), "new\r\n");
}

// A save syncs the file before the rename and its directory after it, so that a save that
// returned survives a power cut; a failing sync of either is reported, and the directory's
// comes when the new text is already in place.
TEST_F(FilesTest, SafeRewriteSyncsTheDirectoryAfterTheRename) {
  const std::string path = dir + "/ionvista.ini";
  struct Case {
    long failingSync; // 0: none
    int code;
    const char *text;
    long syncs;
  } cases[] = {{0, 0, "new\r\n", 2}, {1, 101, "old\r\n", 1}, {2, 101, "new\r\n", 2}};
  for (const Case &c : cases) {
    WriteFileText(path, "old\r\n");
    SetFileFault("fsync", c.failingSync, EIO);
    TextFile f;
    Assign(f, path);
    RewriteSafe(f);
    WriteLn(f, "new");
    Close(f);
    EXPECT_EQ(IOResult(), c.code) << c.failingSync;
    // The expected number is that of this save alone, not a running total over the rounds.
    EXPECT_EQ(FileOpCount(FileOp::Fsync), c.syncs) << c.failingSync;
    EXPECT_EQ(ReadFileText(path), c.text) << c.failingSync;
    EXPECT_EQ(Entries(dir), std::set<std::string>{"ionvista.ini"}) << c.failingSync;
  }
  // The fault is shared state and would otherwise reach later tests.
  SetFileFault("", 0, 0);
}

// Without /proc the unnamed file cannot be linked into place; the save still succeeds, and a
// full disk still leaves the old file. The child hides /proc in a mount namespace of its own.
TEST_F(FilesTest, SafeRewriteWorksWithoutProc) {
  const std::string path = dir + "/spectrum.dat";
  std::string written;
  for (int k = 0; k < 2000; k++) written += std::to_string(k) + " 2.25\r\n";
  struct Case {
    rlim_t sizeLimit; // 0: none
    int code;
  } cases[] = {{0, 0}, {4096, 101}};
  for (const Case &c : cases) {
    WriteFileText(path, "old\r\n");
    chmod(path.c_str(), 0640);
    int result = InChild([&] {
      // The mounts are made private first, so that covering /proc does not spread to the parent's
      // namespace. Without the privilege for this the child returns 77, a marker that is neither
      // of the expected codes 0 and 101.
      if (unshare(CLONE_NEWNS) != 0 ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
        return 77;
      // Declared outside the condition so that the limit, when there is one, lasts through Close.
      std::optional<FileSizeLimit> full;
      if (c.sizeLimit) full.emplace(c.sizeLimit);
      TextFile f;
      Assign(f, path);
      RewriteSafe(f);
      for (int k = 0; k < 2000; k++) WriteLn(f, std::to_string(k) + " 2.25");
      Close(f);
      return IOResult();
    });
    if (result == 77) GTEST_SKIP() << "no mount namespace to hide /proc in";
    EXPECT_EQ(result, c.code) << c.sizeLimit;
    EXPECT_EQ(ReadFileText(path), c.code == 0 ? written : "old\r\n") << c.sizeLimit;
    EXPECT_EQ(ModeOf(path) & 0777, 0640u);
    EXPECT_EQ(Entries(dir), std::set<std::string>{"spectrum.dat"}) << c.sizeLimit;
  }
}

// A program that halts in the middle of a save or a picker unwinds past its open files.
TEST_F(FilesTest, FileLeftByHaltClosesItselfAndKeepsTheOldText) {
  const std::string path = dir + "/spectrum.dat", fresh = dir + "/fresh.dat";
  std::string lines;
  for (int k = 0; k < 2000; k++) lines += std::to_string(k) + " 2.25\r\n";
  struct Case {
    const char *what;
    // What remains depends on how the file was opened. A safe rewrite is discarded, an ordinary
    // rewrite keeps what was written, and an untyped rewrite has already emptied the file on
    // opening.
    std::function<void(TextFile &, BinFile &)> open; // leaves one of the two open
    std::string afterwards;                          // what path then holds
  } cases[] = {
      {"safe rewrite",
       [&](TextFile &f, BinFile &) {
         Assign(f, path);
         RewriteSafe(f);
         Write(f, lines);
       },
       "old\r\n"},
      {"safe rewrite under a new name",
       [&](TextFile &f, BinFile &) {
         Assign(f, fresh);
         RewriteSafe(f);
         Write(f, lines);
       },
       "old\r\n"},
      {"rewrite",
       [&](TextFile &f, BinFile &) {
         Assign(f, path);
         Rewrite(f);
         Write(f, "new\r\n");
       },
       "new\r\n"},
      {"read",
       [&](TextFile &f, BinFile &) {
         Assign(f, path);
         Reset(f);
         ReadLn(f);
       },
       "old\r\n"},
      {"untyped read",
       [&](TextFile &, BinFile &b) {
         Assign(b, path);
         Reset(b);
       },
       "old\r\n"},
      {"untyped rewrite",
       [&](TextFile &, BinFile &b) {
         Assign(b, path);
         Rewrite(b);
       },
       ""},
  };
  for (const Case &c : cases) {
    WriteFileText(path, "old\r\n");
    const std::set<std::string> before = Entries(dir);
    const size_t descriptors = OpenDescriptors();
    EXPECT_EQ(RunUntilHalt([&] {
                // The files live inside the callback, so the unwinding that Halt starts runs their
                // destructors before the checks below.
                TextFile f;
                BinFile b;
                c.open(f, b);
                Halt(7);
              }),
              7)
        << c.what;
    EXPECT_EQ(OpenDescriptors(), descriptors) << c.what;
    EXPECT_EQ(ReadFileText(path), c.afterwards) << c.what;
    // For fresh.dat this means the abandoned save must not create the name at all.
    EXPECT_EQ(Entries(dir), before) << c.what;
    EXPECT_EQ(IOResult(), 0) << c.what;
  }
}

TEST_F(FilesTest, MovedFileIsHandedOnAndAnOverwrittenOneDiscarded) {
  const std::string path = dir + "/keep.ini";
  WriteFileText(path, "old\r\n");
  const size_t descriptors = OpenDescriptors();
  TextFile first;
  Assign(first, path);
  RewriteSafe(first);
  WriteLn(first, "new");
  // The open stream passes to second and first becomes closed, so the two cannot both close it.
  // Closing first therefore gives 103, and the save completes through second.
  TextFile second = std::move(first);
  Close(first);
  EXPECT_EQ(IOResult(), 103) << "the source is closed";
  Close(second);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFileText(path), "new\r\n");

  Assign(second, path);
  RewriteSafe(second);
  WriteLn(second, "lost");
  // Assigning over an unfinished safe rewrite drops it as a halt does: its descriptor is closed,
  // the text "lost" never reaches the path, and no error is recorded.
  second = TextFile{};
  EXPECT_EQ(second.fp, nullptr);
  EXPECT_EQ(ReadFileText(path), "new\r\n");
  EXPECT_EQ(Entries(dir), std::set<std::string>{"keep.ini"});
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_EQ(IOResult(), 0);
}

// Matching ignores case, and a pattern ending in ".*" also takes a name without a dot, such as
// noext. Hidden files and directories appear only when the mask asks for them. The names are
// compared as a list, so their order counts too.
TEST_F(FilesTest, FindListsMatchesByPatternAndMask) {
  for (const char *name : {"A.DAT", "b.dat", "c.txt", "noext", ".hidden.dat", "xdat"})
    WriteFileText(dir + "/" + name, "12345");
  mkdir((dir + "/sub.dat").c_str(), 0755);
  struct Case {
    std::string pattern;
    uint8_t mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.dat", Archive, {"A.DAT", "b.dat"}},
      {"*.DAT", Archive, {"A.DAT", "b.dat"}},
      {"?.dat", Archive, {"A.DAT", "b.dat"}},
      {"*.*", Archive, {"A.DAT", "b.dat", "c.txt", "noext", "xdat"}},
      {"*.dat", Archive | Hidden, {".hidden.dat", "A.DAT", "b.dat"}},
      {"*.dat", Archive | Directory, {"A.DAT", "b.dat", "sub.dat"}},
      {"noext.*", Archive, {"noext"}},
      {"*dat", Archive, {"A.DAT", "b.dat", "xdat"}},
      {"z*", AnyFile, {}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> names;
    SearchRec s;
    for (FindFirst(dir + "\\" + c.pattern, c.mask, s); DosError == 0; FindNext(s))
      names.push_back(s.Name);
    EXPECT_EQ(names, c.names) << c.pattern << " mask " << int(c.mask);
    // 18 means no more files. It ends a listing and is also the answer when nothing matched, as
    // for "z*"; a missing directory gives 3 instead.
    EXPECT_EQ(DosError, 18) << c.pattern;
  }
  SearchRec s;
  FindFirst(dir + "/none/*.dat", AnyFile, s);
  EXPECT_EQ(DosError, 3);
}

TEST_F(FilesTest, FindAndFileStatusGiveSizeAndLocalDate) {
  const std::string path = dir + "/SCAN.DAT";
  WriteFileText(path, std::string(2048, 'x'));
  tm when{};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 9;
  when.tm_min = 7;
  when.tm_sec = 10;
  // Lets mktime work out whether summer time applies, so the local hour stays 9 in any time zone.
  when.tm_isdst = -1;
  timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  // The upper half is the date, (2024 - 1980) * 512 + 3 * 32 + 5 = 0x5865; the lower half is the
  // time, 9 * 2048 + 7 * 32 + 10 / 2 = 0x48e5.
  const int32_t packed = 0x586548e5; // 2024-03-05 09:07:10

  SearchRec s;
  FindFirst(dir + "/*.dat", Archive, s);
  ASSERT_EQ(DosError, 0);
  EXPECT_EQ(s.Size, 2048);
  EXPECT_EQ(s.Attr & (Archive | Directory), Archive);
  EXPECT_EQ(s.Time, packed);

  BinFile b;
  Assign(b, "c:\\tools\\ionvista\\scan.dat");
  Reset(b);
  ASSERT_EQ(IOResult(), 0);
  EXPECT_EQ(FileSize(b), 2048);
  int32_t time = 0;
  GetFTime(b, time);
  EXPECT_EQ(time, packed);
  char head[4] = {};
  EXPECT_EQ(BlockRead(b, head, sizeof head), sizeof head);
  EXPECT_EQ(std::string(head, 4), "xxxx");
  Close(b);
  TextFile t;
  Assign(t, "c:\\tools\\ionvista\\Scan.Dat");
  // This file is assigned but not opened, and its time is still found, through a name in another
  // case.
  GetFTime(t, time);
  EXPECT_EQ(time, packed);
  EXPECT_EQ(IOResult(), 0);
}

// The year has seven bits, 1980 to 2107. From 2044 the top bit of the signed 32-bit value is set,
// so unpacking must cope with negative numbers. Seconds are stored halved, which is why the cases
// use even ones.
TEST(DosTime, PacksAndUnpacksEveryField) {
  DateTime cases[] = {
      {1980, 1, 1, 0, 0, 0}, {2024, 3, 5, 9, 7, 10},     {2043, 6, 30, 12, 30, 30},
      {2044, 1, 1, 0, 0, 2}, {2107, 12, 31, 23, 59, 58},
  };
  for (const DateTime &dt : cases) {
    DateTime back{};
    UnpackTime(PackTime(dt), back);
    EXPECT_EQ(std::vector<int>({back.Year, back.Month, back.Day, back.Hour, back.Min, back.Sec}),
              std::vector<int>({dt.Year, dt.Month, dt.Day, dt.Hour, dt.Min, dt.Sec}))
        << dt.Year << "-" << dt.Month << "-" << dt.Day;
  }
  EXPECT_EQ(PackTime({2024, 3, 5, 9, 7, 10}), 0x586548e5);
}

} // namespace
