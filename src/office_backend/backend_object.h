/*
 * Declares the helpers that the office backend objects share. Guarded runs an office call and
 * turns UNO exceptions into AutomationError. The argument readers take a text or integer argument
 * by its position, and UnknownMember throws for any member an object lacks. SingleMethodObject
 * answers one named method by running its stored action through Guarded; every property read or
 * write, and every other call, ends in UnknownMember.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/automation.h"

namespace bz::office {

// Runs an office call and turns what UNO throws into AutomationError.
void Guarded(std::string_view member, const std::function<void()>& call);

std::string TextArgument(const std::vector<AutomationValue>& args, size_t i,
                         std::string_view member);
int32_t IntegerArgument(const std::vector<AutomationValue>& args, size_t i,
                        std::string_view member);
[[noreturn]] void UnknownMember(std::string_view object, std::string_view member);

// A member that only calls one function: "add", "select", "Autofit".
class SingleMethodObject : public AutomationObject {
 public:
  SingleMethodObject(std::string name, std::string method, std::function<void()> action)
      : name_(std::move(name)), method_(std::move(method)), action_(std::move(action)) {}
  AutomationValue Get(std::string_view member, const std::vector<AutomationValue>&) override {
    // UnknownMember is [[noreturn]], so these overrides need no return statement.
    UnknownMember(name_, member);
  }
  void Put(std::string_view member, const std::vector<AutomationValue>&) override {
    UnknownMember(name_, member);
  }
  AutomationValue Call(std::string_view member, const std::vector<AutomationValue>&,
                       const std::vector<NamedArgument>&) override {
    if (!SameMemberName(member, method_)) UnknownMember(name_, member);
    Guarded(member, action_);
    return {};
  }

 private:
  std::string name_;
  std::string method_;
  std::function<void()> action_;
};

}  // namespace bz::office
