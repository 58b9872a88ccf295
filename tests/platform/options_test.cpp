// The command line: the README lists exactly what --help prints, and every option the
// usage text names is one the parser knows.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine.h"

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

} // namespace
