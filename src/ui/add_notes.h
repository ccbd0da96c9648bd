#pragma once
// What adding names to the search list says where its rules say nothing
// themselves: the note for the status line on what adding one name, or
// expanding a directory, came to, and the text of the box for names that
// the default file cannot keep. Names are bytes, as typed or found.

#include <optional>
#include <string>
#include <vector>

#include "searchlist/path_entry.h"
#include "searchlist/search_list.h"
#include "searchlist/search_list_files.h"

namespace wendax {

// A note for the status line; a routine one (a name added as asked) is only
// counted where several come together.
struct AddNote {
  std::string strText;
  bool bRoutine = false;
};

// What adding `strName` to `rows` came to (`added`); `bUpdate` is whether an
// existing path row was to take the Mask and Levels, `entry` the new row's
// PathEntry for a path row. Nothing when a box says it, or nothing was typed.
std::optional<AddNote> NoteOfAdd(const CSearchList& rows, const std::string& strName, const AddResult& added,
                                 bool bUpdate, const std::optional<PathEntry>& entry);

// What expanding the directory `strName` into file rows came to.
AddNote NoteOfExpansion(const std::string& strName, const ExpansionResult& expansion, bool bCheckType);

// The text of the box for `names`, which were not added because the default
// file could not keep them; at most the first ten are listed.
std::string NotStorableText(const std::vector<std::string>& names);

}  // namespace wendax
