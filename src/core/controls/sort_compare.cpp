#include "controls/sort_compare.h"

#include <algorithm>

#include "platform/locale_conversions.h"

namespace bz {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int CompareBytes(std::string_view a, std::string_view b) {
  int r = a.compare(b);  // char_traits<char> compares as unsigned char
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void FoldAsciiCase(std::string& text) {
  for (char& c : text) c = FoldAscii(c);
}

bool EqualsFoldedAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

int CompareEmbeddedNumbers(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
  // Keep the positions where the texts differ or hold digits; the last common position takes
  // the remainders of both texts along, unless it is the same non-digit.
  const size_t n = std::min(a.size(), b.size());
  std::string s, t;
  for (size_t i = 0; i < n; ++i) {
    if (a[i] == b[i] && !IsDigit(a[i])) continue;
    if (i == n - 1) {
      s.append(a.substr(i));
      t.append(b.substr(i));
    } else {
      s += a[i];
      t += b[i];
    }
  }
  // Walk both from their ends: every position with the same non-digit shortens both by one.
  const size_t m = std::min(s.size(), t.size());
  size_t cut = 0;
  for (size_t k = 0; k < m; ++k) {
    char cs = s[s.size() - 1 - k], ct = t[t.size() - 1 - k];
    if (cs == ct && !IsDigit(cs)) ++cut;
  }
  s.resize(s.size() - cut);
  t.resize(t.size() - cut);
  if (s == t) return 0;
  auto x = TextToInt32(s), y = TextToInt32(t);
  if (!x || !y) return CompareBytes(s, t);
  return *x < *y ? -1 : 1;  // equal values written differently give 1
}

}  // namespace bz
