#pragma once

// A merge sort that stays within its range for any deterministic comparison, even one that is not
// a strict weak ordering (numbers meeting non-numbers byte-wise, an application's comparison):
// the order is then some order of the elements, never undefined behaviour. For a strict weak
// ordering it sorts stably. Presorted input costs about n comparisons.

#include <cstddef>
#include <utility>
#include <vector>

namespace bz {
namespace detail {

template <class T, class Less>
void SafeSortRange(T* a, T* buf, size_t n, Less& less) {
  if (n <= 16) {
    for (size_t i = 1; i < n; ++i) {
      T x = std::move(a[i]);
      size_t j = i;
      while (j > 0 && less(x, a[j - 1])) {
        a[j] = std::move(a[j - 1]);
        --j;
      }
      a[j] = std::move(x);
    }
    return;
  }
  const size_t h = n / 2;
  SafeSortRange(a, buf, h, less);
  SafeSortRange(a + h, buf, n - h, less);
  if (!less(a[h], a[h - 1])) return;  // the halves are already in order
  for (size_t i = 0; i < h; ++i) buf[i] = std::move(a[i]);
  size_t i = 0, j = h, k = 0;  // k < j while i < h: the merge never overwrites unread input
  while (i < h && j < n) {
    if (less(a[j], buf[i])) {
      a[k++] = std::move(a[j++]);
    } else {
      a[k++] = std::move(buf[i++]);
    }
  }
  while (i < h) a[k++] = std::move(buf[i++]);
}

}  // namespace detail

template <class T, class Less>
void SafeSort(std::vector<T>& items, Less less) {
  if (items.size() < 2) return;
  std::vector<T> buffer(items.size() / 2 + 1);
  detail::SafeSortRange(items.data(), buffer.data(), items.size(), less);
}

}  // namespace bz
