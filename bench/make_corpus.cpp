// make_corpus: writes the benchmark's corpus, the same bytes on every
// machine for the same arguments.
//
//   make_corpus WORDLIST OUTDIR [SCALE]
//
// OUTDIR/tree holds 20,000 files (SCALE 1) of log-normal sizes, about 1 GiB
// in all, spread over 1,000 directories (10 top directories of 99 each), and
// OUTDIR/big/big.txt is one file of 500 MiB. SCALE n divides the number of
// files and every size by n, for a quick run. OUTDIR/files.list names every
// file, one a line, tree files first.
//
// Lines are 20 to 200 bytes of words drawn from WORDLIST (Debian's
// wamerican) with Zipf-like frequencies, as natural text has them: a few
// words are frequent, most are rare. Roughly one line in 5,000 carries one
// of the benchmark's search texts, so that every search has hits to report.
// Randomness is a fixed-seed xoshiro256** with its own uniform, normal and
// Zipf draws, so that no library's distribution can change the bytes.

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class CRandom {
 public:
  explicit CRandom(std::uint64_t nSeed) {
    for (std::uint64_t& nState : m_anState) {  // splitmix64 spreads the seed
      nSeed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = nSeed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      nState = z ^ (z >> 31);
    }
  }
  std::uint64_t Next() {
    const std::uint64_t nResult = Rotate(m_anState[1] * 5, 7) * 9;
    const std::uint64_t t = m_anState[1] << 17;
    m_anState[2] ^= m_anState[0];
    m_anState[3] ^= m_anState[1];
    m_anState[1] ^= m_anState[2];
    m_anState[0] ^= m_anState[3];
    m_anState[2] ^= t;
    m_anState[3] = Rotate(m_anState[3], 45);
    return nResult;
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }  // [0, 1)
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  double Normal() {  // Box-Muller
    const double u = 1.0 - Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Uniform());
  }

 private:
  static std::uint64_t Rotate(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t m_anState[4];
};

// Words with Zipf-like frequencies (exponent 1): a table of 2^20 slots, each
// word filling a share of them proportional to 1 / rank.
class CWordSource {
 public:
  CWordSource(std::vector<std::string> words, CRandom& random) : m_words(std::move(words)) {
    for (std::size_t i = m_words.size(); i > 1; --i) std::swap(m_words[i - 1], m_words[random.Below(i)]);
    double dTotal = 0.0;
    for (std::size_t r = 0; r < m_words.size(); ++r) dTotal += 1.0 / static_cast<double>(r + 1);
    m_slots.reserve(kSlots);
    double dSum = 0.0;
    for (std::size_t r = 0; r < m_words.size() && m_slots.size() < kSlots; ++r) {
      dSum += 1.0 / static_cast<double>(r + 1);
      const std::size_t nUpTo = static_cast<std::size_t>(dSum / dTotal * kSlots);
      while (m_slots.size() < nUpTo) m_slots.push_back(static_cast<std::uint32_t>(r));
    }
    while (m_slots.size() < kSlots) m_slots.push_back(static_cast<std::uint32_t>(m_words.size() - 1));
  }
  const std::string& Draw(CRandom& random) const { return m_words[m_slots[random.Below(kSlots)]]; }

 private:
  static constexpr std::size_t kSlots = std::size_t{1} << 20;
  std::vector<std::string> m_words;
  std::vector<std::uint32_t> m_slots;
};

const char* const kPhrases[] = {"hello world",   "Search",         "configuration file not found",
                                "Hello, World!", "search results", "the configuration file was not found"};

class CLineWriter {
 public:
  CLineWriter(const CWordSource& words, CRandom& random) : m_words(words), m_random(random) {}

  // Appends one line and its line feed to `text`.
  void AppendLine(std::string& text) {
    const std::size_t nTarget = 20 + m_random.Below(181);
    std::string line;
    if (m_random.Below(5000) == 0) line = kPhrases[m_random.Below(std::size(kPhrases))];
    while (line.size() < nTarget) {
      const std::string& strWord = m_words.Draw(m_random);
      if (!line.empty()) line += m_random.Below(12) == 0 ? ", " : " ";
      line += strWord;
    }
    if (line.size() > 200) line.resize(200);
    while (line.size() < 20) line += ' ';
    if (line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
    if (m_random.Below(3) == 0) line.back() = '.';
    text += line;
    text += '\n';
  }

 private:
  const CWordSource& m_words;
  CRandom& m_random;
};

bool WriteFileOfSize(const std::string& strPath, std::uint64_t nSize, CLineWriter& lines) {
  std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
  if (pFile == nullptr) return false;
  std::string chunk;
  std::uint64_t nWritten = 0;
  while (nWritten < nSize) {
    chunk.clear();
    while (chunk.size() < (1u << 20) && nWritten + chunk.size() < nSize) lines.AppendLine(chunk);
    std::fwrite(chunk.data(), 1, chunk.size(), pFile);
    nWritten += chunk.size();
  }
  return std::fclose(pFile) == 0;
}

void MakeDir(const std::string& strPath) { ::mkdir(strPath.c_str(), 0755); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_corpus WORDLIST OUTDIR [SCALE]\n");
    return 2;
  }
  const std::string strOut = argv[2];
  const std::uint64_t nScale = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  if (nScale == 0) return 2;

  std::vector<std::string> words;
  {
    std::ifstream list(argv[1]);
    std::string strWord;
    while (std::getline(list, strWord)) {
      if (!strWord.empty()) words.push_back(strWord);
    }
  }
  if (words.empty()) {
    std::fprintf(stderr, "make_corpus: no words in %s\n", argv[1]);
    return 2;
  }

  CRandom random(20240605);
  const CWordSource source(std::move(words), random);
  CLineWriter lines(source, random);

  const std::uint64_t nFiles = 20000 / nScale;
  const std::uint64_t nTreeBytes = (std::uint64_t{1} << 30) / nScale;
  const std::uint64_t nBigBytes = (std::uint64_t{500} << 20) / nScale;
  // Log-normal sizes (sigma 1.5), scaled to the tree's total.
  std::vector<double> sizes(nFiles);
  double dSum = 0.0;
  for (double& dSize : sizes) dSum += dSize = std::exp(1.5 * random.Normal());

  MakeDir(strOut);
  MakeDir(strOut + "/tree");
  MakeDir(strOut + "/big");
  std::vector<std::string> dirs;
  for (int nTop = 0; nTop < 10; ++nTop) {
    const std::string strTop = strOut + "/tree/d" + std::to_string(nTop);
    MakeDir(strTop);
    dirs.push_back(strTop);
    for (int nSub = 0; nSub < 99; ++nSub) {
      dirs.push_back(strTop + "/s" + std::to_string(nSub));
      MakeDir(dirs.back());
    }
  }

  std::ofstream list(strOut + "/files.list");
  std::uint64_t nTotal = 0;
  for (std::uint64_t i = 0; i < nFiles; ++i) {
    const std::string strPath = dirs[random.Below(dirs.size())] + "/f" + std::to_string(i) + ".txt";
    const auto nSize = static_cast<std::uint64_t>(sizes[i] / dSum * static_cast<double>(nTreeBytes)) + 1;
    if (!WriteFileOfSize(strPath, nSize, lines)) {
      std::perror(strPath.c_str());
      return 1;
    }
    list << strPath << '\n';
    nTotal += nSize;
  }
  const std::string strBig = strOut + "/big/big.txt";
  if (!WriteFileOfSize(strBig, nBigBytes, lines)) {
    std::perror(strBig.c_str());
    return 1;
  }
  list << strBig << '\n';
  std::printf("%llu files under %zu directories, about %llu MiB, and %s\n", static_cast<unsigned long long>(nFiles),
              dirs.size(), static_cast<unsigned long long>(nTotal >> 20), strBig.c_str());
  return list ? 0 : 1;
}
