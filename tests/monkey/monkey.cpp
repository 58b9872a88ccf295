// The monkey: runs the real program headless on the virtual clock with seeded random keys,
// over the simulated board and the demonstration mode, with and without a settings file,
// each seed in a scratch directory of its own. A random QUIT ends a start; the program then
// starts again on the files it left, with the keys after the line that held the QUIT. No
// start may end in a crash, a sanitizer report, the time guard or a file written outside
// its scratch directories, and after a seed's last key the keys that stop a scan, close the
// dialogs and walk the menu bar must still reach QUIT (exit code 0).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct Options {
  long keys = 0; // total keys; seeds follow one another until the program has taken them
  long perSeed = 500;
  long firstSeed = 1;
  std::vector<long> seeds;
  int jobs = 6;
  int wallSeconds = 300; // a child that runs longer than this is hung
  bool log = false;      // the program's port and tone log in each run's root
};

// A seed's keys, taken by as many starts of the program as its random QUITs make.
struct Run {
  long seed = 0;
  fs::path root;
  std::vector<std::vector<std::string>> lines; // the random keys, kLineKeys to a line
  size_t from = 0;                             // the first line of the current start
  pid_t pid = 0;
  std::chrono::steady_clock::time_point started;
};

constexpr int kLineKeys = 16;

// Names that a run's root holds; anything else there was written outside the scratch dirs.
const std::set<std::string> kRootEntries = {"work",    "settings", "home",     "tmp",
                                            "snap",    "before",   "keys.txt", "stderr.txt",
                                            "log.txt", "lpt.prn"};

const std::string kGuard = "time guard while not waiting for a key; ";

std::string ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A token of the key script, weighted towards what moves through dialogs.
std::string RandomToken(std::mt19937_64 &rng) {
  static const std::vector<std::pair<int, std::string>> kinds = {
      {18, "Enter"}, {12, "Esc"},   {8, "Up"},      {8, "Down"},     {8, "Left"},
      {8, "Right"},  {10, "digit"}, {10, "letter"}, {2, "Space"},    {2, "Bksp"},
      {2, "Tab"},    {1, "Home"},   {1, "End"},     {1, "PgUp"},     {1, "PgDn"},
      {1, "Ins"},    {1, "Del"},    {2, "F"},       {1, "CtrlLeft"}, {1, "CtrlRight"},
      {1, "AltEq"},  {1, "text"},   {1, "punct"},   {1, "after"},    {1, "PrtSc"}};
  static const int total = [] {
    int sum = 0;
    for (const auto &k : kinds) sum += k.first;
    return sum;
  }();
  int pick = std::uniform_int_distribution<int>(0, total - 1)(rng);
  std::string kind;
  for (const auto &k : kinds) {
    if (pick < k.first) {
      kind = k.second;
      break;
    }
    pick -= k.first;
  }
  auto from = [&](const std::string &set) {
    return set[std::uniform_int_distribution<size_t>(0, set.size() - 1)(rng)];
  };
  if (kind == "digit") return std::string("\"") + from("0123456789.-") + "\"";
  if (kind == "letter") return std::string("\"") + from("abcdefghijklmnopqrstuvwxyzYN") + "\"";
  if (kind == "punct") return std::string("\"") + from("*?,:;+=()[]_\\") + "\"";
  if (kind == "F") return "F" + std::to_string(std::uniform_int_distribution<int>(1, 10)(rng));
  // A pause of the operator's, now and then a long one that lets scans run to their end.
  // Never `wait`: it holds the next key back from polls until the program blocks, so a
  // measurement the operator continued past its scan count would never see Esc again.
  if (kind == "after") {
    int longest = std::uniform_int_distribution<int>(0, 7)(rng) == 0 ? 600000 : 5000;
    return "after " + std::to_string(std::uniform_int_distribution<int>(1, longest)(rng));
  }
  if (kind == "text") {
    std::string text = "\"";
    int n = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int i = 0; i < n; i++) text += from("abcdefghijklmnopqrstuvwxyz0123456789.");
    return text + "\"";
  }
  return kind;
}

// Each round: Backspace stops a running scan at once, three Esc close the dialogs, and the
// item left of the lit one is taken, on the scan panel as on the bar: the panel's "Up
// menu" sits left of Start, and the bar's items all come back to the bar, so QUIT comes
// up whichever items were lit. The Esc after Left closes the page buttons that Left opens
// at the cursor view's edge, where Enter leaves the view; the panel and the bar ignore it.
// A question answers to Enter (Left lights Cancel), and QUIT's question about scans no file
// holds also to y, which the next round's Backspace takes back where it was typed as text.
std::string QuitKeys() {
  std::string keys;
  for (int i = 0; i < 16; i++) keys += "Bksp Esc Esc Esc Left Esc Enter \"y\"\n";
  return keys;
}

std::vector<std::vector<std::string>> RandomLines(long seed, long count) {
  std::mt19937_64 rng(static_cast<uint64_t>(seed));
  std::vector<std::vector<std::string>> lines;
  for (long i = 0; i < count; i++) {
    if (i % kLineKeys == 0) lines.emplace_back();
    lines.back().push_back(RandomToken(rng));
  }
  return lines;
}

// The lines from run.from on, each followed by a snapshot named for it: the snapshot is
// taken when the program looks for a key after the line, so the snapshots tell how far the
// keys got when a random QUIT ended the program.
std::string Script(const Run &run) {
  std::string keys;
  for (size_t i = run.from; i < run.lines.size(); i++) {
    for (const std::string &token : run.lines[i]) keys += token + " ";
    keys += "snap line" + std::to_string(i) + "\n";
  }
  return keys + QuitKeys();
}

// The lines the program took whole, counted from the snapshots, which are then removed.
size_t LinesTaken(const Run &run) {
  size_t taken = run.from;
  for (const auto &e : fs::directory_iterator(run.root / "snap")) {
    std::string name = e.path().stem().string();
    if (name.rfind("line", 0) != 0) continue;
    taken = std::max<size_t>(taken, std::stoul(name.substr(4)) + 1);
    fs::remove(e.path());
  }
  return taken;
}

// Starts the program on a script in root's scratch directories; the child's pid. The port
// log is asked for only to study a finding: written line by line, it costs most of a run's
// time.
pid_t StartProgram(const fs::path &root, bool board, const std::string &keys, long guard,
                   bool log) {
  std::vector<std::string> args = {IONVISTA_BINARY,  "--headless",
                                   "--keys",         (root / "keys.txt").string(),
                                   "--clock",        "virtual",
                                   "--start",        "2026-12-30 10:00:00",
                                   "--max-seconds",  std::to_string(guard),
                                   "--settings-dir", (root / "settings").string(),
                                   "--snap-dir",     (root / "snap").string(),
                                   "--printer",      (root / "lpt.prn").string(),
                                   "--port",         board ? "sim" : "none"};
  if (log) args.insert(args.end(), {"--log", (root / "log.txt").string()});
  WriteAll(root / "keys.txt", keys);
  std::cout.flush();
  pid_t pid = fork();
  if (pid != 0) return pid;
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (chdir((root / "work").c_str()) != 0) _exit(127);
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  FILE *err = std::freopen((root / "stderr.txt").c_str(), "w", stderr);
  FILE *out = std::freopen("/dev/null", "w", stdout);
  if (!err || !out) _exit(127);
  execv(argv[0], argv.data());
  _exit(127);
}

fs::path MakeRoot(const std::string &name) {
  fs::path base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  std::string pattern = (base / (name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  fs::path root = pattern;
  for (const char *dir : {"work", "settings", "home", "tmp", "snap"})
    fs::create_directory(root / dir);
  return root;
}

// The child's status; one still running after the limit is killed.
int WaitFor(pid_t pid, int wallSeconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) kill(pid, SIGKILL);
    usleep(2000);
  }
  return status;
}

// A working directory with the shipped mass table and .dat files the program saved itself
// from a short measurement; and the settings file that run left.
fs::path PrepareTemplate(int wallSeconds) {
  fs::path root = MakeRoot("monkey-template");
  std::string ini;
  for (int line = 1; line <= 29; line++)
    ini += (line == 21 ? "1" : line == 29 ? "3" : "") + std::string("\r\n");
  WriteAll(root / "settings" / "ionvista.ini", ini);
  fs::copy_file(IONVISTA_SAMPLE_MAS, root / "work" / "sample.mas");
  for (const char *name : {"RUN1", "RUN2"}) {
    std::string keys = std::string("Enter Right Enter Enter Enter Down Enter Up Enter Del \"") +
                       name +
                       "\" Enter Down Down Down Down Down Down Down Down Down "
                       "Enter Enter Enter Enter Enter Esc Enter Right Enter Enter "
                       "Enter Enter wait 100000000 Right Enter Left Enter\n" +
                       QuitKeys();
    int status = WaitFor(StartProgram(root, false, keys, 1000000000, false), wallSeconds);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::cout << "setup: saving " << name << " did not end with QUIT (status " << status << ")\n";
  }
  int dats = 0;
  for (const auto &e : fs::directory_iterator(root / "work"))
    if (e.path().extension() == ".dat" || e.path().extension() == ".DAT") dats++;
  std::cout << "setup: " << dats << " .dat files in the scratch template\n";
  return root;
}

void CopyTree(const fs::path &from, const fs::path &to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// What was wrong with a finished run; empty when nothing was.
std::string Judge(const Run &run, int status, bool hung) {
  std::string why;
  if (hung)
    why += "hung: still running after the wall-clock limit; ";
  else if (WIFSIGNALED(status))
    why += "killed by signal " + std::to_string(WTERMSIG(status)) + "; ";
  else if (WEXITSTATUS(status) == 4)
    why += kGuard;
  else if (WEXITSTATUS(status) == 3)
    why += "QUIT not reached: the keys ran out; ";
  else if (WEXITSTATUS(status) != 0)
    why += "exit code " + std::to_string(WEXITSTATUS(status)) + "; ";
  std::string err = ReadAll(run.root / "stderr.txt");
  for (const char *mark : {"Sanitizer", "runtime error:"})
    if (err.find(mark) != std::string::npos)
      why += std::string("sanitizer report (") + mark + "); ";
  for (const auto &e : fs::directory_iterator(run.root))
    if (!kRootEntries.count(e.path().filename().string()))
      why += "wrote " + e.path().filename().string() + " outside its scratch directories; ";
  return why;
}

bool ParseSeeds(const std::string &text, std::vector<long> &seeds) {
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    size_t dash = part.find('-', 1);
    char *end = nullptr;
    long a = std::strtol(part.c_str(), &end, 10);
    long b = dash == std::string::npos ? a : std::strtol(part.c_str() + dash + 1, &end, 10);
    if (part.empty() || *end != '\0' || b < a) return false;
    for (long s = a; s <= b; s++) seeds.push_back(s);
  }
  return !seeds.empty();
}

bool ParseOptions(int argc, char **argv, Options &opt) {
  int i = 1;
  if (i < argc && std::string(argv[i]) == "--log") {
    opt.log = true;
    i++;
  }
  for (; i + 1 < argc; i += 2) {
    std::string name = argv[i], value = argv[i + 1];
    if (name == "--seeds") {
      if (!ParseSeeds(value, opt.seeds)) return false;
    } else if (name == "--keys")
      opt.keys = std::atol(value.c_str());
    else if (name == "--per-seed")
      opt.perSeed = std::atol(value.c_str());
    else if (name == "--first-seed")
      opt.firstSeed = std::atol(value.c_str());
    else if (name == "-j")
      opt.jobs = std::atoi(value.c_str());
    else if (name == "--wall-seconds")
      opt.wallSeconds = std::atoi(value.c_str());
    else
      return false;
  }
  if (i != argc || opt.perSeed < 1 || opt.jobs < 1 || opt.wallSeconds < 1) return false;
  if (!opt.seeds.empty()) opt.keys = 0;
  if (opt.seeds.empty() && opt.keys < 1) opt.keys = opt.perSeed * 8;
  return true;
}

// The files a start begins with are kept, so that it can be replayed.
void Start(Run &run, const Options &opt) {
  fs::remove_all(run.root / "before");
  fs::create_directory(run.root / "before");
  for (const char *dir : {"work", "settings"}) CopyTree(run.root / dir, run.root / "before" / dir);
  run.pid = StartProgram(run.root, run.seed % 2 == 1, Script(run), 36000, opt.log);
  run.started = std::chrono::steady_clock::now();
}

void Launch(long seed, const Options &opt, const fs::path &tmpl, std::map<pid_t, Run> &running) {
  Run run;
  run.seed = seed;
  run.root = MakeRoot("monkey-" + std::to_string(seed));
  run.lines = RandomLines(seed, opt.perSeed);
  CopyTree(tmpl / "work", run.root / "work");
  // Seeds alternate the board and, two by two, the settings file.
  if (seed % 4 >= 2) CopyTree(tmpl / "settings", run.root / "settings");
  Start(run, opt);
  running[run.pid] = run;
}

long KeysIn(const Run &run, size_t from, size_t to) {
  long keys = 0;
  for (size_t i = from; i < to; i++) keys += static_cast<long>(run.lines[i].size());
  return keys;
}

// Ends a child that has run past the limit; true when one was.
bool KillHung(std::map<pid_t, Run> &running, const Options &opt, std::set<pid_t> &hung) {
  auto now = std::chrono::steady_clock::now();
  bool any = false;
  for (auto &[pid, run] : running)
    if (!hung.count(pid) && now - run.started > std::chrono::seconds(opt.wallSeconds)) {
      kill(pid, SIGKILL);
      hung.insert(pid);
      any = true;
    }
  return any;
}

// Replays the current start from the files it began with: its lines before `line`, then
// the first `count` keys of that line and a snapshot; the exit status, and whether the
// program looked for a key after them with its buffer empty (the snapshot was taken).
int Replay(const Run &run, size_t line, size_t count, const Options &opt, bool &looked) {
  fs::path root = MakeRoot("monkey-replay-" + std::to_string(run.seed));
  for (const char *dir : {"work", "settings"}) CopyTree(run.root / "before" / dir, root / dir);
  std::string keys;
  for (size_t i = run.from; i < line; i++)
    for (const std::string &token : run.lines[i]) keys += token + " ";
  for (size_t k = 0; k < count; k++) keys += run.lines[line][k] + " ";
  int status = WaitFor(StartProgram(root, run.seed % 2 == 1, keys + "snap probe\n", 36000, opt.log),
                       opt.wallSeconds);
  looked = fs::exists(root / "snap" / "probe.png");
  fs::remove_all(root);
  return status;
}

// Whether the guard came while the program went on looking for keys but left one in its
// buffer: the runner presses a key only into an empty buffer, so no key after it, Esc and
// Backspace included, ever came (a scan that passes the arrows by in the manual energy mode
// leaves them there). The script of the line that did not finish is cut after each of its
// keys in turn: with the program's last key left waiting, the runner ends the run after a
// minute of polls (exit 3) before the snapshot that would follow the key. A program that
// stopped looking for keys runs into the guard again: a hang.
bool KeyLeftWaiting(const Run &run, size_t line, const Options &opt) {
  if (line >= run.lines.size()) return false;
  for (size_t count = 1; count <= run.lines[line].size(); count++) {
    bool looked = false;
    int status = Replay(run, line, count, opt, looked);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) return false;
    if (!looked) return true;
  }
  return false;
}

// The seeds given, or as many as it takes the program to take the keys asked for.
bool MoreSeeds(const Options &opt, size_t next, long driven, size_t running) {
  if (!opt.keys) return next < opt.seeds.size();
  return driven + static_cast<long>(running) * opt.perSeed < opt.keys;
}
} // namespace

int main(int argc, char **argv) {
  Options opt;
  if (!ParseOptions(argc, argv, opt)) {
    std::cerr << "usage: monkey [--log] [--keys TOTAL] [--per-seed N] [--first-seed S | --seeds "
                 "1-8,20] [-j JOBS] [--wall-seconds S]\n";
    return 2;
  }
  fs::path tmpl = PrepareTemplate(opt.wallSeconds);
  auto start = std::chrono::steady_clock::now();
  std::map<pid_t, Run> running;
  std::set<pid_t> hung;
  size_t next = 0;
  long driven = 0, starts = 0;
  std::vector<long> findings, waiting;
  while (MoreSeeds(opt, next, driven, running.size()) || !running.empty()) {
    while (MoreSeeds(opt, next, driven, running.size()) &&
           static_cast<int>(running.size()) < opt.jobs) {
      Launch(opt.keys ? opt.firstSeed + static_cast<long>(next) : opt.seeds[next], opt, tmpl,
             running);
      next++;
      starts++;
    }
    int status = 0;
    pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid <= 0) {
      KillHung(running, opt, hung);
      usleep(2000);
      continue;
    }
    Run run = running[pid];
    running.erase(pid);
    std::string why = Judge(run, status, hung.count(pid) > 0);
    size_t taken = LinesTaken(run);
    driven += KeysIn(run, run.from, taken);
    if (why == kGuard && KeyLeftWaiting(run, taken, opt)) {
      waiting.push_back(run.seed);
      why.clear();
    }
    if (why.empty() && taken < run.lines.size()) {
      // A random QUIT, or a key left waiting: the program starts again on the files and
      // settings it left, after the line that held it.
      run.from = taken + 1;
      Start(run, opt);
      running[run.pid] = run;
      starts++;
      continue;
    }
    if (why.empty()) {
      fs::remove_all(run.root);
      continue;
    }
    findings.push_back(run.seed);
    std::cout << "FINDING seed " << run.seed << ": " << why << "kept in " << run.root.string()
              << "; again with the log: monkey --log --seeds " << run.seed << " --per-seed "
              << opt.perSeed << "\n";
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove_all(tmpl);
  std::cout << next << " seeds, " << driven << " random keys taken (" << starts
            << " starts of the program) in " << seconds
            << " s: " << static_cast<long>(driven / seconds) << " keys per second; "
            << findings.size() << " finding(s)";
  for (size_t k = 0; k < findings.size(); k++)
    std::cout << (k == 0 ? ", seeds " : ", ") << findings[k];
  std::cout << "\n";
  if (!waiting.empty()) {
    std::cout << waiting.size()
              << " start(s) ran into the time guard looking for keys with one left waiting "
                 "in the buffer, which holds the script back (not findings): seeds";
    for (long seed : waiting) std::cout << " " << seed;
    std::cout << "\n";
  }
  return findings.empty() ? 0 : 1;
}
