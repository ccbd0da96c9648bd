// The file-selection options of wendax-cli.

#include "cli/selection_options.h"

#include <limits>

#include "walk/name_types.h"

namespace wendax {

// Turns the arguments of the selection options into rules and sizes, and lists the known file
// types. AddSelectionRule hands each argument to the CFileSelection call that fits its option and
// returns an error text, empty on success. ParseFileSize stands apart from the rules and returns
// nothing for malformed or overflowing text.
std::string AddSelectionRule(CFileSelection& selection, SelectionOption option, const std::string& strArgument) {
  switch (option) {
    case SelectionOption::kGlob:
    case SelectionOption::kIglob: {
      std::string strError = selection.AddGlob(strArgument, option == SelectionOption::kIglob);
      return strError.empty() ? strError : "invalid glob '" + strArgument + "': " + strError;
    }
    case SelectionOption::kInclude:
    case SelectionOption::kExclude:
    case SelectionOption::kExcludeDir: {
      std::string strError = option == SelectionOption::kExcludeDir
                                 ? selection.AddExcludedDirectory(strArgument)
                                 : selection.AddNameRule(strArgument, option == SelectionOption::kInclude);
      return strError.empty() ? strError : "invalid glob '" + strArgument + "': " + strError;
    }
    case SelectionOption::kType:
    case SelectionOption::kTypeNot: {
      const NameType* pType = FindNameType(strArgument);
      if (pType == nullptr) return "unknown file type '" + strArgument + "' (--type-list lists the types)";
      selection.AddType(*pType, option == SelectionOption::kType);
      return std::string();
    }
  }
  return std::string();
}

std::optional<std::uint64_t> ParseFileSize(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::string strDigits = text;
  unsigned nShift = 0;
  switch (text.back()) {
    case 'k':
    case 'K': nShift = 10; break;
    case 'm':
    case 'M': nShift = 20; break;
    case 'g':
    case 'G': nShift = 30; break;
    default: break;
  }
  // Only a known suffix is cut off. Another letter stays and fails the digit test below, and a
  // bare "K" leaves no digits and is refused as well.
  if (nShift != 0) strDigits.pop_back();
  if (strDigits.empty()) return std::nullopt;
  std::uint64_t nValue = 0;
  for (const char ch : strDigits) {
    if (ch < '0' || ch > '9') return std::nullopt;
    const auto nDigit = static_cast<std::uint64_t>(ch - '0');
    // Tested before the multiplication, which would wrap silently: nValue * 10 + nDigit fits
    // exactly when nValue is at most this quotient.
    if (nValue > (std::numeric_limits<std::uint64_t>::max() - nDigit) / 10) return std::nullopt;
    nValue = nValue * 10 + nDigit;
  }
  // Refuses a value whose top bits the shift would push out. "4K" gives 4 << 10 = 4096, while
  // "17179869184G" is 2^34 << 30 = 2^64 and does not fit.
  if (nValue > std::numeric_limits<std::uint64_t>::max() >> nShift) return std::nullopt;
  return nValue << nShift;
}

std::string TypeListText() {
  std::string strText;
  for (const NameType& type : NameTypes()) {
    strText += type.name;
    strText += ':';
    const char* pszSeparator = " ";
    for (const std::string_view glob : type.globs) {
      strText += pszSeparator;
      strText += glob;
      pszSeparator = ", ";
    }
    strText += '\n';
  }
  return strText;
}

}  // namespace wendax
