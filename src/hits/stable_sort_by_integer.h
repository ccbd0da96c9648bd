#pragma once
// A stable sort of indices by an integer key of each, in linear time: the
// one sort under the display order of a run and the orders of the result
// list's column headers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace wendax {

// Reorders `order` stably by fnKeyOf of each index, ascending: a radix sort
// by 16-bit digits of the keys less the smallest, as many digits as the
// largest of those needs.
template <class KeyOf>
inline void StableSortByInteger(std::vector<std::uint32_t>& order, KeyOf fnKeyOf) {
  const std::size_t nCount = order.size();
  if (nCount < 2) return;
  std::vector<std::uint64_t> keys(nCount);
  std::int64_t nMin = std::numeric_limits<std::int64_t>::max();
  std::int64_t nMax = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = 0; i < nCount; ++i) {
    const std::int64_t nKey = fnKeyOf(order[i]);
    nMin = std::min(nMin, nKey);
    nMax = std::max(nMax, nKey);
    keys[i] = static_cast<std::uint64_t>(nKey);
  }
  if (nMin == nMax) return;
  for (std::uint64_t& nKey : keys) nKey -= static_cast<std::uint64_t>(nMin);
  const std::uint64_t nRange = static_cast<std::uint64_t>(nMax) - static_cast<std::uint64_t>(nMin);
  std::vector<std::uint64_t> sortedKeys(nCount);
  std::vector<std::uint32_t> sortedOrder(nCount);
  constexpr unsigned kDigitBits = 16;
  std::vector<std::size_t> next(std::size_t{1} << kDigitBits);
  for (unsigned nShift = 0; nShift < 64 && (nRange >> nShift) != 0; nShift += kDigitBits) {
    std::fill(next.begin(), next.end(), 0);
    for (const std::uint64_t nKey : keys) ++next[(nKey >> nShift) & 0xFFFF];
    std::size_t nStart = 0;
    for (std::size_t& nSlot : next) nStart += std::exchange(nSlot, nStart);
    for (std::size_t i = 0; i < nCount; ++i) {
      const std::size_t nTo = next[(keys[i] >> nShift) & 0xFFFF]++;
      sortedKeys[nTo] = keys[i];
      sortedOrder[nTo] = order[i];
    }
    keys.swap(sortedKeys);
    order.swap(sortedOrder);
  }
}

}  // namespace wendax
