// Searching single files: types, preparation of lines, the hit rule and
// what reaches the sink.

#include "run/file_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "support/recording_sink.h"
#include "support/temp_dir.h"
#include "text/file_type.h"
#include "text/html_strip.h"

namespace wendax {
namespace {

using testing::CRecordingSink;
using testing::CTempDir;

struct Searched {
  int nResult = 0;
  CRecordingSink sink;
};

Searched Search(const std::string& strPattern, const std::string& strFile, const SearchOptions& options,
                int nFilesHandedOver = 0) {
  CFuzzyMatcher matcher;
  matcher.SetPattern(strPattern);
  Searched searched;
  CFileSearcher searcher(matcher, options, searched.sink);
  searched.nResult = searcher.SearchFile(strFile, nFilesHandedOver);
  return searched;
}

SearchOptions Threshold(float fThreshold, bool bCheckType = true, bool bOemConvert = false) {
  SearchOptions options;
  options.fThreshold = fThreshold;
  options.bCheckType = bCheckType;
  options.bOemConvert = bOemConvert;
  return options;
}

TEST(ClassifyFile, TypesComeFromTheWholeExtensionIgnoringCase) {
  const std::pair<std::string, int> cases[] = {
      {"notes.TXT", FILETYPE_TEXT},
      {"page.htm", FILETYPE_HTML},
      {"index.HTML", FILETYPE_HTML},
      {"a.txt.bak", FILETYPE_NONE},
      {"data.text", FILETYPE_NONE},
      {"README", FILETYPE_NONE},
      {"data.csv", FILETYPE_NONE},
      {"/home/u/dir.txt/notes", FILETYPE_NONE},
      {"/home/u/dir/a.txt", FILETYPE_TEXT},
      {"C:a.htm", FILETYPE_HTML},
      {"D:\\web\\index.html", FILETYPE_HTML},
      {".txt", FILETYPE_TEXT},
  };
  for (const auto& [strName, nType] : cases) EXPECT_EQ(ClassifyFile(strName), nType) << strName;
}

TEST(StripHtmlTags, TagsBecomeBlanksAndTheFlagCarriesAcrossLines) {
  // Lines of one file in turn: the in-tag flag carries from each to the next.
  const struct {
    const char* pszLine;
    const char* pszStripped;
    bool bInTagAfter;
  } steps[] = {
      {"<p>Hello <b>World</b></p>", " Hello  World  ", false},
      {"a > b", "a >  b", false},
      {"<a href=x.htm", "", true},
      {"", "", true},  // an empty line leaves the flag alone
      {"title=t>Link</a> text", " Link  text", false},
      {"x\ry\n", "xy", false},
  };
  bool bInTag = false;
  for (const auto& step : steps) {
    std::string line = step.pszLine;
    StripHtmlTags(line, bInTag);
    EXPECT_EQ(line, step.pszStripped) << step.pszLine;
    EXPECT_EQ(bInTag, step.bInTagAfter) << step.pszLine;
  }
}

TEST(FileSearchHits, ScoreTextAndNScoreComeFromTheFloatRoundedScore) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("words.txt", "help\nhallo\nyellow\nHello World\nxyz\n");
  const Searched searched = Search("hello", strFile, Threshold(40));
  EXPECT_EQ(searched.nResult, 1);
  ASSERT_EQ(searched.sink.hits.size(), 4u);
  const struct {
    const char* text;
    int nLine;
    const char* score;
    int nScore;
  } expected[] = {
      {"help", 1, "41.2", 4117},
      {"hallo", 2, "41.2", 4117},
      {"yellow", 3, "70.6", 7058},
      {"Hello World", 4, "100.0", 10000},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const SearchHit& hit = searched.sink.hits[i];
    EXPECT_EQ(hit.strText, expected[i].text);
    EXPECT_EQ(hit.record.nLine, expected[i].nLine);
    EXPECT_EQ(FormatScoreText(static_cast<float>(hit.dScore)), expected[i].score);
    EXPECT_EQ(hit.record.nScore, expected[i].nScore);
    EXPECT_EQ(hit.record.strFile, strFile);
  }

  const Searched longer = Search("hello world", dir.WriteFile("one.txt", "hello"), Threshold(30));
  ASSERT_EQ(longer.sink.hits.size(), 1u);
  EXPECT_EQ(FormatScoreText(static_cast<float>(longer.sink.hits[0].dScore)), "31.8");
  EXPECT_EQ(longer.sink.hits[0].record.nScore, 3181);
  EXPECT_EQ(longer.sink.hits[0].dScore, 31.818181818181817);
}

TEST(FileSearchHits, AScoreEqualToTheThresholdIsNoHit) {
  const CTempDir dir;
  // 'a,b' against 'a,' scores exactly 50.0.
  const std::string strFile = dir.WriteFile("half.txt", "a,\n");
  EXPECT_TRUE(Search("a,b", strFile, Threshold(50)).sink.hits.empty());
  EXPECT_EQ(Search("a,b", strFile, Threshold(49.9f)).sink.hits.size(), 1u);
}

TEST(FileSearchHits, NegativeThresholdListsEveryReadIncludingZeroScores) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("all.txt", "hello\n\n" + std::string(300, 'h') + "\nzzz\n");
  const Searched searched = Search("hello", strFile, Threshold(-1));
  // hello, the empty line, the 300-byte line read as 511-byte pieces (one
  // here), zzz, and the empty read after the last line feed.
  std::vector<int> lines;
  for (const SearchHit& hit : searched.sink.hits) lines.push_back(hit.record.nLine);
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(FormatScoreText(static_cast<float>(searched.sink.hits[2].dScore)), "0.0");
  EXPECT_EQ(searched.sink.hits[4].strText, "");
}

TEST(FileSearchHits, EachHitKnowsTheLineAnEditorShowsItOnAndWhereInItItBegins) {
  // Lines of every length around the 511-byte read, with LF and CR LF
  // ends: a line of n bytes is n / 511 + 1 reads, all on its line of the
  // file. A lone CR and a NUL byte send reads down the reader's slow path.
  const std::string kLines[] = {"hello",
                                std::string(1200, 'h'),
                                "",
                                std::string(511, 'e'),
                                std::string(510, 'l') + "\r",  // ended by CR LF: 510 bytes
                                std::string(1022, 'l'),
                                std::string(600, 'o') + "\rx",  // a lone CR
                                std::string(520, 'w') + '\0' + "y",
                                "world"};
  std::string strFile;
  std::vector<std::int64_t> fileLines;     // of each read, in order
  std::vector<std::uint64_t> lineOffsets;  // where each read begins in its line
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    strFile += kLines[i] + "\n";
    std::size_t nBytes = kLines[i].size();
    if (!kLines[i].empty() && kLines[i].back() == '\r') --nBytes;  // the CR of CR LF is no byte of a read
    for (std::size_t nRead = 0; nRead <= nBytes / 511; ++nRead) {
      fileLines.push_back(static_cast<std::int64_t>(i + 1));
      lineOffsets.push_back(nRead * 511);
    }
  }
  fileLines.push_back(static_cast<std::int64_t>(std::size(kLines) + 1));  // the empty read after the last line feed
  lineOffsets.push_back(0);

  const CTempDir dir;
  const struct {
    const char* pszName;
    bool bOemConvert;  // text prepared in a copy, read by read
  } kWays[] = {{"plain.txt", false}, {"page.htm", false}, {"dos.txt", true}};
  for (const auto& way : kWays) {
    const Searched searched =
        Search("hello", dir.WriteFile(way.pszName, strFile), Threshold(-1, true, way.bOemConvert));
    ASSERT_EQ(searched.sink.hits.size(), fileLines.size()) << way.pszName;
    for (std::size_t k = 0; k < fileLines.size(); ++k) {
      EXPECT_EQ(searched.sink.hits[k].record.nLine, static_cast<std::int64_t>(k + 1)) << way.pszName;
      EXPECT_EQ(searched.sink.hits[k].nFileLine, fileLines[k]) << way.pszName << ", read " << k + 1;
      EXPECT_EQ(searched.sink.hits[k].nLineOffset, lineOffsets[k]) << way.pszName << ", read " << k + 1;
    }
  }

  // Whole lines are the file's lines: each line number is its file line.
  SearchOptions whole = Threshold(-1);
  whole.bWholeLines = true;
  const Searched searched = Search("hello", dir / "plain.txt", whole);
  ASSERT_EQ(searched.sink.hits.size(), std::size(kLines));
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    EXPECT_EQ(searched.sink.hits[i].record.nLine, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(searched.sink.hits[i].nFileLine, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(searched.sink.hits[i].nLineOffset, 0u);
  }
}

TEST(FileSearchHits, OneByteSearchTextListsNoLineWhateverTheThreshold) {
  const CTempDir dir;
  const Searched searched = Search("a", dir.WriteFile("a.txt", "a\naaa\n"), Threshold(-100));
  // Only the empty last read, which is not scored at all, remains.
  ASSERT_EQ(searched.sink.hits.size(), 1u);
  EXPECT_EQ(searched.sink.hits[0].strText, "");
}

TEST(FileSearchTypes, CheckTypeDecidesWhatIsOpenedAndHowLinesArePrepared) {
  const CTempDir dir;
  const std::string strHtml = dir.WriteFile("index.HTML", "<b>hello</b>\n");
  const std::string strCsv = dir.WriteFile("data.csv", "hello\n");

  // With Check type on, HTML loses its tags and a .csv is not opened.
  const Searched html = Search("hello", strHtml, Threshold(50));
  ASSERT_EQ(html.sink.hits.size(), 1u);
  EXPECT_EQ(html.sink.hits[0].strText, " hello ");
  const Searched csv = Search("hello", strCsv, Threshold(50));
  EXPECT_EQ(csv.nResult, 0);
  EXPECT_TRUE(csv.sink.hits.empty());

  // With it off, every file is text: the tags stay and the .csv is read.
  const Searched raw = Search("hello", strHtml, Threshold(50, false));
  ASSERT_EQ(raw.sink.hits.size(), 1u);
  EXPECT_EQ(raw.sink.hits[0].strText, "<b>hello</b>");
  EXPECT_EQ(Search("hello", strCsv, Threshold(50, false)).sink.hits.size(), 1u);
}

TEST(FileSearchTypes, AFileTheTypeCheckRefusesIsNotEvenOpened) {
  const CTempDir dir;
  const Searched searched = Search("hello", dir / "missing.csv", Threshold(50));
  EXPECT_TRUE(searched.sink.unreadable.empty());
  const Searched missing = Search("hello", dir / "missing.txt", Threshold(50));
  EXPECT_EQ(missing.sink.unreadable, std::vector<std::string>{dir / "missing.txt"});
  EXPECT_EQ(missing.sink.lastErrno, ENOENT);
}

TEST(FileSearchTypes, OemConvertTurnsDosUmlautsIntoWindowsOnes) {
  const CTempDir dir;
  // 0x84 is a lower-case a umlaut in code page 850; 0xE4 in Windows-1252.
  const std::string strTxt = dir.WriteFile("dos.txt", "\x84rger\n");
  const Searched converted = Search("\xE4rger", strTxt, Threshold(99, true, true));
  ASSERT_EQ(converted.sink.hits.size(), 1u);
  EXPECT_EQ(converted.sink.hits[0].strText, "\xE4rger");
  EXPECT_TRUE(Search("\xE4rger", strTxt, Threshold(99, true, false)).sink.hits.empty());

  // HTML files are not converted while Check type is on, and are with it off.
  const std::string strHtml = dir.WriteFile("dos.htm", "\x84rger\n");
  EXPECT_TRUE(Search("\xE4rger", strHtml, Threshold(99, true, true)).sink.hits.empty());
  EXPECT_EQ(Search("\xE4rger", strHtml, Threshold(99, false, true)).sink.hits.size(), 1u);
}

TEST(FileSearchTypes, ANewHtmlFileAlwaysStartsOutsideATag) {
  const CTempDir dir;
  const std::string strOpen = dir.WriteFile("open.htm", "hello <a href=\nhello there\n");
  const std::string strNext = dir.WriteFile("next.htm", "hello again\n");
  CFuzzyMatcher matcher;
  matcher.SetPattern("hello");
  CRecordingSink sink;
  const SearchOptions options = Threshold(50);
  CFileSearcher searcher(matcher, options, sink);
  searcher.SearchFile(strOpen, 0);
  searcher.SearchFile(strNext, 1);
  // Line 2 of open.htm is inside the tag; next.htm's line is not.
  ASSERT_EQ(sink.hits.size(), 2u);
  EXPECT_EQ(sink.hits[0].record.nLine, 1);
  EXPECT_EQ(sink.hits[1].record.strFile, strNext);
}

TEST(FileSearchProgress, EachHitReportsRowsSoFarAndFilesHandedOverBeforeThisFile) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("three.txt", "hello\nhello!\nHELLO\n");
  CFuzzyMatcher matcher;
  matcher.SetPattern("hello");
  CRecordingSink sink;
  const SearchOptions options = Threshold(50);
  CFileSearcher searcher(matcher, options, sink);
  searcher.SearchFile(strFile, 3);
  EXPECT_EQ(sink.progress, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  searcher.SearchFile(strFile, 4);
  EXPECT_EQ(sink.progress.back(), "6/4");
  EXPECT_EQ(searcher.Rows(), 6);
}

}  // namespace
}  // namespace wendax
