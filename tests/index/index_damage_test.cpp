// An index that cannot be trusted is never used: a truncated or damaged
// catalogue, a damaged segment, an index of another version; an update
// killed before it committed leaves the index before it usable; two
// updates at once serialise; an index that cannot be written leaves the
// search to read every file. Each through wendax-cli, as a user meets it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "index_fixture.h"
#include "support/run_program.h"

extern char** environ;

namespace wendax {
namespace {

using testing::CTempDir;
using testing::ProgramResult;
using testing::RunProgram;

class IndexDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(11);
    testing::MakeRandomTree(m_tree, random, 40);
    for (int i = 0; i < 40; ++i) {
      m_tree.WriteFile("big/b" + std::to_string(i) + ".txt", testing::RandomText(random, 400));
    }
    testing::WaitUntilTrusted(m_tree);
  }

  ProgramResult Cli(std::vector<std::string> args) const {
    args.insert(args.begin(), {WENDAX_CLI_PATH, "--index-dir", m_cache.Path(), "-a"});
    args.push_back(m_tree.Path());
    return RunProgram(args);
  }
  std::string Search(const std::string& strText, bool bIndex, std::string* pStats = nullptr) const {
    const ProgramResult result = Cli({bIndex ? "--stats" : "--no-index", "--precise", "-t", "30", strText});
    EXPECT_LE(result.nExitStatus, 1) << result.strErr;
    if (pStats != nullptr) *pStats = result.strErr;
    return result.strOut;
  }
  void Index() const {
    const ProgramResult result = Cli({"--index"});
    ASSERT_EQ(result.nExitStatus, 0) << result.strErr;
  }
  std::string IndexDir() const { return m_cache / "index-all-textonly"; }
  std::vector<std::string> Segments() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(IndexDir())) {
      if (entry.path().filename().string().starts_with("segment-")) names.push_back(entry.path().string());
    }
    return names;
  }
  // The search with the index gives the rows of the full scan, and says
  // whether the index served it.
  void ExpectRowsOfFullScan(const char* pszIndexSays) const {
    for (const char* pszText : {"hello world", "Linus Torvalds", "memory allocation failed"}) {
      std::string strStats;
      EXPECT_EQ(Search(pszText, true, &strStats), Search(pszText, false)) << pszText;
      EXPECT_NE(strStats.find(pszIndexSays), std::string::npos) << strStats;
    }
  }

  CTempDir m_tree;
  CTempDir m_cache;
};

TEST_F(IndexDamageTest, ADamagedCatalogueIsNotUsedAndIsMadeAnew) {
  Index();
  ExpectRowsOfFullScan("index: used");
  const std::string strCatalogue = IndexDir() + "/catalogue.sqlite";
  ASSERT_EQ(::truncate(strCatalogue.c_str(), 3000), 0);
  ::unlink((strCatalogue + "-wal").c_str());
  ExpectRowsOfFullScan("index: not used");
  const ProgramResult rebuilt = Cli({"--index"});
  EXPECT_EQ(rebuilt.nExitStatus, 0) << rebuilt.strErr;
  EXPECT_NE(rebuilt.strErr.find("made anew"), std::string::npos) << rebuilt.strErr;
  ExpectRowsOfFullScan("index: used");
}

TEST_F(IndexDamageTest, ADamagedOrMissingSegmentIsNotUsed) {
  Index();
  const std::vector<std::string> segments = Segments();
  ASSERT_EQ(segments.size(), 1u);
  // A flipped byte in the bitmaps: the checksum tells.
  const int nFd = ::open(segments[0].c_str(), O_RDWR);
  char byte = 0;
  ASSERT_EQ(::pread(nFd, &byte, 1, 100), 1);
  byte = static_cast<char>(byte ^ 0x10);
  ASSERT_EQ(::pwrite(nFd, &byte, 1, 100), 1);
  ::close(nFd);
  for (const char* pszText : {"hello world", "a,b", "failed"}) {
    std::string strStats;
    EXPECT_EQ(Search(pszText, true, &strStats), Search(pszText, false));
  }
  ASSERT_EQ(::truncate(segments[0].c_str(), 50), 0);
  ExpectRowsOfFullScan("index: not used");
  ASSERT_EQ(::unlink(segments[0].c_str()), 0);
  ExpectRowsOfFullScan("index: not used");
}

TEST_F(IndexDamageTest, AnIndexOfAnotherVersionIsNotUsed) {
  Index();
  sqlite3* pDb = nullptr;
  ASSERT_EQ(sqlite3_open((IndexDir() + "/catalogue.sqlite").c_str(), &pDb), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(pDb, "UPDATE settings SET value = 'wendax-index 0' WHERE name = 'format'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(pDb);
  ExpectRowsOfFullScan("made by another version");
  Index();
  ExpectRowsOfFullScan("index: used");
}

TEST_F(IndexDamageTest, AKilledUpdateLeavesTheIndexBeforeIt) {
  Index();
  m_tree.WriteFile("big/b1.txt", "hello world, changed\n");
  m_tree.WriteFile("new.txt", "Linus Torvalds, new\n");
  // Another writer holds the catalogue, so that the update, its new segment
  // written, waits to commit: there it is killed.
  sqlite3* pDb = nullptr;
  ASSERT_EQ(sqlite3_open((IndexDir() + "/catalogue.sqlite").c_str(), &pDb), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(pDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::vector<std::string> args{WENDAX_CLI_PATH, "--index-dir", m_cache.Path(), "-a", "--index", m_tree.Path()};
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Segments().size() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(Segments().size(), 2u) << "the update never wrote its segment";
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int nStatus = 0;
  ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(nStatus));
  sqlite3_exec(pDb, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(pDb);

  // The index as it was: the changed file is read whole, the others by blocks.
  ExpectRowsOfFullScan("index: used");
  const ProgramResult updated = Cli({"--index", "--stats"});
  ASSERT_EQ(updated.nExitStatus, 0) << updated.strErr;
  EXPECT_NE(updated.strErr.find("2 files read"), std::string::npos) << updated.strErr;
  EXPECT_EQ(Segments().size(), 2u);  // the killed update's segment is gone, the new one is there
  ExpectRowsOfFullScan("index: used");
}

TEST_F(IndexDamageTest, TwoUpdatesAtOnceTakeTurns) {
  const std::vector<std::string> args{WENDAX_CLI_PATH, "--index-dir", m_cache.Path(), "-a",
                                      "--index",       "--stats",     m_tree.Path()};
  std::vector<ProgramResult> results(2);
  std::thread first([&] { results[0] = RunProgram(args); });
  results[1] = RunProgram(args);
  first.join();
  for (const ProgramResult& result : results) EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  // One of them read the files; the other found them indexed.
  const bool bFirstRead = results[0].strErr.find(" 0 unchanged") != std::string::npos;
  const bool bSecondRead = results[1].strErr.find(" 0 unchanged") != std::string::npos;
  EXPECT_NE(bFirstRead, bSecondRead) << results[0].strErr << results[1].strErr;
  ExpectRowsOfFullScan("index: used");
}

TEST_F(IndexDamageTest, AnIndexThatCannotBeWrittenLeavesTheSearchAsItIs) {
  const std::string strNotADirectory = m_cache.WriteFile("a-file", "not a directory\n");
  const ProgramResult indexed =
      RunProgram({WENDAX_CLI_PATH, "--index-dir", strNotADirectory + "/cache", "-a", "--index", m_tree.Path()});
  EXPECT_EQ(indexed.nExitStatus, 2);
  EXPECT_NE(indexed.strErr.find("cannot make"), std::string::npos) << indexed.strErr;
  const ProgramResult searched = RunProgram({WENDAX_CLI_PATH, "--index-dir", strNotADirectory + "/cache", "-a",
                                             "--precise", "-t", "30", "hello world", m_tree.Path()});
  EXPECT_EQ(searched.strOut, Search("hello world", false));
}

}  // namespace
}  // namespace wendax
