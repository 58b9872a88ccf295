// Files as DOS programs use them: text and untyped files that report failures through an
// I/O result, directory listing with an attribute mask, date stamps and sizes.
// A DOS name beginning with "c:\tools\ionvista\" (any case) lies in the settings
// directory; any other name is relative to the working directory. Backslashes separate
// directories. An existing file is found without regard to case.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The DOS name of the settings directory, with its closing backslash: a file there is named
// SettingsDirName + "NAME.EXT".
inline constexpr const char *SettingsDirName = "c:\\tools\\ionvista\\";

// The host path a DOS name stands for.
std::string HostPath(const std::string &dosName);
// Whether a name that the operator typed or picked in a file dialog names a file of the
// working directory itself: not empty, no directory part ("/" or "\") and not "." or "..".
// The dialogs refuse any other name, so that only the program's fixed names in the settings
// directory lead out of the working directory.
bool IsLocalName(const std::string &dosName);
// The settings directory; empty dir means the default, ~/.config/ionvista (the home from the
// password database when HOME is unset).
void SetSettingsDir(const std::string &dir);
const std::string &SettingsDir();
// True when the settings directory is the default one (SetSettingsDir with an empty dir).
bool SettingsDirIsDefault();
// True when the settings directory is the default one and was missing when SetSettingsDir
// chose it: the program's first start for this user.
bool SettingsDirIsNew();
// Makes the default settings directory inside the home, and the .config directory it lies in
// when that is missing, but never the home itself; 0, or the errno of the step that failed
// (ENOENT when the home does not exist).
int MakeSettingsDir();
// The host directory that holds the files shipped with the program (tipofday.ini and
// sample.mas): the data directory beside the running program's own bin directory (also in a
// staged install), the source tree's data directory, or the one the build installs into,
// whichever first holds tipofday.ini; empty when none does.
std::string ShippedDataDir();

// The result of the last failed file operation (0 when all went well); reading it clears
// it. Codes: 2 file not found, 3 path not found, 5 access denied, 100 read error,
// 101 write error (disk full), 103 file not open, 104 not open for input, 105 not open for
// output, 106 invalid number.
// Only regular files are opened: a directory, FIFO, device or socket (also behind a
// symbolic link) is refused with 5 at once, so that no reader blocks or reads without end.
// A file without any write permission bit is read-only for every user, root included:
// opening it for writing, rewriting or erasing it is refused with 5, as is a file the
// process may not write.
int IOResult();

// What a text or untyped file holds. It closes itself when it goes, discarding the new text
// of an unfinished safe rewrite, so that a program ended by Halt in the middle of a save
// leaves neither a descriptor nor a temporary file behind. Not copyable: a move hands the
// open file on and leaves the source closed.
struct FileHandle {
  std::string name; // the DOS name given to Assign
  std::FILE *fp = nullptr;
  bool output = false;
  std::string finalPath; // set while a safe rewrite is under way
  std::string tempPath;  // its named temporary; empty while the new text has no name
  bool failed = false;

  FileHandle() = default;
  FileHandle(FileHandle &&other) noexcept;
  FileHandle &operator=(FileHandle &&other) noexcept;
  ~FileHandle();
};

struct TextFile : FileHandle {};

void Assign(TextFile &f, const std::string &dosName);
void Reset(TextFile &f);   // open for reading
void Rewrite(TextFile &f); // create anew
// Create anew without touching the old file: the text goes to a temporary file in the same
// directory, which Close puts in the old file's place only when every write succeeded, and
// then syncs the directory, so that the new file survives a power cut once Close returned.
// Until then the temporary has no name where the file system allows it, so a killed save
// leaves nothing behind; where it must be named (".NAME.XXXXXX"), the next successful save
// of the same file removes such leftovers.
void RewriteSafe(TextFile &f);
// Removes what killed saves left beside the files a DOS pattern names ("*.dat",
// SettingsDirName + "ionvista.ini"): regular files named ".NAME.XXXXXX", NAME matching the
// pattern without regard to case and XXXXXX six letters or digits; nothing else.
void RemoveKilledSaves(const std::string &pattern);
void Close(TextFile &f);
bool Eof(TextFile &f);
// One line without its CR LF (or LF). At most maxLen characters of it are kept; the rest of
// the line is read and dropped, so a line without end cannot exhaust memory.
constexpr size_t kMaxLineLength = 4096;
std::string ReadLn(TextFile &f, size_t maxLen = kMaxLineLength);
void Write(TextFile &f, const std::string &text);
void WriteLn(TextFile &f, const std::string &text = ""); // ends the line with CR LF

// Untyped files, read in bytes.
struct BinFile : FileHandle {};
void Assign(BinFile &f, const std::string &dosName);
void Reset(BinFile &f);
void Rewrite(BinFile &f);
void Close(BinFile &f);
size_t BlockRead(BinFile &f, void *buf, size_t n);
long FileSize(BinFile &f);

bool Erase(const std::string &dosName);
// True when the named regular file can be opened for reading; any failure counts as a
// missing file and leaves no I/O result behind.
bool FileExists(const std::string &dosName);

// Directory listing.
enum : uint8_t {
  ReadOnly = 0x01,
  Hidden = 0x02,
  SysFile = 0x04,
  VolumeID = 0x08,
  Directory = 0x10,
  Archive = 0x20,
  AnyFile = 0x3F
};
struct SearchRec {
  std::string Name; // as the directory lists it
  uint8_t Attr = 0;
  int32_t Time = 0; // packed DOS date and time
  long Size = 0;
  std::vector<std::string> pending; // the names still to be reported, as a heap
  std::string dir;
  uint8_t mask = 0;
};
// DosError: 0 found, 18 no more files, 3 path not found.
extern int DosError;
// pattern: a DOS name whose last part may hold * and ?, matched without regard to case.
// Ordinary files always match; hidden (names beginning with a dot), system and directory
// entries only when the mask asks for them.
void FindFirst(const std::string &pattern, uint8_t attr, SearchRec &s);
void FindNext(SearchRec &s);

struct DateTime {
  int Year, Month, Day, Hour, Min, Sec;
};
void GetFTime(TextFile &f, int32_t &time);
void GetFTime(BinFile &f, int32_t &time);
void UnpackTime(int32_t time, DateTime &dt);
int32_t PackTime(const DateTime &dt);
