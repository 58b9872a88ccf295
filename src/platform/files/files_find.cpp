// Directory listing with DOS wildcards and an attribute mask.
#include "platform/files/files.h"
#include "platform/internal/files_internal.h"

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <utility>

int DosError = 0;

namespace {

// ASCII letters without regard to case, every other byte as it is; no locale is asked, as a
// directory of tens of thousands of names asks for this once per character.
unsigned char Folded(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool SameChar(char a, char b) {
  return Folded(static_cast<unsigned char>(a)) == Folded(static_cast<unsigned char>(b));
}

// Wildcard match without regard to case; a failed match after a star resumes one
// character further, so no pattern takes more than quadratic time.
bool Wildcard(const std::string &name, const std::string &pattern) {
  size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameChar(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

uint8_t Attributes(const std::string &name, const struct stat &st) {
  uint8_t attr = S_ISDIR(st.st_mode) ? Directory : S_ISREG(st.st_mode) ? Archive : SysFile;
  if (name[0] == '.') attr |= Hidden;
  if (IsReadOnly(st)) attr |= ReadOnly;
  return attr;
}

} // namespace

// As in DOS, "NAME.*" also stands for NAME without an extension, so "*.*" lists all.
bool DosMatch(const std::string &name, const std::string &pattern) {
  if (Wildcard(name, pattern)) return true;
  bool anyExtension = pattern.size() >= 2 && pattern.ends_with(".*");
  return anyExtension && name.find('.') == std::string::npos &&
         Wildcard(name, pattern.substr(0, pattern.size() - 2));
}

void FindFirst(const std::string &pattern, uint8_t attr, SearchRec &s) {
  size_t slash = pattern.find_last_of("\\/");
  std::string dirPart = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  std::string namePart = pattern.substr(dirPart.size());
  s.dir = HostPath(dirPart);
  s.mask = attr;
  s.pending.clear();
  DIR *dir = opendir(s.dir.empty() ? "." : s.dir.c_str());
  if (!dir) {
    DosError = 3;
    return;
  }
  while (const dirent *entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != ".." && DosMatch(name, namePart))
      s.pending.push_back(std::move(name));
  }
  closedir(dir);
  std::make_heap(s.pending.begin(), s.pending.end(), std::greater<>());
  FindNext(s);
}

// The names come in byte order. They wait in a heap, so that a first page of a large
// directory costs little more than reading the directory, not a sort of all of it.
void FindNext(SearchRec &s) {
  while (!s.pending.empty()) {
    std::pop_heap(s.pending.begin(), s.pending.end(), std::greater<>());
    std::string name = std::move(s.pending.back());
    s.pending.pop_back();
    struct stat st;
    if (stat((s.dir + name).c_str(), &st) != 0) continue;
    uint8_t attr = Attributes(name, st);
    if (attr & (Hidden | SysFile | Directory) & ~s.mask) continue;
    s.Name = name;
    s.Attr = attr;
    s.Size = S_ISREG(st.st_mode) ? static_cast<long>(st.st_size) : 0;
    s.Time = DosTime(st.st_mtime);
    DosError = 0;
    return;
  }
  DosError = 18;
}
