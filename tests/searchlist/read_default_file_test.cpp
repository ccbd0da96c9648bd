// Reading the default file from disk: a missing file, things that are no
// regular file (a directory, a FIFO, a device), a refused header, a real
// file, a file whose one line is 10 MB long, and one beyond the limit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "default_file_test_support.h"
#include "searchlist/default_file.h"

namespace wendax {
namespace {

using fixtures::ExampleSettings;
using fixtures::FileRow;
using fixtures::PathRow;

class ReadDefaultFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "wendax-dflt-XXXXXX").string();
    ASSERT_NE(::mkdtemp(strTemplate.data()), nullptr) << "errno " << errno;
    m_strDir = strTemplate;
  }

  void TearDown() override {
    if (!m_strDir.empty()) std::filesystem::remove_all(m_strDir);
  }

  std::string PathOf(const char* szName) const { return m_strDir + "/" + szName; }

  std::string WriteFile(const char* szName, const std::string& strBytes) const {
    const std::string strPath = PathOf(szName);
    std::ofstream file(strPath, std::ios::binary);
    file.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    file.close();
    EXPECT_TRUE(file.good()) << strPath;
    return strPath;
  }

  std::string m_strDir;
};

TEST_F(ReadDefaultFileTest, MissingFileCannotBeOpened) {
  const DefaultFileLoad load = ReadDefaultFile(PathOf(kDefaultFileName));
  EXPECT_EQ(load.status, DefaultFileStatus::kCannotOpen);
  EXPECT_EQ(load.nErrno, ENOENT);
}

TEST_F(ReadDefaultFileTest, WhatIsNoRegularFileIsNotRead) {
  // A FIFO without a writer would block the reader for good, /dev/zero
  // would never end.
  ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", PathOf("zero").c_str()), 0);
  for (const std::string& strPath : {m_strDir, PathOf("fifo"), PathOf("zero")}) {
    const DefaultFileLoad load = ReadDefaultFile(strPath);
    EXPECT_EQ(load.status, DefaultFileStatus::kNotAFile) << strPath;
    EXPECT_EQ(DefaultFileLoadProblem(load), "not a regular file") << strPath;
  }
}

TEST_F(ReadDefaultFileTest, TextBeyondTheLimitIsRefusedAsTooLarge) {
  // The header, then a hole of 1.5 GB of NUL bytes the file system does not
  // store: the reader stops at the limit instead of holding it all.
  const std::string strPath = WriteFile(kDefaultFileName, "Wendax 0.21 Defaultfile\r\nfuzzy\r\n");
  ASSERT_EQ(::truncate(strPath.c_str(), 1536LL << 20), 0);
  const DefaultFileLoad load = ReadDefaultFile(strPath);
  EXPECT_EQ(load.status, DefaultFileStatus::kTooLarge);
  EXPECT_EQ(DefaultFileLoadProblem(load), "larger than the 64 MiB a default file may have");

  // The text ends at a 0x1A: what follows does not count.
  const std::string strEnded = WriteFile("ended.txt", "Wendax 0.21 Defaultfile\r\nfuzzy\r\n\x1A");
  ASSERT_EQ(::truncate(strEnded.c_str(), 1536LL << 20), 0);
  const DefaultFileLoad ended = ReadDefaultFile(strEnded);
  ASSERT_EQ(ended.status, DefaultFileStatus::kLoaded);
  EXPECT_EQ(ended.contents.settings.strSearch, "fuzzy");

  // Another first line is refused as a bad header, however large.
  const std::string strOther = WriteFile("other.txt", "Wendax 0.20 Defaultfile\r\n");
  ASSERT_EQ(::truncate(strOther.c_str(), 1536LL << 20), 0);
  EXPECT_EQ(ReadDefaultFile(strOther).status, DefaultFileStatus::kBadHeader);
}

TEST_F(ReadDefaultFileTest, OtherHeaderIsRefused) {
  const DefaultFileLoad load = ReadDefaultFile(WriteFile(kDefaultFileName, "Wendax 0.20 Defaultfile\r\nfuzzy\r\n"));
  EXPECT_EQ(load.status, DefaultFileStatus::kBadHeader);
  EXPECT_EQ(load.nErrno, 0);
}

TEST_F(ReadDefaultFileTest, WrittenFileIsLoaded) {
  DefaultFileSettings settings = ExampleSettings();
  settings.fThreshold = 37.5f;
  settings.nLevels = 150;
  const std::vector<SearchListRow> rows = {FileRow("/home/u/notes.txt"), PathRow("/srv/web", "*.htm", 150)};
  const DefaultFileLoad load = ReadDefaultFile(WriteFile(kDefaultFileName, FormatDefaultFile(settings, rows).value()));
  ASSERT_EQ(load.status, DefaultFileStatus::kLoaded);
  settings.nLevels = 99;  // the settings' Levels read back limited to 99
  fixtures::ExpectSameContents(load.contents, {settings, rows});
}

TEST_F(ReadDefaultFileTest, TenMegabyteLineIsReadWhole) {
  DefaultFileSettings settings = ExampleSettings();
  settings.strSearch.assign(10u * 1024u * 1024u, 'q');
  settings.strSearch.front() = 'A';
  settings.strSearch.back() = 'Z';
  settings.strMask = "*.txt";
  settings.nLevels = 7;
  const std::vector<SearchListRow> rows = {PathRow("/srv/web", "*.htm", 2)};
  const DefaultFileLoad load = ReadDefaultFile(WriteFile(kDefaultFileName, FormatDefaultFile(settings, rows).value()));
  ASSERT_EQ(load.status, DefaultFileStatus::kLoaded);
  EXPECT_TRUE(load.contents.settings.strSearch == settings.strSearch)
      << "search text of " << load.contents.settings.strSearch.size() << " bytes";
  settings.strSearch.clear();
  DefaultFileContents contents = load.contents;
  contents.settings.strSearch.clear();
  fixtures::ExpectSameContents(contents, {settings, rows});
}

}  // namespace
}  // namespace wendax
