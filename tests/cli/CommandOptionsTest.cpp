// The table of a command's options, and the program's command line: what
// the table reads, what it refuses, and the help and usage it writes.
#include "cli/CommandOptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "SeparatorScope.h"
#include "cli/CommandLine.h"

namespace tracelon {
namespace {

// What a small command took from its arguments.
struct Taken {
  std::optional<std::string> name;
  bool loud = false;
  std::string file;
  std::vector<std::string> operands;
};

// The handlers write into `taken` by reference, so it must outlive the table. Required() applies
// to the option added just before it, --out, which is why the usage shows --out without brackets.
// Operands are registered only on request; without them a stray word is refused as an unknown
// argument.
CommandOptions Table(Taken& taken, bool operands) {
  CommandOptions table("tracelon try", "Tries the table.\n");
  table
      .Value("--name", TextValue, "A name.",
             [&taken](const std::string& value) {
               // The text of the exception becomes the reason of the refusal, printed after
               // "tracelon try: " and followed by the usage, with status 2.
               if (value == "bad") throw std::invalid_argument("--name is never 'bad'");
               taken.name = value;
             })
      .Switch("--loud", "Says it loudly.", [&taken] { taken.loud = true; })
      .Value("--out", FileValue, "Where it goes.",
             [&taken](const std::string& value) { taken.file = value; })
      .Required();
  if (operands) {
    table.Operands("WORD [WORD ...]",
                   [&taken](std::vector<std::string> words) { taken.operands = std::move(words); });
  }
  return table;
}

// What one reading came to. An empty status means that the options were taken and the command may
// go on; 0 means that help was printed, 2 that the arguments were refused.
struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome Read(Taken& taken, const std::vector<std::string>& args, bool operands = false) {
  std::ostringstream out;
  std::ostringstream err;
  const std::optional<int> status = Table(taken, operands).Read(args, out, err);
  return {status, out.str(), err.str()};
}

// Fits only the table without operands; the options stand in the order in which Table() adds them.
const std::string TryUsage = "usage: tracelon try [--name TEXT] [--loud] --out FILE\n";

TEST(CommandOptionsTest, TakesOptionsInAnyOrderTheLastOfTwiceCounting) {
  Taken taken;
  // The first --name takes -x, the bare --loud sets the switch, and the second --name takes the
  // last --loud as its text. So the name ends as "--loud", while `loud` is true only through the
  // fifth argument.
  const Outcome outcome =
      Read(taken, {"--out", "a.png", "--name", "-x", "--loud", "--name", "--loud"});
  EXPECT_EQ(outcome.status, std::nullopt);
  EXPECT_EQ(outcome.out + outcome.err, "");
  EXPECT_EQ(taken.name, "--loud") << "a value is taken as it is";
  EXPECT_TRUE(taken.loud);
  EXPECT_EQ(taken.file, "a.png");
}

TEST(CommandOptionsTest, RefusesWithItsReasonAndTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // Reading stops at the first fault, so --bogus is refused before the --help behind it is
  // reached. A required option is missed only after the arguments have been read: --loud alone is
  // accepted, then --out FILE is found missing. The words for an absent value follow its kind, "a
  // file name" for FileValue and "a text" for TextValue.
  const Case cases[] = {
      {{"--out", "a", "--bogus"}, "unknown argument '--bogus'"},
      {{"--out", "a", "word"}, "unknown argument 'word'"},
      {{"--out"}, "--out needs a file name"},
      {{"--out", "a", "--name"}, "--name needs a text"},
      {{"--out", "a", "--name", "bad"}, "--name is never 'bad'"},
      {{"--loud"}, "--out FILE is missing"},
      {{}, "--out FILE is missing"},
      {{"--bogus", "--help"}, "unknown argument '--bogus'"},
  };
  for (const Case& c : cases) {
    Taken taken;
    const Outcome outcome = Read(taken, c.args);
    EXPECT_EQ(outcome.status, 2) << c.reason;
    EXPECT_EQ(outcome.out, "") << c.reason;
    EXPECT_EQ(outcome.err, "tracelon try: " + c.reason + "\n" + TryUsage);
  }
}

TEST(CommandOptionsTest, OperandsAreEverythingFromTheFirstArgumentThatIsNoOption) {
  Taken taken;
  // -x is no option of this table, so it begins the operands instead of being refused. The --loud
  // and --help after it are then plain words: the switch stays off and no help is printed.
  const Outcome outcome = Read(taken, {"--out", "a", "-x", "--loud", "--help"}, true);
  EXPECT_EQ(outcome.status, std::nullopt) << outcome.err;
  EXPECT_EQ(taken.operands, (std::vector<std::string>{"-x", "--loud", "--help"}));
  EXPECT_FALSE(taken.loud);
}

// -h or --help among the options prints the help on standard output and
// nothing else; what comes after it is neither taken nor refused.
TEST(CommandOptionsTest, HelpGoesToStandardOutputAndEndsTheReading) {
  // None of these gives --out a value, yet help wins over the missing required option. A trailing
  // --name or --out without its value is not refused either, since it stands behind the help
  // option.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"-h"},
                                               {"--loud", "-h", "--name"},
                                               {"--help", "--bogus"},
                                               {"--name", "x", "--help", "--out"}}) {
    Taken taken;
    const Outcome outcome = Read(taken, args);
    EXPECT_EQ(outcome.status, 0) << args.size();
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, TryUsage +
                               "\nTries the table.\n\nOptions:\n"
                               "  --name TEXT         A name.\n"
                               "  --loud              Says it loudly.\n"
                               "  --out FILE          Where it goes.\n"
                               "  -h, --help          Prints this help and ends.\n");
    EXPECT_EQ(taken.file, "");
  }
}

TEST(CommandOptionsTest, LongUsageAndHelpBreakBetweenBracketsAndWords) {
  CommandOptions table("tracelon long", "");
  for (const char* name : {"--first-option", "--second-option", "--third-option", "--fourth-option",
                           "--fifth-option"}) {
    table.Value(name, TextValue,
                "A help that runs on for longer than one line of the help can hold, so "
                "that it is broken between its words.",
                [](const std::string&) {});
  }
  // The last argument replaces the text that the usage would show for the switch. Its inner
  // brackets contain spaces, at which the line must not be broken.
  table.Switch(
      "--grouped", "", [] {}, "[--grouped [--fourth-option TEXT]]");
  // Continuation lines are indented by 21 columns, the length of "usage: tracelon long ". The
  // first line ends at column 65, and a third option would take it to 87; the last line, with the
  // whole nested group, reaches 77.
  EXPECT_EQ(UsageLines("usage: ", table.Usage()),
            "usage: tracelon long [--first-option TEXT] [--second-option TEXT]\n"
            "                     [--third-option TEXT] [--fourth-option TEXT]\n"
            "                     [--fifth-option TEXT] [--grouped [--fourth-option TEXT]]\n");
  const std::string help = table.Help();
  // Help texts start after 22 columns. "  --first-option TEXT" already fills 21 of them, so its
  // text begins on a line of its own.
  EXPECT_NE(
      help.find("  --first-option TEXT\n"
                "                      A help that runs on for longer than one line of the help\n"
                "                      can hold, so that it is broken between its words.\n"),
      std::string::npos)
      << help;
}

// The program's help and every command's: on standard output, status 0,
// every line within 79 columns (a character of Cyrillic counting one), every
// option of a command's usage described in its help.
TEST(CommandLineTest, HelpOfTheProgramAndOfEveryCommand) {
  const SeparatorScope comma(',');
  // A value option would take --help as its value, so the last case also relies on --steps being a
  // switch.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               {"-h"},
                                               {"eval", "--help"},
                                               {"eval", "-h"},
                                               {"plot", "--help"},
                                               {"plot", "--f1", "x", "-h"},
                                               {"roots", "--help"},
                                               {"roots", "--steps", "--help", "--chart"}}) {
    const std::string shown = args[0] + " " + args.back();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(args, out, err), 0) << shown;
    EXPECT_EQ(err.str(), "") << shown;
    const std::string help = out.str();
    const std::string command = args[0][0] == '-' ? "tracelon" : "tracelon " + args[0];
    EXPECT_EQ(help.rfind("usage: " + command, 0), 0u) << help;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      std::size_t width = 0;
      // In UTF-8 the bytes after a character's first have the form 10xxxxxx and are not counted. A
      // Cyrillic letter such as D0 AF adds one: D0 & C0 is C0, but AF & C0 is 80.
      for (char c : line) width += (c & 0xC0) != 0x80 ? 1 : 0;
      EXPECT_LE(width, 79u) << shown << ": " << line;
    }
    if (command == "tracelon") continue;
    const std::string usage = help.substr(0, help.find("\n\n"));
    // The heading must be there: without it find() returns npos and substr() throws
    // std::out_of_range, which fails the test.
    const std::string options = help.substr(help.find("\nOptions:\n"));
    const std::regex name("--[a-z0-9-]+");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), name);
         it != std::sregex_iterator(); ++it) {
      // The line break and indent tie the name to the start of an option's row, and the space
      // after it keeps a longer name from matching: a row for --f10 would not do for --f1.
      EXPECT_NE(options.find("\n  " + it->str() + " "), std::string::npos)
          << shown << ": " << it->str();
    }
  }
}

TEST(CommandLineTest, VersionAndUnknownCommands) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCommandLine({"--version"}, out, err), 0);
  EXPECT_EQ(out.str(), std::string("tracelon ") + PROJECT_VERSION + "\n");
  EXPECT_EQ(err.str(), "");
  // A leading dash does not change the wording, and case matters: "Roots" is not the command
  // "roots". The --help that follows does not rescue an unknown command.
  for (const std::string unknown : {"--usage", "bogus", "-v", "Roots"}) {
    std::ostringstream none;
    std::ostringstream refusal;
    EXPECT_EQ(RunCommandLine({unknown, "--help"}, none, refusal), 2) << unknown;
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(
        refusal.str().rfind("tracelon: unknown command '" + unknown + "'\nusage: tracelon\n", 0),
        0u)
        << refusal.str();
  }
}

}  // namespace
}  // namespace tracelon
