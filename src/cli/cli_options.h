#pragma once
// The command line of wendax-cli, parsed with getopt_long(3):
//
//   wendax-cli [OPTIONS] [--] SEARCHTEXT [FILE|DIR]...
//
// Options may stand anywhere before "--"; each FILE becomes a file row, each
// DIR a path row with the --mask and --levels given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wendax {

// When to highlight the score and the file name with terminal colours.
enum class ColorChoice { kAuto, kAlways, kNever };

struct CliOptions {
  // Settings; unset ones come from --profile or the built-in defaults.
  std::optional<float> fThreshold;
  std::optional<std::string> strMask;
  std::optional<std::uint32_t> nLevels;
  bool bAllTypes = false;
  bool bOemConvert = false;
  bool bFollowLinks = false;  // -L: walk symbolic links to directories too
  std::optional<std::string> strSearch;  // from -e or the first operand
  std::optional<std::string> strProfile;
  std::optional<int> nJobs;  // -j: threads that read and score files

  bool bListFiles = false;  // --files
  bool bNullSeparated = false;  // -0: --files ends each name with NUL
  ColorChoice color = ColorChoice::kAuto;
  bool bPrecise = false;
  bool bJson = false;
  bool bHelp = false;
  bool bVersion = false;

  std::vector<std::string> operands;  // FILE|DIR names, in order
};

struct CliParseResult {
  CliOptions options;
  bool bUsageError = false;  // the command line cannot be used
  std::string strError;      // what is wrong, unless getopt_long said it already
};

CliParseResult ParseCommandLine(int argc, char** argv);

// The text of --help.
std::string HelpText();

// Parses a threshold: a decimal number with optional sign, fraction and
// exponent, nothing else.
std::optional<float> ParseThreshold(const std::string& text);

// Parses a number of jobs: a decimal integer from 1 to kMaxJobs.
inline constexpr int kMaxJobs = 1024;
std::optional<int> ParseJobs(const std::string& text);

// Parses levels: an unsigned decimal integer that fits 32 bits.
std::optional<std::uint32_t> ParseLevels(const std::string& text);

}  // namespace wendax
