#include "backend_object.h"

#include <com/sun/star/uno/Exception.hpp>

#include "office_connection.h"

namespace bz::office {

void Guarded(std::string_view member, const std::function<void()>& call) {
  try {
    call();
  } catch (const ::com::sun::star::uno::Exception& e) {
    throw AutomationError("\"" + std::string(member) + "\": " + ToUtf8(e.Message));
  }
}

std::string TextArgument(const std::vector<AutomationValue>& args, size_t i,
                         std::string_view member) {
  const std::string* text = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
  if (text == nullptr) throw AutomationError("\"" + std::string(member) + "\" needs a text");
  return *text;
}

int32_t IntegerArgument(const std::vector<AutomationValue>& args, size_t i,
                        std::string_view member) {
  const int32_t* n = i < args.size() ? std::get_if<int32_t>(&args[i]) : nullptr;
  if (n == nullptr) throw AutomationError("\"" + std::string(member) + "\" needs a number");
  return *n;
}

void UnknownMember(std::string_view object, std::string_view member) {
  throw AutomationError(std::string(object) + " has no member \"" + std::string(member) + "\"");
}

}  // namespace bz::office
