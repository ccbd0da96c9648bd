// Writing and reading the default file: the settings and the search list as
// CR LF text lines (layout in default_file.h).
#include "searchlist/default_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "searchlist/decimal_number.h"
#include "searchlist/text_mode_lines.h"

namespace wendax {

namespace {

constexpr std::uint32_t kMaxLevels = 99;

// The file is written as a text-mode stream would write it, each line
// ending in CR LF. The texts hold no line feed (the writer refuses them).
void AppendLine(std::string& strOut, std::string_view text) {
  strOut += text;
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

// Why a setting or row text cannot be written, or "".
std::string TextProblem(const char* pszWhat, std::string_view text) {
  const char* pszWhy = WhyNotOneTextModeLine(text);
  return pszWhy == nullptr ? std::string() : std::string(pszWhat) + " " + pszWhy;
}

// The settings and rows of the lines `reader` gives, or nothing when the
// first is not the header.
std::optional<DefaultFileContents> ParseLines(CTextModeLineReader& reader) {
  // Lines are read whole at any length, so a text longer than 255 bytes
  // comes back as written and every later line stays in its place.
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

  // Rows go in as the search list takes stored rows: a repeat, byte for
  // byte, or an empty text, is passed over.
  const CSearchList::CBatch batch(contents.list);
  while (!reader.AtEnd()) {
    SearchListRow row;
    row.strText = reader.ReadLine();
    std::string strMask = reader.ReadLine();
    const std::string strLevels = reader.ReadLine();
    // A non-empty mask line makes a path row; a file row's levels line is
    // not looked at. Row levels are kept as read, without the limit of 99.
    if (!strMask.empty()) {
      PathEntry entry;
      entry.strMask = std::move(strMask);
      entry.nLevels = ReadDecimalNumberBits(strLevels);
      row.pathEntry = std::move(entry);
    }
    contents.list.AddStored(std::move(row));
  }
  return contents;
}

}  // namespace

std::optional<std::string> FormatDefaultFile(const DefaultFileSettings& settings,
                                             const std::vector<SearchListRow>& rows, std::string* pstrProblem) {
  std::string strProblem = TextProblem("the search text", settings.strSearch);
  if (strProblem.empty()) strProblem = TextProblem("the mask", settings.strMask);
  for (std::size_t i = 0; i < rows.size() && strProblem.empty(); ++i) {
    strProblem = TextProblem("a row's name", rows[i].strText);
    if (strProblem.empty() && rows[i].IsPathRow()) strProblem = TextProblem("a row's mask", rows[i].pathEntry->strMask);
  }

  std::string strOut;
  if (strProblem.empty()) {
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
    // A file the reader would not take whole is not written.
    if (strOut.size() > kMaxDefaultFileBytes) {
      strProblem = "the file would be larger than the " + std::to_string(kMaxDefaultFileBytes >> 20) +
                   " MiB that can be read back";
    }
  }
  if (!strProblem.empty()) {
    if (pstrProblem != nullptr) *pstrProblem = std::move(strProblem);
    return std::nullopt;
  }
  return strOut;
}

std::optional<DefaultFileContents> ParseDefaultFile(std::string_view bytes) {
  CTextModeLineReader reader(bytes);
  return ParseLines(reader);
}

DefaultFileLoad ReadDefaultFile(const std::string& strPath) {
  DefaultFileLoad load;
  // Without blocking: a FIFO would wait for a writer. Only a regular file
  // is read; a device such as /dev/zero would never end.
  const CFileDescriptor file(::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.Get() < 0) {
    load.nErrno = errno;
    return load;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) {
    load.nErrno = errno;
    return load;
  }
  if (!S_ISREG(status.st_mode)) {
    load.status = DefaultFileStatus::kNotAFile;
    return load;
  }
  CTextModeLineReader reader(file.Get(), kMaxDefaultFileBytes);
  std::optional<DefaultFileContents> contents = ParseLines(reader);
  if (reader.TooLarge()) {
    load.status = contents ? DefaultFileStatus::kTooLarge : DefaultFileStatus::kBadHeader;
    return load;
  }
  if (reader.Errno() != 0) {
    load.nErrno = reader.Errno();
    return load;
  }
  if (!contents) {
    load.status = DefaultFileStatus::kBadHeader;
    return load;
  }
  load.status = DefaultFileStatus::kLoaded;
  load.contents = std::move(*contents);
  return load;
}

bool MayReplaceAfterLoad(const DefaultFileLoad& load) {
  switch (load.status) {
    case DefaultFileStatus::kLoaded:
    case DefaultFileStatus::kBadHeader: return true;
    case DefaultFileStatus::kCannotOpen: return load.nErrno == ENOENT || load.nErrno == ENOTDIR;
    case DefaultFileStatus::kNotAFile:
    case DefaultFileStatus::kTooLarge: break;
  }
  return false;
}

std::string DefaultFileLoadProblem(const DefaultFileLoad& load) {
  switch (load.status) {
    case DefaultFileStatus::kCannotOpen: return std::strerror(load.nErrno);
    case DefaultFileStatus::kNotAFile: return "not a regular file";
    case DefaultFileStatus::kTooLarge:
      return "larger than the " + std::to_string(kMaxDefaultFileBytes >> 20) + " MiB a default file may have";
    case DefaultFileStatus::kLoaded:
    case DefaultFileStatus::kBadHeader: break;
  }
  return std::string();
}

}  // namespace wendax
