// Writing and reading back generated settings and search lists gives the same
// values, and writing what was read gives the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "default_file_test_support.h"
#include "searchlist/default_file.h"

namespace wendax {
namespace {

// Generates settings and rows that the format can carry unchanged. Texts are
// random bytes except LF (it would split the text into two lines), NUL (a
// text ends at it) and 0x1A (it ends the file's text). CR is allowed: the
// reader drops only the one CR of each CR LF line end, so a CR inside or at
// the end of a text comes back. Thresholds are whole hundredths that a float
// holds exactly (multiples of a quarter percent); other hundredths such as
// 0.29 are a little below their value as floats and lose one hundredth when
// cut toward zero, as the format's writer does. The settings' Levels stay at
// 0 to 99 because larger values read back as 99; path rows get non-empty
// masks because an empty mask reads back as a file row; row texts are
// non-empty and differ because empty and repeated texts are skipped, and
// some are case twins of the row before, which are two rows.
class CDefaultFileGenerator {
 public:
  explicit CDefaultFileGenerator(std::uint32_t nSeed) : m_random(nSeed) {}

  DefaultFileContents Next() {
    DefaultFileContents contents;
    DefaultFileSettings& settings = contents.settings;
    settings.strSearch = Text(0, Coin(10) ? 400 : 40);
    settings.fThreshold = static_cast<float>(Between(-40000, 40000)) * 0.25f;
    settings.bCheckType = Coin(2);
    settings.bOemConvert = Coin(2);
    settings.bStaticFiles = Coin(2);
    settings.strMask = Text(0, 12);
    settings.nLevels = static_cast<std::uint32_t>(Between(0, 99));

    std::unordered_set<std::string> takenTexts;
    const int nRows = Between(0, 12);
    while (contents.list.Count() < nRows) {
      std::string strText = Text(1, Coin(10) ? 300 : 30);
      if (contents.list.Count() > 0 && Coin(4)) strText = FlipAsciiCase(contents.list.Rows().back().strText);
      if (!takenTexts.insert(strText).second) continue;
      SearchListRow row;
      row.strText = std::move(strText);
      if (Coin(2)) {
        PathEntry entry;
        entry.strMask = Text(1, 12);
        entry.nLevels = static_cast<std::uint32_t>(m_random());
        row.pathEntry = std::move(entry);
      }
      EXPECT_TRUE(contents.list.AddStored(std::move(row))) << "the generator made a repeat";
    }
    return contents;
  }

 private:
  int Between(int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(m_random); }

  // True once in `nOdds` times.
  bool Coin(int nOdds) { return Between(1, nOdds) == 1; }

  char Byte() {
    for (;;) {
      // Half of the bytes are ASCII letters, so texts differing only in case
      // and mixed-case masks turn up; the rest are any byte allowed.
      const char c =
          Coin(2) ? static_cast<char>((Coin(2) ? 'a' : 'A') + Between(0, 25)) : static_cast<char>(Between(0, 255));
      if (c != '\n' && c != '\0' && c != '\x1A') return c;
    }
  }

  std::string Text(int nMinLength, int nMaxLength) {
    std::string strText(static_cast<std::size_t>(Between(nMinLength, nMaxLength)), ' ');
    for (char& c : strText) c = Byte();
    return strText;
  }

  static std::string FlipAsciiCase(std::string strText) {
    for (char& c : strText) {
      if (c >= 'A' && c <= 'Z') {
        c = static_cast<char>(c - 'A' + 'a');
      } else if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
      }
    }
    return strText;
  }

  std::mt19937 m_random;
};

TEST(DefaultFileRoundTrip, GeneratedContentsComeBackUnchanged) {
  CDefaultFileGenerator generator(20240521u);
  for (int nRound = 0; nRound < 500; ++nRound) {
    SCOPED_TRACE("round " + std::to_string(nRound));
    const DefaultFileContents written = generator.Next();
    const std::string strBytes = FormatDefaultFile(written.settings, written.list.Rows()).value();

    const std::optional<DefaultFileContents> read = ParseDefaultFile(strBytes);
    ASSERT_TRUE(read.has_value());
    fixtures::ExpectSameContents(*read, written);
    EXPECT_EQ(FormatDefaultFile(read->settings, read->list.Rows()), strBytes);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
}  // namespace wendax
