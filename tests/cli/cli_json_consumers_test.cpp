// wendax-cli --json read back by the JSON readers people use, Python's json,
// jq and Perl's JSON::PP: names and lines with every byte value come back
// exactly, from the text where it is UTF-8 and from the base64 beside it
// where it is not.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "output/base64.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::ProgramResult;
using testing::RunProgram;

using NameAndText = std::pair<std::string, std::string>;

// Each reader prints, for each JSON line, the base64 of the name's bytes
// and of the line's bytes, with a tab between; the bytes are the "_bytes"
// field's where there is one, else the text's UTF-8.
const char kPython[] = R"(
import base64, json, sys
def exact(o, name):
    if name + "_bytes" in o:
        return base64.b64decode(o[name + "_bytes"], validate=True)
    if any(0xD800 <= ord(c) <= 0xDFFF for c in o[name]):
        sys.exit("a lone surrogate in " + name)
    return o[name].encode("utf-8")
for raw in sys.stdin.buffer:
    o = json.loads(raw.decode("utf-8"))
    print(base64.b64encode(exact(o, "file")).decode() + "\t" + base64.b64encode(exact(o, "text")).decode())
)";
const char kJq[] = R"([(.file_bytes // (.file | @base64)), (.text_bytes // (.text | @base64))] | @tsv)";
const char kPerl[] = R"(
my $o = JSON::PP->new->utf8->decode($_);
my @exact = map { exists $o->{"${_}_bytes"} ? decode_base64($o->{"${_}_bytes"}) : encode("UTF-8", $o->{$_}) } ("file", "text");
print encode_base64($exact[0], "") . "\t" . encode_base64($exact[1], "") . "\n";
)";

std::vector<NameAndText> ReadBack(const std::string& strOut) {
  std::vector<NameAndText> pairs;
  std::size_t nStart = 0;
  for (std::size_t nEnd = strOut.find('\n'); nEnd != std::string::npos; nEnd = strOut.find('\n', nStart)) {
    const std::string strLine = strOut.substr(nStart, nEnd - nStart);
    nStart = nEnd + 1;
    const std::size_t nTab = strLine.find('\t');
    const std::optional<std::string> name = DecodeBase64(strLine.substr(0, nTab));
    const std::optional<std::string> text = DecodeBase64(strLine.substr(nTab + 1));
    EXPECT_TRUE(nTab != std::string::npos && name && text) << strLine;
    if (name && text) pairs.emplace_back(*name, *text);
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

TEST(CliJsonConsumers, NamesAndLinesOfEveryByteValueComeBackExactly) {
  const CTempDir dir;
  std::vector<NameAndText> expected;
  // A file for each byte that a name can hold.
  for (int byte = 1; byte < 256; ++byte) {
    if (byte == '/') continue;
    const std::string strName = "names/n" + std::string(1, static_cast<char>(byte)) + ".txt";
    dir.WriteFile(strName, "hello world\n");
    expected.emplace_back(strName, "hello world");
  }
  // A line for each byte a line can hold (a line feed ends it, 0x1A the
  // text), and sequences valid and not valid in UTF-8.
  std::string strLines;
  const auto addLine = [&](const std::string& line) {
    strLines += line + "\n";
    expected.emplace_back("lines.txt", line);
  };
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != '\n' && byte != 0x1A) addLine("x" + std::string(1, static_cast<char>(byte)) + "y hello world");
  }
  for (const char* pszSequence : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\xC0\xAF",
                                  "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xC3\xA9\xE9\xC3"}) {
    addLine(std::string(pszSequence) + " hello world");
  }
  dir.WriteFile("lines.txt", strLines);
  std::sort(expected.begin(), expected.end());

  const ProgramResult json =
      RunProgram({WENDAX_CLI_PATH, "--json", "-t", "0", "hello world", "names", "lines.txt"}, "", dir.Path());
  ASSERT_EQ(json.nExitStatus, 0) << json.strErr;
  const struct {
    const char* pszReader;
    std::vector<std::string> command;
  } readers[] = {
      {"python", {"/usr/bin/python3", "-c", kPython}},
      {"jq", {"/usr/bin/jq", "-r", kJq}},
      {"perl", {"/usr/bin/perl", "-MJSON::PP", "-MMIME::Base64", "-MEncode", "-ne", kPerl}},
  };
  for (const auto& reader : readers) {
    const ProgramResult result = RunProgram(reader.command, json.strOut);
    EXPECT_EQ(result.nExitStatus, 0) << reader.pszReader << ": " << result.strErr;
    EXPECT_EQ(result.strErr, "") << reader.pszReader;
    EXPECT_TRUE(ReadBack(result.strOut) == expected) << reader.pszReader << " read other bytes back";
  }
}

}  // namespace
}  // namespace wendax
