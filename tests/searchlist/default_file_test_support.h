#pragma once
// Helpers shared by the default-file tests: building rows and settings, and
// comparing what was read with what was expected field by field.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "searchlist/default_file.h"

namespace wendax::fixtures {

inline SearchListRow FileRow(std::string strText) {
  SearchListRow row;
  row.strText = std::move(strText);
  return row;
}

inline SearchListRow PathRow(std::string strText, std::string strMask, std::uint32_t nLevels) {
  SearchListRow row = FileRow(std::move(strText));
  PathEntry entry;
  entry.strMask = std::move(strMask);
  entry.nLevels = nLevels;
  row.pathEntry = std::move(entry);
  return row;
}

// The settings of the example file: "fuzzy search", 50, Check type on.
inline DefaultFileSettings ExampleSettings() {
  DefaultFileSettings settings;
  settings.strSearch = "fuzzy search";
  return settings;
}

// What a file that holds nothing after the header gives: empty texts, a zero
// threshold, flags off and levels 0.
inline DefaultFileSettings MissingLineSettings() {
  DefaultFileSettings settings;
  settings.strSearch.clear();
  settings.fThreshold = 0.0f;
  settings.bCheckType = false;
  settings.bOemConvert = false;
  settings.bStaticFiles = false;
  settings.strMask.clear();
  settings.nLevels = 0;
  return settings;
}

// The bytes of `lines`, each followed by CR LF.
inline std::string CrLfLines(std::initializer_list<std::string_view> lines) {
  std::string strOut;
  for (const std::string_view line : lines) {
    strOut += line;
    strOut += "\r\n";
  }
  return strOut;
}

// Names the instances of a parameterised test after their cases' szName.
struct CaseName {
  template <class TCase>
  std::string operator()(const ::testing::TestParamInfo<TCase>& paramInfo) const {
    return paramInfo.param.szName;
  }
};

inline void ExpectSameSettings(const DefaultFileSettings& actual, const DefaultFileSettings& expected) {
  EXPECT_EQ(actual.strSearch, expected.strSearch);
  EXPECT_EQ(actual.fThreshold, expected.fThreshold);
  EXPECT_EQ(actual.bCheckType, expected.bCheckType);
  EXPECT_EQ(actual.bOemConvert, expected.bOemConvert);
  EXPECT_EQ(actual.bStaticFiles, expected.bStaticFiles);
  EXPECT_EQ(actual.strMask, expected.strMask);
  EXPECT_EQ(actual.nLevels, expected.nLevels);
}

inline void ExpectSameRows(const std::vector<SearchListRow>& actual, const std::vector<SearchListRow>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(actual[i].strText, expected[i].strText);
    ASSERT_EQ(actual[i].IsPathRow(), expected[i].IsPathRow());
    if (!expected[i].IsPathRow()) continue;
    EXPECT_EQ(actual[i].pathEntry->strMask, expected[i].pathEntry->strMask);
    EXPECT_EQ(actual[i].pathEntry->nLevels, expected[i].pathEntry->nLevels);
  }
}

inline void ExpectSameContents(const DefaultFileContents& actual, const DefaultFileContents& expected) {
  ExpectSameSettings(actual.settings, expected.settings);
  ExpectSameRows(actual.list.Rows(), expected.list.Rows());
}

}  // namespace wendax::fixtures
