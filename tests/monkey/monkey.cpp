// The monkey: runs the real program headless on the virtual clock with seeded random keys,
// over the simulated board and the demonstration mode, with and without a settings file,
// each run in a scratch directory of its own. A run must end without a crash, a sanitizer
// report, the time guard or a file written outside its scratch directories, and the keys
// that close three dialogs and walk the menu bar must still reach QUIT (exit code 0).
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
  long keys = 0; // total keys; seeds follow one another until they are typed
  long perSeed = 500;
  long firstSeed = 1;
  std::vector<long> seeds;
  int jobs = 6;
  int wallSeconds = 300; // a child that runs longer than this is hung
};

struct Run {
  long seed = 0;
  fs::path root;
  pid_t pid = 0;
  std::chrono::steady_clock::time_point started;
};

// Names that a run's root holds; anything else there was written outside the scratch dirs.
const std::set<std::string> kRootEntries = {"work",     "settings",   "home",    "tmp",    "snap",
                                            "keys.txt", "stderr.txt", "log.txt", "lpt.prn"};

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
      {18, "Enter"},   {12, "Esc"},      {8, "Up"},    {8, "Down"}, {8, "Left"},  {8, "Right"},
      {10, "digit"},   {10, "letter"},   {2, "Space"}, {2, "Bksp"}, {2, "Tab"},   {1, "Home"},
      {1, "End"},      {1, "PgUp"},      {1, "PgDn"},  {1, "Ins"},  {1, "Del"},   {2, "F"},
      {1, "CtrlLeft"}, {1, "CtrlRight"}, {1, "AltEq"}, {1, "text"}, {1, "punct"}, {1, "wait"}};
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
  if (kind == "wait")
    return "wait " + std::to_string(std::uniform_int_distribution<int>(1, 5000)(rng));
  if (kind == "text") {
    std::string text = "\"";
    int n = std::uniform_int_distribution<int>(1, 12)(rng);
    for (int i = 0; i < n; i++) text += from("abcdefghijklmnopqrstuvwxyz0123456789.");
    return text + "\"";
  }
  return kind;
}

// Three Esc close the dialogs; each round then takes the item left of the lit one, on the
// scan panel as on the bar: the panel's "Up menu" sits left of Start, and the bar's
// items all come back to the bar, so QUIT comes up whichever items were lit.
std::string QuitKeys() {
  std::string keys = "Esc Esc Esc\n";
  for (int i = 0; i < 16; i++) keys += "Left Enter Esc Esc Esc\n";
  return keys;
}

std::string RandomScript(long seed, long count) {
  std::mt19937_64 rng(static_cast<uint64_t>(seed));
  std::string keys;
  for (long i = 0; i < count; i++) keys += RandomToken(rng) + (i % 16 == 15 ? "\n" : " ");
  return keys + "\n" + QuitKeys();
}

// Starts the program on a script in root's scratch directories; the child's pid.
pid_t StartProgram(const fs::path &root, bool board, const std::string &keys, long guard) {
  std::vector<std::string> args = {IONVISTA_BINARY,  "--headless",
                                   "--keys",         (root / "keys.txt").string(),
                                   "--clock",        "virtual",
                                   "--start",        "2026-12-30 10:00:00",
                                   "--max-seconds",  std::to_string(guard),
                                   "--settings-dir", (root / "settings").string(),
                                   "--snap-dir",     (root / "snap").string(),
                                   "--printer",      (root / "lpt.prn").string(),
                                   "--log",          (root / "log.txt").string(),
                                   "--port",         board ? "sim" : "none"};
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

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// A working directory with the shipped mass table and .dat files the program saved itself
// from a short measurement; and the settings file that run left.
fs::path PrepareTemplate() {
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
    int status = WaitFor(StartProgram(root, false, keys, 1000000000));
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
    why += "time guard while not waiting for a key; ";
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
  for (int i = 1; i + 1 < argc; i += 2) {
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
  if (argc % 2 == 0 || opt.perSeed < 1 || opt.jobs < 1 || opt.wallSeconds < 1) return false;
  if (opt.seeds.empty()) {
    long total = opt.keys > 0 ? opt.keys : opt.perSeed * 8;
    for (long s = 0; s * opt.perSeed < total; s++) opt.seeds.push_back(opt.firstSeed + s);
  }
  return true;
}

void Launch(long seed, const Options &opt, const fs::path &tmpl, std::map<pid_t, Run> &running) {
  Run run;
  run.seed = seed;
  run.root = MakeRoot("monkey-" + std::to_string(seed));
  CopyTree(tmpl / "work", run.root / "work");
  // Seeds alternate the board and, two by two, the settings file.
  if (seed % 4 >= 2) CopyTree(tmpl / "settings", run.root / "settings");
  run.pid = StartProgram(run.root, seed % 2 == 1, RandomScript(seed, opt.perSeed), 36000);
  run.started = std::chrono::steady_clock::now();
  running[run.pid] = run;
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
} // namespace

int main(int argc, char **argv) {
  Options opt;
  if (!ParseOptions(argc, argv, opt)) {
    std::cerr << "usage: monkey [--keys TOTAL] [--per-seed N] [--first-seed S | --seeds 1-8,20] "
                 "[-j JOBS] [--wall-seconds S]\n";
    return 2;
  }
  fs::path tmpl = PrepareTemplate();
  auto start = std::chrono::steady_clock::now();
  std::map<pid_t, Run> running;
  std::set<pid_t> hung;
  size_t next = 0;
  int findings = 0;
  while (next < opt.seeds.size() || !running.empty()) {
    while (next < opt.seeds.size() && static_cast<int>(running.size()) < opt.jobs)
      Launch(opt.seeds[next++], opt, tmpl, running);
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
    if (why.empty()) {
      fs::remove_all(run.root);
      continue;
    }
    findings++;
    std::cout << "FINDING seed " << run.seed << ": " << why << "kept in " << run.root.string()
              << "\n";
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long keys = static_cast<long>(opt.seeds.size()) * opt.perSeed;
  fs::remove_all(tmpl);
  std::cout << opt.seeds.size() << " seeds, " << keys << " random keys in " << seconds
            << " s: " << static_cast<long>(keys / seconds) << " keys per second; " << findings
            << " finding(s)\n";
  return findings == 0 ? 0 : 1;
}
