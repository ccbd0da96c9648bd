// The notes and messages of adding names to the search list.

#include "ui/add_notes.h"

#include "desktop/text_codec.h"
#include "searchlist/search_list_names.h"
#include "text/counted.h"
#include "text/file_type.h"

namespace wendax {

namespace {

// Names shown in one message at most; the rest are counted.
constexpr std::size_t kMaxNamesShown = 10;

}  // namespace

// Outcomes other than kAdded return from inside the switch; only an added name reaches the tests
// of `entry` below, which is empty for a row that is no path row.
std::optional<AddNote> NoteOfAdd(const CSearchList& rows, const std::string& strName, const AddResult& added,
                                 bool bUpdate, const std::optional<PathEntry>& entry) {
  switch (added.outcome) {
    case AddOutcome::kRefusedByType:
      return AddNote{
          ProbeName(strName).kind == NameKind::kDirectory
              ? "Not added: " + strName + " is a directory, and Check type is on (untick it to add a directory)"
              : "Not added: " + strName + " is no " + SearchedTypesText("or", false) + " file, and Check type is on"};
    case AddOutcome::kAlreadyListed: {
      // A null entry means the listed row has no Mask and Levels, so the note claims an update
      // only when one was asked for and the row is a path row.
      const bool bPathRow = rows.PathEntryOf(rows.Find(strName)) != nullptr;
      return AddNote{bUpdate && bPathRow ? "Already in the list: " + strName + "; its Mask and Levels are updated"
                                         : "Already in the list: " + strName};
    }
    case AddOutcome::kAdded: break;
    default: return std::nullopt;  // said by a box, or nothing typed
  }
  // The empty Mask is tested before Levels, so a row with both gets one note that names both, not
  // the Levels note, which would say that files are searched.
  if (entry && entry->strMask.empty()) {
    return AddNote{"Added: " + strName + ", but its Mask is empty" +
                   (entry->nLevels == 0 ? std::string(" and its Levels 0, as a selected file row leaves them") : "") +
                   ": it matches no file"};
  }
  if (entry && entry->nLevels == 0) {
    return AddNote{"Added: " + strName + " with Levels 0: only the files directly in it are searched"};
  }
  // The only note here marked routine; those above tell the user something unexpected.
  return AddNote{"Added: " + strName, true};
}

AddNote NoteOfExpansion(const std::string& strName, const ExpansionResult& expansion, bool bCheckType) {
  // The count is known to be positive here, so the cast to unsigned keeps its value.
  if (expansion.nAdded > 0) {
    return {"Added: " + Counted(static_cast<std::uint64_t>(expansion.nAdded), "file") + " from " + strName, true};
  }
  return {"No file from " + strName + " added: none below it matches the Mask" +
          (bCheckType ? std::string(" and Check type") : "") + ", or all are listed"};
}

std::string NotStorableText(const std::vector<std::string>& names) {
  std::string strText = names.size() == 1 ? "This name cannot be kept in the defaultfile"
                                          : std::to_string(names.size()) + " names cannot be kept in the defaultfile";
  strText += " (a line feed or the byte 0x1A in a name would change the file's lines), so ";
  strText += names.size() == 1 ? "it was not added:" : "they were not added:";
  // Stops at the end of the list or at the limit, whichever comes first.
  for (std::size_t n = 0; n < names.size() && n < kMaxNamesShown; ++n) {
    strText += '\n';
    // These names may hold line feeds themselves, and '\n' parts the names in this text, so each
    // goes through EscapeControls first.
    strText += EscapeControls(names[n]);
  }
  // The test also keeps the unsigned subtraction from wrapping: 12 names show 10 and "... and 2
  // more", 10 names add no such line.
  if (names.size() > kMaxNamesShown) {
    strText += "\n... and ";
    strText += std::to_string(names.size() - kMaxNamesShown);
    strText += " more";
  }
  return strText;
}

}  // namespace wendax
