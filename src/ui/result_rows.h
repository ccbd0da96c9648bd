#pragma once
// CResultRows: the rows of the result list, kept compactly so that millions
// of hits fit: per row only its sort key (score in hundredths, file, line),
// its score as a float for the score text, and where its line's text lies.
// File names are kept once per run of hits of one file; the lines' texts lie
// one after the other in blocks, as a search hands them over in a batch of
// one file's hits. Cell texts are made when they are asked for (see
// CResultList), never stored.
//
// Rows are numbered in the order found. Which row is shown where is the
// display order: until the rows are sorted, the newest row first, as a list
// that inserts each hit as its top row shows them; once sorted by a column,
// that column's order, into which rows added later are merged after the
// rows they equal; or the order a finished run shows (SortForDisplay). The
// orders are the engine's: CompareHits by a key, and DisplayOrder.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hits/hit_record.h"
#include "hits/search_sink.h"

namespace wendax {

// Sets up the heaps so that the memory of rows that are cleared goes back
// to the system: a big run's texts are made on the run's threads, in heaps
// of their own, which would otherwise keep hundreds of megabytes resident
// for good. Once, at the program's start, before any thread of a run.
void GiveFreedRowsBack();

class CResultRows {
 public:
  // The line number's type: the sort key's.
  using Line = decltype(DisplaySortKey::nLine);

  // What the display order is.
  static constexpr int kNewestFirst = -1;   // as found, the newest first
  static constexpr int kDisplayOrder = -2;  // as a finished run shows them

  // Adds the hits of `batches`, which come in the order found; returns how
  // many rows were added. While sorted by a column, the new rows take their
  // places in its order (see TakeMergeMoves).
  std::size_t Append(std::vector<HitBatch>&& batches);

  // Removes every row and gives its memory back to the system.
  void Clear();

  std::size_t Count() const { return m_keys.size(); }

  // The row (in the order found) shown at display row `nRow`.
  std::uint32_t RowAt(std::size_t nRow) const {
    return m_order.empty() ? static_cast<std::uint32_t>(m_keys.size() - 1 - nRow) : m_order[nRow];
  }

  const DisplaySortKey& Key(std::uint32_t nFound) const { return m_keys[nFound]; }
  float Score(std::uint32_t nFound) const { return m_texts[nFound].fScore; }
  std::string_view File(std::uint32_t nFound) const { return m_fileViews[m_keys[nFound].nFile]; }
  std::string_view Text(std::uint32_t nFound) const;
  HitRecord Record(std::uint32_t nFound) const;
  // The row's line in its file as an editor counts it (Hit::nFileLine).
  Line FileLine(std::uint32_t nFound) const;

  // The file names kept, each the name of one run of rows.
  std::size_t FileCount() const { return m_fileViews.size(); }
  std::string_view FileName(std::size_t nFile) const { return m_fileViews[nFile]; }

  // Sorts the display order stably by CompareHits under `nKey` (0 score, 1
  // file name, 3 line), or with `bReversed` by the reverse of that order
  // (rows that compare equal still keep their order); any other key changes
  // nothing. Rows added later are merged into that order.
  void SortBy(int nKey, bool bReversed = false);

  // The order a finished run shows: by score, highest first, then file
  // name, line, and the order found.
  void SortForDisplay();

  int SortKey() const { return m_nSortKey; }
  // Whether the order of SortKey() is reversed.
  bool IsReversed() const { return m_bReversed; }

  // How display rows move when added rows are merged into a sorted order.
  struct MergeMoves {
    std::size_t nOld = 0;  // rows in order before the merge, at display rows [0, nOld)
    // For each merged row in its new order, how many of the old rows come
    // before it.
    std::vector<std::uint32_t> oldBefore;
    // The new display row of each added row, by its display row less nOld
    // before the merge.
    std::vector<std::uint32_t> addedTo;

    std::uint32_t NewRowOf(std::uint32_t nRow) const;
  };

  // After an Append while sorted, the rows it added stand at the display
  // order's end; this puts them in their places, after the rows they equal,
  // and says how display rows moved. Rows added after SortForDisplay are
  // merged by score.
  MergeMoves TakeMergeMoves();

  // The bytes the rows hold, their texts and names included.
  std::size_t MemoryBytes() const;

 private:
  // Where a row's text lies, and its score for the score text.
  struct RowText {
    float fScore = 0.0f;
    std::uint32_t nBlock = 0;
    std::uint32_t nOffset = 0;
    std::uint32_t nSize = 0;
  };

  std::vector<DisplaySortKey> m_keys;  // by row, in the order found
  std::vector<RowText> m_texts;        // by row
  std::deque<std::string> m_files;     // never moved, so that the views hold
  std::vector<std::string_view> m_fileViews;
  std::vector<std::string> m_blocks;  // the texts, a batch's in one block
  // The file lines of the rows whose file line is not their line number
  // (rows after a line longer than a read), ascending by row: few rows
  // have one, and the others need no room for it.
  std::vector<std::pair<std::uint32_t, Line>> m_otherFileLines;
  std::vector<std::uint32_t> m_order;  // display row -> row; empty while newest first
  int m_nSortKey = kNewestFirst;
  bool m_bReversed = false;
  std::size_t m_nUnmerged = 0;  // rows at the order's end still to be merged
};

}  // namespace wendax
