/*
 * Helpers for late-bound automation values: a member-name comparison that ignores ASCII case,
 * extraction of an object result, and a short text for any value.
 */
#include "platform/automation.h"

namespace bz {

namespace {
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

// Names of different lengths differ at once; otherwise only A-Z are folded, so non-ASCII bytes
// must match exactly.
bool SameMemberName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::shared_ptr<AutomationObject> AsObject(const AutomationValue& value, std::string_view member) {
  const auto* object = std::get_if<std::shared_ptr<AutomationObject>>(&value);
  // Both a non-object value and an empty object pointer throw, so the returned pointer is never
  // null.
  if (object == nullptr || *object == nullptr) {
    throw AutomationError("\xE2\x80\x9E" + std::string(member) +
                          "\xE2\x80\x9C hat kein Objekt geliefert");
  }
  return *object;
}

std::string DescribeValue(const AutomationValue& value) {
  struct Describe {
    std::string operator()(std::monostate) const { return "<empty>"; }
    std::string operator()(const std::string& text) const { return "\"" + text + "\""; }
    std::string operator()(int32_t n) const { return std::to_string(n); }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(const std::shared_ptr<AutomationObject>&) const { return "<object>"; }
  };
  return std::visit(Describe{}, value);
}

}  // namespace bz
