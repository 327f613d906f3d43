/*
 * Helpers for office automation members that turn failures into AutomationError with German
 * messages naming the member. The failures covered are office exceptions raised during a call,
 * missing or mistyped arguments, and unknown members.
 */
#include "backend_object.h"

#include <com/sun/star/uno/Exception.hpp>

#include "office_connection.h"

namespace bz::office {

// Only UNO exceptions are translated; the office's message is appended in parentheses when it is
// not empty.
void Guarded(std::string_view member, const std::function<void()>& call) {
  try {
    call();
  } catch (const ::com::sun::star::uno::Exception& e) {
    // The office's own words stay as a hint for whoever helps the operator.
    const std::string detail = ToUtf8(e.Message);
    throw AutomationError("Das Office hat „" + std::string(member) + "“ abgelehnt" +
                          (detail.empty() ? std::string() : " (" + detail + ")"));
  }
}

std::string TextArgument(const std::vector<AutomationValue>& args, size_t i,
                         std::string_view member) {
  // Only the exact std::string alternative is accepted. A number at that position is refused
  // rather than converted, as is an index past the end.
  const std::string* text = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
  if (text == nullptr) throw AutomationError("„" + std::string(member) + "“ braucht einen Text");
  return *text;
}

int32_t IntegerArgument(const std::vector<AutomationValue>& args, size_t i,
                        std::string_view member) {
  // Same rule for numbers: only an int32_t alternative passes, and a text is never parsed.
  const int32_t* n = i < args.size() ? std::get_if<int32_t>(&args[i]) : nullptr;
  if (n == nullptr) throw AutomationError("„" + std::string(member) + "“ braucht eine Zahl");
  return *n;
}

void UnknownMember(std::string_view object, std::string_view member) {
  // Always throws; it never returns normally.
  throw AutomationError("„" + std::string(object) + "“ kennt „" + std::string(member) + "“ nicht");
}

}  // namespace bz::office
