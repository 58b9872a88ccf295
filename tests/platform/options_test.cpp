// The command line: the README lists exactly what --help prints, the manual page describes
// the same options, and every option the usage text names is one the parser knows.
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace {

// The indented block that follows "## Command line" in the README, without its indent.
std::string ReadmeUsage() {
  std::ifstream in(IONVISTA_TEST_DATA "/../README.md");
  std::string line, block;
  bool inSection = false, inBlock = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Command line";
    if (!inSection) continue;
    if (line.rfind("    ", 0) == 0) {
      inBlock = true;
      block += line.substr(4) + "\n";
    } else if (inBlock) {
      break;
    }
  }
  return block;
}

TEST(Options, TheReadmeListsWhatHelpPrints) {
  EXPECT_EQ(ReadmeUsage(), UsageText());
}

// The options of the usage text as they stand in its first column: "--keys FILE".
std::vector<std::string> UsageSynopses() {
  std::istringstream usage(UsageText());
  std::vector<std::string> synopses;
  for (std::string line; std::getline(usage, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    std::string synopsis = line.substr(2, 30);
    synopsis.erase(synopsis.find_last_not_of(' ') + 1);
    synopses.push_back(synopsis);
  }
  return synopses;
}

// A roff macro line's arguments run together, as man shows them ("\-" a hyphen, "\(dq" a
// double quote, font changes dropped).
std::string RoffText(const std::string &line) {
  std::string text;
  bool quoted = false;
  for (size_t k = line.find(' ') + 1; k < line.size(); k++) {
    if (line[k] == '"') {
      quoted = !quoted;
    } else if (line.compare(k, 2, "\\-") == 0) {
      text += '-';
      k++;
    } else if (line.compare(k, 4, "\\(dq") == 0) {
      text += '"';
      k += 3;
    } else if (line.compare(k, 2, "\\f") == 0) {
      k += 2;
    } else if (line[k] != ' ' || quoted) {
      text += line[k];
    }
  }
  return text;
}

// The tags of the OPTIONS section of the manual page: the line after each ".TP".
std::vector<std::string> ManualSynopses() {
  std::ifstream in(IONVISTA_TEST_DATA "/../docs/ionvista.1");
  std::vector<std::string> synopses;
  bool inSection = false, tag = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(".SH ", 0) == 0) inSection = line == ".SH OPTIONS";
    if (!inSection) continue;
    if (tag) synopses.push_back(RoffText(line));
    tag = line == ".TP";
  }
  return synopses;
}

TEST(Options, TheManualPageDescribesTheOptionsOfHelp) {
  const std::vector<std::string> usage = UsageSynopses();
  EXPECT_GE(usage.size(), 15u);
  EXPECT_EQ(ManualSynopses(), usage);
}

TEST(Options, EveryOptionOfTheUsageTextIsParsed) {
  std::istringstream usage(UsageText());
  std::string line;
  int named = 0;
  while (std::getline(usage, line)) {
    if (line.rfind("  --", 0) != 0) continue;
    std::string name = line.substr(2, line.find(' ', 2) - 2);
    if (name == "--help") continue;
    named++;
    // The value goes with the name, so that only an unknown name is refused as unknown.
    std::vector<std::string> args = {"ionvista", "--headless", "--keys", "k", name + "=1"};
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    MachineOptions opt;
    std::string error;
    ParseOptions(int(argv.size()), argv.data(), opt, error);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << name << ": " << error;
  }
  EXPECT_GE(named, 12);
}

// The fault switches take only the names the board and the file layer know.
TEST(Options, FaultSwitchesTakeTheirNamesAndRefuseOthers) {
  struct Case {
    const char *option, *value;
    int result;
    std::string fault;
    long nth;
    int err;
  } cases[] = {
      {"--sim-fault", "stuck-busy", 0, "stuck-busy", 1, 0},
      {"--sim-fault", "random-bits:7", 0, "random-bits", 7, 0},
      {"--sim-fault", "no-answer:0", 2, "", 0, 0},
      {"--sim-fault", ":3", 2, "", 0, 0},
      {"--sim-fault", "melting", 2, "", 0, 0},
      {"--file-fault", "rename:2:EIO", 0, "rename", 2, EIO},
      {"--file-fault", "fsync:1:ENOSPC", 0, "fsync", 1, ENOSPC},
      {"--file-fault", "close:1:EIO", 2, "", 0, 0},
      {"--file-fault", "write:1:EPERM", 2, "", 0, 0},
      {"--file-fault", "write:ENOSPC", 2, "", 0, 0},
  };
  for (const Case &c : cases) {
    std::vector<std::string> args = {"ionvista", c.option, c.value};
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    MachineOptions opt;
    std::string error;
    EXPECT_EQ(ParseOptions(int(argv.size()), argv.data(), opt, error), c.result)
        << c.option << " " << c.value << ": " << error;
    if (c.result != 0) {
      EXPECT_NE(error.find(c.option), std::string::npos) << error;
      continue;
    }
    const bool board = std::string(c.option) == "--sim-fault";
    EXPECT_EQ(board ? opt.simFault : opt.fileFaultOp, c.fault) << c.value;
    EXPECT_EQ(board ? opt.simFaultFrom : opt.fileFaultNth, c.nth) << c.value;
    EXPECT_EQ(opt.fileFaultErrno, c.err) << c.value;
  }
}

// The port check's device may be left out: the default one, also before another option.
TEST(Options, CheckPortTakesADeviceOrTheDefault) {
  struct Case {
    std::vector<std::string> args;
    std::string device;
  } cases[] = {
      {{"--check-port"}, "/dev/parport0"},
      {{"--check-port", "/dev/parport1"}, "/dev/parport1"},
      {{"--check-port=/dev/parport2"}, "/dev/parport2"},
      {{"--check-port", "--port", "sim"}, "/dev/parport0"},
      {{"--port", "sim"}, ""},
  };
  for (Case &c : cases) {
    std::vector<std::string> args = {"ionvista"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    MachineOptions opt;
    std::string error;
    EXPECT_EQ(ParseOptions(int(argv.size()), argv.data(), opt, error), 0) << error;
    EXPECT_EQ(opt.checkPort, c.device) << args.back();
  }
}

} // namespace
