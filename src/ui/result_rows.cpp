// The result list's rows: compact storage and display orders.

#include "ui/result_rows.h"

#include <malloc.h>

#include <algorithm>
#include <utility>

#include "hits/hit_order.h"

namespace wendax {

void GiveFreedRowsBack() {
  // A large block freed raises glibc's thresholds for both, up to 32 MiB
  // for mapping a block of its own and 64 MiB for trimming a heap's top;
  // a thread's heap is only 64 MiB, so its top was never given back. Fixed
  // here: blocks up to 32 MiB come from the heaps, as they would by then,
  // and a heap's free top beyond 1 MiB goes back to the system.
  ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
}

std::size_t CResultRows::Append(std::vector<HitBatch>&& batches) {
  const std::size_t nBefore = m_keys.size();
  for (HitBatch& batch : batches) {
    if (batch.hits.empty()) continue;
    // The pieces of one file come one after the other: they share a name.
    if (m_fileViews.empty() || m_fileViews.back() != batch.strFile) {
      m_fileViews.push_back(m_files.emplace_back(std::move(batch.strFile)));
    }
    const auto nFile = static_cast<std::uint32_t>(m_fileViews.size() - 1);
    // The batch's texts, one after the other, are taken over as they are:
    // nothing is copied, and the memory stays where the search put it.
    const auto nBlock = static_cast<std::uint32_t>(m_blocks.size());
    for (const HitBatch::Entry& hit : batch.hits) {
      if (hit.nFileLine != hit.nLine) {
        m_otherFileLines.emplace_back(static_cast<std::uint32_t>(m_keys.size()), hit.nFileLine);
      }
      m_keys.push_back(DisplaySortKey{hit.nScore, nFile, hit.nLine});
      m_texts.push_back(RowText{static_cast<float>(hit.dScore), nBlock, static_cast<std::uint32_t>(hit.nTextBegin),
                                static_cast<std::uint32_t>(hit.nTextSize)});
    }
    m_blocks.push_back(std::move(batch.strTexts));
  }
  const std::size_t nAdded = m_keys.size() - nBefore;
  if (m_nSortKey != kNewestFirst) {
    for (std::size_t i = nBefore; i < m_keys.size(); ++i) m_order.push_back(static_cast<std::uint32_t>(i));
    m_nUnmerged += nAdded;
  }
  return nAdded;
}

void CResultRows::Clear() {
  // Swapped with empty ones, so that the memory goes back.
  std::vector<DisplaySortKey>().swap(m_keys);
  std::vector<RowText>().swap(m_texts);
  std::deque<std::string>().swap(m_files);
  std::vector<std::string_view>().swap(m_fileViews);
  std::vector<std::string>().swap(m_blocks);
  std::vector<std::pair<std::uint32_t, Line>>().swap(m_otherFileLines);
  std::vector<std::uint32_t>().swap(m_order);
  m_nSortKey = kNewestFirst;
  m_bReversed = false;
  m_nUnmerged = 0;
  // Freed pieces inside the heaps are given back too (see
  // GiveFreedRowsBack for the heaps' tops).
  ::malloc_trim(0);
}

std::string_view CResultRows::Text(std::uint32_t nFound) const {
  const RowText& where = m_texts[nFound];
  return std::string_view(m_blocks[where.nBlock]).substr(where.nOffset, where.nSize);
}

HitRecord CResultRows::Record(std::uint32_t nFound) const {
  const DisplaySortKey& key = m_keys[nFound];
  return HitRecord{key.nLine, key.nScore, std::string(File(nFound))};
}

CResultRows::Line CResultRows::FileLine(std::uint32_t nFound) const {
  const auto other = std::lower_bound(m_otherFileLines.begin(), m_otherFileLines.end(), nFound,
                                      [](const auto& row, std::uint32_t nRow) { return row.first < nRow; });
  return other != m_otherFileLines.end() && other->first == nFound ? other->second : m_keys[nFound].nLine;
}

void CResultRows::SortBy(int nKey, bool bReversed) {
  if (nKey != SORT_BY_SCORE && nKey != SORT_BY_FILE && nKey != SORT_BY_LINE) return;
  if (m_nUnmerged > 0) TakeMergeMoves();
  if (m_order.empty()) {  // the newest first
    m_order.resize(m_keys.size());
    for (std::size_t nRow = 0; nRow < m_order.size(); ++nRow) {
      m_order[nRow] = static_cast<std::uint32_t>(m_keys.size() - 1 - nRow);
    }
  }
  // The reverse of a stable sort of the reversed rows: the order reversed,
  // while rows that compare equal keep their order.
  if (bReversed) std::reverse(m_order.begin(), m_order.end());
  StableSortByHitKey(m_order, m_keys, m_fileViews, nKey);
  if (bReversed) std::reverse(m_order.begin(), m_order.end());
  m_nSortKey = nKey;
  m_bReversed = bReversed;
}

void CResultRows::SortForDisplay() {
  m_order = DisplayOrder(m_keys, m_fileViews);
  m_nSortKey = kDisplayOrder;
  m_bReversed = false;
  m_nUnmerged = 0;
}

std::uint32_t CResultRows::MergeMoves::NewRowOf(std::uint32_t nRow) const {
  if (nRow >= nOld) return addedTo[nRow - nOld];
  const auto nMergedBefore = std::upper_bound(oldBefore.begin(), oldBefore.end(), nRow) - oldBefore.begin();
  return nRow + static_cast<std::uint32_t>(nMergedBefore);
}

CResultRows::MergeMoves CResultRows::TakeMergeMoves() {
  MergeMoves moves;
  if (m_nUnmerged == 0) return moves;
  if (m_nSortKey == kDisplayOrder) m_nSortKey = SORT_BY_SCORE;
  const int nKey = m_nSortKey;
  const bool bReversed = m_bReversed;
  moves.nOld = m_order.size() - m_nUnmerged;
  const auto before = [this, nKey, bReversed](std::uint32_t nFirst, std::uint32_t nSecond) {
    const int nCompared = CompareHitKeys(m_keys[nFirst], m_keys[nSecond], m_fileViews, nKey);
    return bReversed ? nCompared > 0 : nCompared < 0;
  };
  // The added rows in their order, each with its place among them before.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> added;
  added.reserve(m_nUnmerged);
  for (std::size_t t = 0; t < m_nUnmerged; ++t) {
    added.emplace_back(m_order[moves.nOld + t], static_cast<std::uint32_t>(t));
  }
  std::stable_sort(added.begin(), added.end(),
                   [&before](const auto& first, const auto& second) { return before(first.first, second.first); });
  std::vector<std::uint32_t> merged;
  merged.reserve(m_order.size());
  moves.addedTo.resize(added.size());
  moves.oldBefore.reserve(added.size());
  const auto oldEnd = m_order.begin() + static_cast<std::ptrdiff_t>(moves.nOld);
  auto from = m_order.begin();
  for (const auto& [nRow, nPlace] : added) {
    // After the old rows it equals: the first old row it comes before.
    const auto at = std::upper_bound(from, oldEnd, nRow, before);
    merged.insert(merged.end(), from, at);
    from = at;
    moves.oldBefore.push_back(static_cast<std::uint32_t>(at - m_order.begin()));
    moves.addedTo[nPlace] = static_cast<std::uint32_t>(merged.size());
    merged.push_back(nRow);
  }
  merged.insert(merged.end(), from, oldEnd);
  m_order = std::move(merged);
  m_nUnmerged = 0;
  return moves;
}

std::size_t CResultRows::MemoryBytes() const {
  std::size_t nBytes = m_keys.capacity() * sizeof(DisplaySortKey) + m_texts.capacity() * sizeof(RowText) +
                       m_fileViews.capacity() * sizeof(std::string_view) + m_order.capacity() * sizeof(std::uint32_t) +
                       m_blocks.capacity() * sizeof(std::string) +
                       m_otherFileLines.capacity() * sizeof(m_otherFileLines[0]);
  for (const std::string& strFile : m_files) nBytes += sizeof(std::string) + strFile.capacity();
  for (const std::string& block : m_blocks) nBytes += block.capacity();
  return nBytes;
}

}  // namespace wendax
