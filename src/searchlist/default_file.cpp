// Writing and reading the default file: the settings and the search list as
// CR LF text lines (layout in default_file.h).
#include "searchlist/default_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <string>
#include <unordered_set>
#include <utility>

#include "searchlist/decimal_number.h"
#include "searchlist/text_mode_lines.h"

namespace wendax {

namespace {

constexpr std::uint32_t kMaxLevels = 99;

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAsciiCopy(std::string_view text) {
  std::string strLower(text);
  for (char& c : strLower) c = LowerAscii(c);
  return strLower;
}

// The file is written as a text-mode stream would write it: every LF, the
// line ends and any LF inside a text alike, goes to disk as CR LF.
void AppendText(std::string& strOut, std::string_view text) {
  for (const char c : text) {
    if (c == '\n') strOut += '\r';
    strOut += c;
  }
}

void AppendLine(std::string& strOut, std::string_view text) {
  AppendText(strOut, text);
  strOut += "\r\n";
}

float HundredthsToThreshold(std::int32_t nHundredths);

// The threshold in hundredths of a percent, cut toward zero, computed in
// double. Most hundredths are not exact as floats: 12.3 is held as
// 12.2999992..., which cut toward zero would be written as 1229, read back as
// 12.29 and lose another hundredth at every save. So a threshold that is
// exactly what reading some number of hundredths gives is written as that
// number; any other value is cut toward zero. Values that do not fit an int
// are clamped to INT_MIN or INT_MAX and NaN is written as 0, so that no
// threshold makes the conversion undefined.
int ThresholdToHundredths(float fThreshold) {
  const double dHundredths = static_cast<double>(fThreshold) * 100.0;
  if (std::isnan(dHundredths)) return 0;
  if (dHundredths >= 2147483647.0) return INT_MAX;
  if (dHundredths <= -2147483648.0) return INT_MIN;
  const int nCut = static_cast<int>(dHundredths);  // truncates toward zero
  // The float of n hundredths lies within half a float step of n / 100, so
  // the number it came from is the cut value or its neighbour away from 0.
  const int nAway = dHundredths >= 0 ? nCut + 1 : nCut - 1;
  if (HundredthsToThreshold(nCut) != fThreshold && HundredthsToThreshold(nAway) == fThreshold) return nAway;
  return nCut;
}

float HundredthsToThreshold(std::int32_t nHundredths) {
  return static_cast<float>(static_cast<double>(nHundredths) * 0.01);
}

std::string FlagLine(bool bFlag) { return bFlag ? "1" : "0"; }

bool FlagFromLine(std::string_view line) { return ReadDecimalNumber(line) != 0; }

// Levels of the settings: any value above 99 as an unsigned number, which
// includes every negative one, becomes 99.
std::uint32_t LevelsFromLine(std::string_view line) {
  const std::uint32_t nLevels = ReadDecimalNumberBits(line);
  return nLevels > kMaxLevels ? kMaxLevels : nLevels;
}

// Closes a file descriptor when it goes out of scope.
class CFileDescriptor {
 public:
  explicit CFileDescriptor(int nFd) : m_nFd(nFd) {}
  ~CFileDescriptor() {
    if (m_nFd >= 0) ::close(m_nFd);
  }
  CFileDescriptor(const CFileDescriptor&) = delete;
  CFileDescriptor& operator=(const CFileDescriptor&) = delete;

  int Get() const { return m_nFd; }

 private:
  int m_nFd;
};

// The whole content of the file, or the errno of the failed open or read.
bool ReadWholeFile(const std::string& strPath, std::string& strBytes, int& nErrno) {
  const CFileDescriptor file(::open(strPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) {
    nErrno = errno;
    return false;
  }
  strBytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t nRead = ::read(file.Get(), buffer, sizeof buffer);
    if (nRead == 0) return true;
    if (nRead < 0) {
      if (errno == EINTR) continue;
      nErrno = errno;
      return false;
    }
    strBytes.append(buffer, static_cast<std::size_t>(nRead));
  }
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (LowerAscii(first[i]) != LowerAscii(second[i])) return false;
  }
  return true;
}

std::string FormatDefaultFile(const DefaultFileSettings& settings,
                              const std::vector<SearchListRow>& rows) {
  std::string strOut;
  AppendLine(strOut, kDefaultFileHeader);
  AppendLine(strOut, settings.strSearch);
  AppendLine(strOut, std::to_string(ThresholdToHundredths(settings.fThreshold)));
  AppendLine(strOut, FlagLine(settings.bCheckType));
  AppendLine(strOut, FlagLine(settings.bOemConvert));
  AppendLine(strOut, FlagLine(settings.bStaticFiles));
  AppendLine(strOut, settings.strMask);
  AppendLine(strOut, std::to_string(settings.nLevels));

  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SearchListRow& row = rows[i];
    AppendLine(strOut, row.strText);
    if (!row.IsPathRow()) {
      strOut += "\r\n\r\n";
      continue;
    }
    AppendLine(strOut, row.pathEntry->strMask);
    // The last path row's levels are the last bytes of the file.
    strOut += std::to_string(row.pathEntry->nLevels);
    if (i + 1 < rows.size()) strOut += "\r\n";
  }
  return strOut;
}

std::optional<DefaultFileContents> ParseDefaultFile(std::string_view bytes) {
  // Lines are read whole at any length, so a text longer than 255 bytes
  // comes back as written and every later line stays in its place.
  CTextModeLineReader reader(bytes);
  if (reader.ReadLine() != kDefaultFileHeader) return std::nullopt;

  // Lines missing at the end read as empty: texts become empty, numbers 0.
  DefaultFileContents contents;
  DefaultFileSettings& settings = contents.settings;
  settings.strSearch = reader.ReadLine();
  settings.fThreshold = HundredthsToThreshold(ReadDecimalNumber(reader.ReadLine()));
  settings.bCheckType = FlagFromLine(reader.ReadLine());
  settings.bOemConvert = FlagFromLine(reader.ReadLine());
  settings.bStaticFiles = FlagFromLine(reader.ReadLine());
  settings.strMask = reader.ReadLine();
  settings.nLevels = LevelsFromLine(reader.ReadLine());

  // Texts already taken, with ASCII letters lowered: a repeat in other
  // letter case is skipped as the search list would refuse it.
  std::unordered_set<std::string> takenTexts;
  while (!reader.AtEnd()) {
    std::string strText = reader.ReadLine();
    std::string strMask = reader.ReadLine();
    std::string strLevels = reader.ReadLine();
    if (strText.empty() || !takenTexts.insert(LowerAsciiCopy(strText)).second) continue;

    SearchListRow row;
    row.strText = std::move(strText);
    // A non-empty mask line makes a path row; a file row's levels line is
    // not looked at. Row levels are kept as read, without the limit of 99.
    if (!strMask.empty()) {
      PathEntry entry;
      entry.strMask = std::move(strMask);
      entry.nLevels = ReadDecimalNumberBits(strLevels);
      row.pathEntry = std::move(entry);
    }
    contents.rows.push_back(std::move(row));
  }
  return contents;
}

DefaultFileLoad ReadDefaultFile(const std::string& strPath) {
  DefaultFileLoad load;
  std::string strBytes;
  if (!ReadWholeFile(strPath, strBytes, load.nErrno)) {
    load.status = DefaultFileStatus::kCannotOpen;
    return load;
  }
  std::optional<DefaultFileContents> contents = ParseDefaultFile(strBytes);
  if (!contents) {
    load.status = DefaultFileStatus::kBadHeader;
    return load;
  }
  load.status = DefaultFileStatus::kLoaded;
  load.contents = std::move(*contents);
  return load;
}

}  // namespace wendax
