/*
 * Runs readCommandLine over small option tables and records what it hands to its callbacks: one
 * for plain options, one for operands and one for options with a value. An option arrives as its
 * index in the table, not by its name. A callback returns an empty string to go on or a text to
 * stop, and readCommandLine returns that text just as it returns a usage error of its own. The
 * last test covers the lines shown to the user for such an error.
 */
#include "platform/core/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace morvantic {
namespace {

// Options with letters and without, two that share a beginning, and one whose name is the
// beginning of another's.
constexpr std::array<CommandOption, 5> kOptions = {{
    {'r', "recursive"},
    {'a', "archives"},
    {'\0', "help"},
    {'\0', "hold"},
    {'x', "ex"},
}};

// What the readers were handed, in order: "-" and the option's place, or the operand.
struct Read {
  std::vector<std::string> handed;
  // Empty when the whole command line was read.
  std::string error;
};

// The callbacks fill the result while the reading is still going on, so whatever was handed over
// before an error is kept beside it. The callback for values is left out, as no option in kOptions
// takes one.
Read readAll(const std::vector<std::string>& arguments) {
  Read read;
  read.error = readCommandLine(arguments, kOptions,
                               {[&read](std::size_t option) {
                                  // An option is recorded by its number, so "-r" taken as an
                                  // option gives "-0", while the same text after "--" is an
                                  // operand and stays "-r".
                                  read.handed.push_back("-" + std::to_string(option));
                                  return std::string();
                                },
                                [&read](const std::string& operand) {
                                  read.handed.push_back(operand);
                                  return std::string();
                                }});
  return read;
}

TEST(ReadCommandLine, HandsOptionsAndOperandsOverInTheirOrder) {
  using Handed = std::vector<std::string>;
  // A shortened name counts when it begins just one option's name: "--he" can only be "help",
  // place 2, and "--ho" only "hold", place 3. The first "--" ends the options and is not handed
  // over; a second one is an ordinary operand.
  const struct {
    std::vector<std::string> arguments;
    Handed handed;
  } cases[] = {
      {{}, {}},
      {{"a", "-r", "b"}, {"a", "-0", "b"}},
      {{"-ra"}, {"-0", "-1"}},  // letters joined
      {{"-ar", "-r"}, {"-1", "-0", "-0"}},
      {{"--recursive", "--arch"}, {"-0", "-1"}},  // a long option shortened
      {{"--he", "--ho"}, {"-2", "-3"}},
      {{"--e"}, {"-4"}},
      {{"--ex"}, {"-4"}},  // a full name wins over a longer name it begins
      {{"--", "-r", "--help", "--"}, {"-r", "--help", "--"}},
      {{"-", "-x"}, {"-", "-4"}},  // "-" alone is an operand
      {{""}, {""}},
  };
  for (const auto& c : cases) {
    const Read read = readAll(c.arguments);
    EXPECT_EQ(read.error, "") << testing::PrintToString(c.arguments);
    EXPECT_EQ(read.handed, c.handed) << testing::PrintToString(c.arguments);
  }
}

TEST(ReadCommandLine, StopsAtTheFirstUsageErrorAndNamesIt) {
  // "--h" begins both "help" and "hold", so neither is chosen. The complaint that an option takes
  // no value needs its full name before the equals sign.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
    std::size_t handed;  // how many arguments were handed over before the error
  } cases[] = {
      {{"-q"}, "unknown option '-q'", 0},
      {{"-rq", "a"}, "unknown option '-q'", 1},  // the letters before it are taken
      {{"a", "--all"}, "unknown option '--all'", 1},
      {{"--h"}, "option '--h' is ambiguous", 0},
      {{"--help=yes"}, "option '--help' takes no value", 0},
      {{"--recursive="}, "option '--recursive' takes no value", 0},
      {{"--rec=1"}, "unknown option '--rec=1'", 0},  // a value after a shortened name
      {{"--=x"}, "unknown option '--=x'", 0},
      {{"-r", "---"}, "unknown option '---'", 1},
      {{"--help", "--unknown", "--also"}, "unknown option '--unknown'", 1},
  };
  for (const auto& c : cases) {
    const Read read = readAll(c.arguments);
    EXPECT_EQ(read.error, c.error) << testing::PrintToString(c.arguments);
    // For "-rq" and "a" the count is 1: the "r" was handed over, the "q" stopped the reading, and
    // "a" was never reached.
    EXPECT_EQ(read.handed.size(), c.handed) << testing::PrintToString(c.arguments);
  }
}

TEST(ReadCommandLine, AReaderRefusalEndsTheReadingWithItsText) {
  std::vector<std::string> operands;
  // There is no callback for options here, and the "-r" between the operands is passed over
  // without an error.
  const std::string error =
      readCommandLine({"A", "-r", "B", "C"}, kOptions,
                      {nullptr, [&operands](const std::string& operand) {
                         // The operand is recorded before it is judged, so the refused "B" is in
                         // the list too: "A" makes the size 1 and passes, "B" makes it 2 and is
                         // refused.
                         operands.push_back(operand);
                         return operands.size() > 1 ? std::string("only one") : std::string();
                       }});
  EXPECT_EQ(error, "only one");
  // "C" is missing because nothing is handed over after a refusal.
  EXPECT_EQ(operands, (std::vector<std::string>{"A", "B"}));
}

TEST(ReadCommandLine, HandsAnOptionItsValueAfterAnEqualsSignOrAsTheNextArgument) {
  // The third field marks an option that needs a value; "quiet" leaves it out and takes none.
  constexpr std::array<CommandOption, 2> kValued = {{{'\0', "width", true}, {'q', "quiet"}}};
  // An empty value is still a value: "--width=" hands over "0=", while "--width" as the last
  // argument is an error.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> handed;  // "place=value" for a value, the operands as they are
    const char* error;
  } cases[] = {
      {{"--width=80", "A"}, {"0=80", "A"}, ""},
      {{"--width", "80", "-q"}, {"0=80", "-1"}, ""},
      {{"--wid", "-q"}, {"0=-q"}, ""},  // the next argument, whatever it looks like
      {{"--width="}, {"0="}, ""},
      {{"--wid=80"}, {}, "unknown option '--wid=80'"},
      {{"-q", "--width"}, {"-1"}, "option '--width' needs a value"},
      {{"--quiet=1"}, {}, "option '--quiet' takes no value"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> handed;
    const std::string error =
        readCommandLine(c.arguments, kValued,
                        {[&](std::size_t option) {
                           handed.push_back("-" + std::to_string(option));
                           return std::string();
                         },
                         [&](const std::string& operand) {
                           handed.push_back(operand);
                           return std::string();
                         },
                         [&](std::size_t option, const std::string& value) {
                           // An option with a value comes here instead of to the first callback,
                           // so "--width=80" leaves "0=80" and no "-0".
                           handed.push_back(std::to_string(option) + "=" + value);
                           return std::string();
                         }});
    EXPECT_EQ(error, c.error) << testing::PrintToString(c.arguments);
    EXPECT_EQ(handed, c.handed) << testing::PrintToString(c.arguments);
  }
}

TEST(ReadCommandLine, TheUsageErrorLinesEscapeWhatTheUserTyped) {
  // The ESC byte, 0x1b, comes out as a backslash and its octal digits 033, so a terminal shows the
  // typed sequence instead of acting on it.
  EXPECT_EQ(usageErrorLines("prog", "unknown option '--\x1b[31mX'"),
            "prog: unknown option '--\\033[31mX'\nTry 'prog --help' for more information.\n");
}

}  // namespace
}  // namespace morvantic
