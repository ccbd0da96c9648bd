// Merging the outputs of separate runs.

#include "cli/merge.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <queue>
#include <set>

#include "hits/hit_order.h"
#include "hits/search_sink.h"
#include "output/base64.h"

namespace wendax {

namespace {

// A score as --precise prints it gives the score exactly; one rounded to a
// single decimal ("41.2", "100.0") does not: many scores in hundredths
// print alike. %.17g prints a single decimal only for an exact half.
bool IsRoundedScore(std::string_view text) {
  // In "41.2" the point is at 2 and the size is 4, so exactly one decimal follows and the score
  // counts as rounded. "41.25" has two decimals, "100" has no point and "41.5" ends in 5, so all
  // three pass.
  const std::size_t nPoint = text.find('.');
  return nPoint != std::string_view::npos && nPoint + 2 == text.size() && text.back() != '5';
}

// Whether `text` is a decimal number as printf's %.17g writes one that is
// not negative: digits, maybe a fraction, maybe an exponent. strtod would
// also take "nan", "inf", hexadecimal and a sign.
bool IsPrintedDecimal(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t nStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > nStart;
  };
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.' && (++i, !digits())) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

std::string ReadScore(std::string_view text, SearchHit& hit) {
  if (IsRoundedScore(text)) {
    return "the score '" + std::string(text) + "' is rounded: merge the output of runs made with --precise";
  }
  const std::string strText(text);
  hit.dScore = IsPrintedDecimal(text) ? std::strtod(strText.c_str(), nullptr) : -1.0;
  if (!(hit.dScore >= 0.0 && hit.dScore <= 100.0)) {
    return "'" + strText + "' is not a score: a number from 0 to 100 is expected";
  }
  hit.record.nScore = ScoreInHundredths(static_cast<float>(hit.dScore));
  return std::string();
}

// A line number as a run prints it: a whole number from 1.
std::optional<std::int64_t> ReadLineNumber(std::string_view text) {
  std::int64_t nLine = 0;
  const auto [pEnd, error] = std::from_chars(text.data(), text.data() + text.size(), nLine);
  if (error != std::errc() || pEnd != text.data() + text.size() || nLine < 1) return std::nullopt;
  return nLine;
}

std::string NotALineNumber(std::string_view text) {
  return "'" + std::string(text) + "' is not a line number: a whole number from 1 is expected";
}

// SCORE<TAB>FILE<TAB>LINE<TAB>TEXT: the file ends at the first tab that
// a line number and a tab follow.
std::string ParseTabSeparated(const std::string& strLine, SearchHit& hit) {
  const std::size_t nScoreEnd = strLine.find('\t');
  if (nScoreEnd == std::string::npos) return "not a line of wendax-cli's output";
  if (std::string strError = ReadScore(std::string_view(strLine).substr(0, nScoreEnd), hit); !strError.empty()) {
    return strError;
  }
  for (std::size_t nTab = strLine.find('\t', nScoreEnd + 1); nTab != std::string::npos;
       nTab = strLine.find('\t', nTab + 1)) {
    std::size_t nDigitsEnd = nTab + 1;
    while (nDigitsEnd < strLine.size() && strLine[nDigitsEnd] >= '0' && strLine[nDigitsEnd] <= '9') ++nDigitsEnd;
    if (nDigitsEnd == nTab + 1 || nDigitsEnd >= strLine.size() || strLine[nDigitsEnd] != '\t') continue;
    const std::string_view digits = std::string_view(strLine).substr(nTab + 1, nDigitsEnd - nTab - 1);
    const std::optional<std::int64_t> nLine = ReadLineNumber(digits);
    if (!nLine) return NotALineNumber(digits);
    hit.record.strFile = strLine.substr(nScoreEnd + 1, nTab - nScoreEnd - 1);
    hit.record.nLine = *nLine;
    hit.strText = strLine.substr(nDigitsEnd + 1);
    return std::string();
  }
  return "no file name and line number (written with --no-filename?)";
}

// The fields of one JSON object of wendax-cli's output, read with
// nlohmann::json's event parser, which also gives a number as written.
class CHitFields final : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Unexpected(); }
  bool boolean(bool) override { return Unexpected(); }
  bool number_integer(number_integer_t nValue) override { return Number(std::to_string(nValue)); }
  bool number_unsigned(number_unsigned_t nValue) override { return Number(std::to_string(nValue)); }
  bool number_float(number_float_t, const string_t& text) override { return Number(text); }
  bool string(string_t& value) override {
    if (m_nDepth != 1) return Unexpected();
    m_strings[m_strKey] = std::move(value);
    return true;
  }
  bool binary(binary_t&) override { return Unexpected(); }
  bool start_object(std::size_t) override { return ++m_nDepth == 1 || Unexpected(); }
  bool key(string_t& key) override {
    m_strKey = std::move(key);
    return true;
  }
  bool end_object() override {
    --m_nDepth;
    return true;
  }
  bool start_array(std::size_t) override { return Unexpected(); }
  bool end_array() override { return Unexpected(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    if (m_strError.empty()) m_strError = "not valid JSON";
    return false;
  }

  // The hit, or what is wrong.
  std::string Read(SearchHit& hit) {
    if (!m_strError.empty()) return m_strError;
    if (!m_strScore || !m_nLine || !m_strings.count("file") || !m_strings.count("text")) {
      return "not a line of wendax-cli's output (\"score\", \"file\", \"line\" and \"text\" are needed)";
    }
    if (std::string strError = ReadScore(*m_strScore, hit); !strError.empty()) return strError;
    hit.record.nLine = *m_nLine;
    hit.nFileLine = m_nFileLine.value_or(0);
    if (!Bytes("file", hit.record.strFile) || !Bytes("text", hit.strText))
      return "bad base64 in \"file_bytes\" or \"text_bytes\"";
    return std::string();
  }

 private:
  bool Unexpected() {
    m_strError = "not a line of wendax-cli's output";
    return false;
  }
  // A number as it is written: the score's digits are read as a score; a
  // line number must be a whole number that fits.
  bool Number(const std::string& text) {
    if (m_nDepth != 1) return Unexpected();
    if (m_strKey == "score") m_strScore = text;
    if (m_strKey == "line" || m_strKey == "file_line") {
      const std::optional<std::int64_t> nLine = ReadLineNumber(text);
      if (!nLine) {
        m_strError = "\"" + m_strKey + "\": " + NotALineNumber(text);
        return false;
      }
      (m_strKey == "line" ? m_nLine : m_nFileLine) = nLine;
    }
    return true;
  }
  // The exact bytes of a field: from its base64 twin when there is one.
  bool Bytes(const std::string& strName, std::string& strBytes) const {
    const auto exact = m_strings.find(strName + "_bytes");
    if (exact == m_strings.end()) {
      strBytes = m_strings.at(strName);
      return true;
    }
    std::optional<std::string> decoded = DecodeBase64(exact->second);
    if (!decoded) return false;
    strBytes = std::move(*decoded);
    return true;
  }

  int m_nDepth = 0;
  std::string m_strKey;
  std::optional<std::string> m_strScore;
  std::optional<std::int64_t> m_nLine;
  std::optional<std::int64_t> m_nFileLine;
  std::map<std::string, std::string> m_strings;
  std::string m_strError;
};

// One input: its current hit, read a line ahead.
class CMergeInput {
 public:
  CMergeInput(std::string strName, CRunReport& report) : m_strName(std::move(strName)), m_report(report) {}
  ~CMergeInput() {
    if (m_pFile != nullptr && m_pFile != stdin) std::fclose(m_pFile);
  }
  CMergeInput(const CMergeInput&) = delete;
  CMergeInput& operator=(const CMergeInput&) = delete;

  bool Open() {
    m_pFile = m_strName == "-" ? stdin : std::fopen(m_strName.c_str(), "rbe");
    if (m_pFile == nullptr) m_report.Failed(m_strName, std::strerror(errno));
    return m_pFile != nullptr;
  }

  // Reads the next hit; false at the end of the input, or after a fault in
  // it, which has been reported.
  bool Next() {
    SearchHit next;
    for (;;) {
      const LineRead read = ReadLine();
      if (read == LineRead::kEnd) return false;
      if (read == LineRead::kError) {
        m_report.Failed(m_strName, std::strerror(errno));
        return false;
      }
      ++m_nLineNumber;
      if (read == LineRead::kTooLong) return Fault("longer than 256 MiB, more than --merge takes in a line");
      if (m_strLine.empty()) continue;
      if (std::string strError = ParsePrintedHit(m_strLine, next); !strError.empty()) return Fault(strError);
      break;
    }
    if (m_bHaveHit && CompareDisplayPlaces(next, m_hit) < 0) {
      return Fault("out of order: each input must be one run's output as it was printed");
    }
    m_hit = std::move(next);
    m_bHaveHit = true;
    return true;
  }

  const SearchHit& Current() const { return m_hit; }

 private:
  // A line of a run's output is one hit; even one of --whole-lines holds
  // far less than this. Anything longer (say, /dev/zero) is no such line,
  // and is not held in memory.
  static constexpr std::size_t kMaxLineBytes = std::size_t{256} << 20;
  static constexpr std::size_t kBufferSize = 64 * 1024;

  enum class LineRead { kLine, kEnd, kTooLong, kError };

  // The next line, without its line feed, in m_strLine.
  LineRead ReadLine() {
    m_strLine.clear();
    if (!m_pBuffer) m_pBuffer = std::make_unique<char[]>(kBufferSize);
    for (;;) {
      if (m_nPos == m_nEnd) {
        errno = 0;
        m_nEnd = std::fread(m_pBuffer.get(), 1, kBufferSize, m_pFile);
        m_nPos = 0;
        if (m_nEnd == 0) {
          if (std::ferror(m_pFile)) return LineRead::kError;
          if (!m_bInLine) return LineRead::kEnd;
          m_bInLine = false;
          return LineRead::kLine;  // the last line, without a line feed
        }
      }
      const char* pStart = m_pBuffer.get() + m_nPos;
      const auto* pLineFeed = static_cast<const char*>(std::memchr(pStart, '\n', m_nEnd - m_nPos));
      const std::size_t nTaken = pLineFeed != nullptr ? static_cast<std::size_t>(pLineFeed - pStart) : m_nEnd - m_nPos;
      if (m_strLine.size() + nTaken > kMaxLineBytes) return LineRead::kTooLong;
      m_strLine.append(pStart, nTaken);
      m_nPos += nTaken;
      m_bInLine = true;
      if (pLineFeed != nullptr) {
        ++m_nPos;
        m_bInLine = false;
        return LineRead::kLine;
      }
    }
  }

  bool Fault(const std::string& strError) {
    m_report.Failed(m_strName, "line " + std::to_string(m_nLineNumber) + ": " + strError);
    return false;
  }

  std::string m_strName;
  CRunReport& m_report;
  std::FILE* m_pFile = nullptr;
  std::unique_ptr<char[]> m_pBuffer;
  std::size_t m_nPos = 0;
  std::size_t m_nEnd = 0;
  bool m_bInLine = false;  // bytes of a line are taken, its line feed not yet
  std::string m_strLine;
  std::uint64_t m_nLineNumber = 0;
  SearchHit m_hit;
  bool m_bHaveHit = false;
};

}  // namespace

std::string ParsePrintedHit(const std::string& strLine, SearchHit& hit) {
  // strLine must not be empty, since front() needs a character.
  if (strLine.front() != '{') return ParseTabSeparated(strLine, hit);
  CHitFields fields;
  // The return value is not needed: each handler that stops the parser has set m_strError, which
  // Read checks first.
  nlohmann::json::sax_parse(strLine, &fields);
  return fields.Read(hit);
}

MergeOutcome MergeOutputs(const MergeRequest& request, std::FILE* out, CRunReport& report) {
  std::vector<std::unique_ptr<CMergeInput>> inputs;
  // The inputs by their current hit; equal places go in the inputs' order.
  const auto after = [&inputs](std::size_t nFirst, std::size_t nSecond) {
    const int nOrder = CompareDisplayPlaces(inputs[nFirst]->Current(), inputs[nSecond]->Current());
    return nOrder != 0 ? nOrder > 0 : nFirst > nSecond;
  };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(after)> next(after);
  for (const std::string& strName : request.inputs) {
    inputs.push_back(std::make_unique<CMergeInput>(strName, report));
    // An input that fails to open or has no hit keeps its place in `inputs`, so indices stay the
    // inputs' order, but it never enters the queue.
    if (inputs.back()->Open() && inputs.back()->Next()) next.push(inputs.size() - 1);
  }

  MergeOutcome outcome;
  std::map<std::string, std::uint64_t, std::less<>> listedOfName;  // with -m and -l
  std::uint64_t nListed = 0;
  std::string text;
  const auto flush = [&] {
    // After a failed write nothing more is written, but the text is still dropped.
    if (outcome.nWriteErrno == 0 && std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
      outcome.nWriteErrno = errno;
    }
    text.clear();
  };
  constexpr std::size_t kFlushSize = 1 << 20;
  while (!next.empty() && !(request.nTop && nListed >= *request.nTop) && outcome.nWriteErrno == 0) {
    const std::size_t nInput = next.top();
    // The index must leave the queue before Next() changes its hit, because the heap is ordered by
    // the current hits. `hit` refers to the input's own hit and is valid only until that Next().
    next.pop();
    const SearchHit& hit = inputs[nInput]->Current();
    bool bList = true;
    if (request.bFilesWithHits || request.nMaxCount) {
      std::uint64_t& nOfName = listedOfName[hit.record.strFile];
      // With -m 2 the counts 0 and 1 let a line through, and a third line of that name is skipped.
      // Skipped lines do not count towards --top.
      bList = request.bFilesWithHits ? nOfName == 0 : nOfName < *request.nMaxCount;
      if (bList) ++nOfName;
    }
    if (bList) {
      ++nListed;
      // nListed is already raised, so bListed reports the hit although nothing is printed.
      if (request.bQuiet) break;
      if (request.bFilesWithHits) {
        AppendFileWithHits(text, hit.record.strFile, request.style);
      } else {
        AppendHit(text, hit, request.style);
      }
      if (text.size() >= kFlushSize) flush();
    }
    if (inputs[nInput]->Next()) next.push(nInput);
  }
  flush();
  // fwrite may only have filled the stream's buffer; a full disk, for example, can first show up
  // here.
  if (outcome.nWriteErrno == 0 && std::fflush(out) != 0) outcome.nWriteErrno = errno;
  outcome.bListed = nListed > 0;
  return outcome;
}

}  // namespace wendax
