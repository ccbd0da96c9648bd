#pragma once
// CIniText: the lines of an INI file such as wendax.conf, read and changed
// line by line. A value is taken as it is written after its '=', and setting
// a key changes its own line only: comments, keys of no interest and values
// a person wrote by hand (a command with quotes and commas, say) stay as
// they are, where QSettings would read such a value by its own quoting rules
// and write every key back in its own form.
//
// Keys belong to the section whose "[name]" line comes before them; those
// before any such line are in "General", as in QSettings' files. A line is a
// comment when it begins with ';' or '#'.
//
// Beside it, the forms in which QSettings writes values, so that a file
// written by either is read by both: IniUnquoted undoes QSettings' quoting
// and escapes, IniByteArray writes bytes as "@ByteArray(...)".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendax {

class CIniText {
 public:
  explicit CIniText(std::string_view text = {});

  // The value of `key` in `section` as written, without the blanks and tabs
  // around it; the last one when the key is there more than once.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Makes `value` the value of `key` in `section`: on the key's line, the
  // first when there are several (the others go), else on a new line at the
  // end of the section, else in a new section at the end ("General" at the
  // start). `value` holds no line feed.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);

  // Removes the section's "[name]" line and every line up to the next one.
  void RemoveSection(std::string_view section);

  // The file's text: the lines, each ending with a line feed.
  std::string Text() const;

 private:
  struct Line {
    std::string strText;     // as written, without its line end
    std::string strSection;  // the section it lies in
    std::string strKey;      // empty for a section line, a comment or a blank line
    bool bSectionHeader = false;
  };
  std::vector<Line> m_lines;
};

// A value as QSettings reads it: its quotes and backslash escapes undone,
// its unquoted commas separating the items of a list (`items`, left empty
// when there is no such comma). Text is UTF-8; an escape of a character
// above 0x7F gives that character in UTF-8.
std::string IniUnquoted(std::string_view value, std::vector<std::string>* pItems = nullptr);

// `bytes` as QSettings reads a byte array back: "@ByteArray(...)", every
// byte that is not printable ASCII, and '\', '"', ',' and ';', as an escape.
std::string IniByteArray(std::string_view bytes);

// The bytes of a value written as "@ByteArray(...)" (by IniByteArray or by
// QSettings); none for any other value.
std::optional<std::string> ParseIniByteArray(std::string_view value);

// A value as QSettings reads a bool: false when empty, "0" or "false" (in
// any case), true otherwise.
bool IniBool(std::string_view value);

}  // namespace wendax
