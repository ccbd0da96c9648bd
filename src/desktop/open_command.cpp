// Open commands: their words, the placeholders, and the known editors.

#include "desktop/open_command.h"

namespace wendax {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The editors whose way of being told a line is known, by the names their
// .desktop files have (with and without the reverse domain name).
struct KnownEditor {
  std::string_view strDesktopId;
  std::string_view strCommand;
};

constexpr KnownEditor kKnownEditors[] = {
    {"org.gnome.gedit.desktop", "gedit +%l %f"},
    {"gedit.desktop", "gedit +%l %f"},
    {"org.x.editor.desktop", "xed +%l %f"},
    {"xed.desktop", "xed +%l %f"},
    {"pluma.desktop", "pluma +%l %f"},
    {"org.kde.kate.desktop", "kate --line %l %f"},
    {"kate.desktop", "kate --line %l %f"},
    {"org.kde.kwrite.desktop", "kwrite --line %l %f"},
    {"kwrite.desktop", "kwrite --line %l %f"},
    {"org.geany.Geany.desktop", "geany +%l %f"},
    {"geany.desktop", "geany +%l %f"},
    {"code.desktop", "code --goto %f:%l"},
    {"codium.desktop", "codium --goto %f:%l"},
    {"emacs.desktop", "emacs +%l %f"},
    {"gvim.desktop", "gvim +%l %f"},
    {"sublime_text.desktop", "subl %f:%l"},
};

}  // namespace

// One pass with two states: inside a quoted part, where blanks are plain characters, and outside
// it, where they end a word. A backslash is an ordinary character in both.
std::optional<std::vector<std::string>> SplitCommandWords(std::string_view strCommand) {
  std::vector<std::string> words;
  std::string strWord;
  // Kept apart from strWord because a word may be empty: a '' b gives three words, the middle one
  // empty.
  bool bInWord = false;
  char quote = '\0';
  for (const char c : strCommand) {
    if (quote != '\0') {
      // Only the quote that opened the part closes it, so "it's" in double quotes keeps its
      // apostrophe.
      if (c == quote) {
        quote = '\0';
      } else {
        strWord.push_back(c);
      }
      continue;
    }
    if (IsBlank(c)) {
      if (bInWord) words.push_back(std::move(strWord));
      // A moved-from string has an unspecified value, so it is emptied before the next word uses
      // it.
      strWord.clear();
      bInWord = false;
      continue;
    }
    // Set before the quote test, so that an opening quote alone starts a word. A quote inside a
    // word does not split it: --title="a b" becomes the one word --title=a b.
    bInWord = true;
    if (c == '\'' || c == '"') {
      quote = c;
    } else {
      strWord.push_back(c);
    }
  }
  if (quote != '\0') return std::nullopt;
  if (bInWord) words.push_back(std::move(strWord));
  return words;
}

std::optional<std::vector<std::string>> OpenCommandArguments(std::string_view strCommand, const std::string& strFile,
                                                             std::int64_t nLine) {
  std::optional<std::vector<std::string>> words = SplitCommandWords(strCommand);
  if (!words || words->empty()) return std::nullopt;
  // A file "-n.txt" is passed as "./-n.txt", both where %f stands and as the appended last
  // argument.
  const std::string strName = !strFile.empty() && strFile.front() == '-' ? "./" + strFile : strFile;
  const std::string strLine = std::to_string(nLine);
  bool bHasFile = false;
  std::vector<std::string> arguments;
  arguments.reserve(words->size() + 1);
  for (const std::string& strWord : *words) {
    std::string strArgument;
    for (std::size_t i = 0; i < strWord.size(); ++i) {
      // At the last character the NUL matches no placeholder letter, so a '%' that ends a word is
      // copied as it is.
      const char next = i + 1 < strWord.size() ? strWord[i + 1] : '\0';
      // Only the command's own characters are scanned, never the inserted text: a file named "a%l"
      // keeps its "%l". An unknown pair such as "%x" is copied unchanged.
      if (strWord[i] == '%' && (next == 'f' || next == 'l' || next == '%')) {
        if (next == 'f') {
          strArgument += strName;
          bHasFile = true;
        } else if (next == 'l') {
          strArgument += strLine;
        } else {
          strArgument.push_back('%');
        }
        // Skips the second character of the pair. Without this, "%%f" would read its second '%' as
        // the start of "%f" instead of giving the text "%f".
        ++i;
      } else {
        strArgument.push_back(strWord[i]);
      }
    }
    arguments.push_back(std::move(strArgument));
  }
  if (!bHasFile) arguments.push_back(strName);
  return arguments;
}

std::string CommandLineText(const std::vector<std::string>& arguments) {
  std::string strText;
  for (const std::string& strArgument : arguments) {
    // An empty argument adds '' to the text, so the text is empty only before the first argument.
    if (!strText.empty()) strText.push_back(' ');
    const bool bQuoted = strArgument.empty() || strArgument.find_first_of(" \t'\"") != std::string::npos;
    if (bQuoted) strText.push_back('\'');
    strText += strArgument;
    if (bQuoted) strText.push_back('\'');
  }
  return strText;
}

// The match is exact, case included, and the command returned still holds its placeholders, for
// OpenCommandArguments to fill in.
std::string LineCommandOfDesktopApplication(std::string_view strDesktopId) {
  for (const KnownEditor& editor : kKnownEditors) {
    if (editor.strDesktopId == strDesktopId) return std::string(editor.strCommand);
  }
  return std::string();
}

}  // namespace wendax
