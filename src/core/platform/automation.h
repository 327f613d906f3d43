#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bz {

class AutomationObject;

// A value handed to or returned by an automation member: nothing, a text (UTF-8), an integer, a
// truth value, or another automation object.
using AutomationValue =
    std::variant<std::monostate, std::string, int32_t, bool, std::shared_ptr<AutomationObject>>;

// An argument passed by its name ("ConvertFrom" = 1).
struct NamedArgument {
  std::string name;
  AutomationValue value;
  friend bool operator==(const NamedArgument&, const NamedArgument&) = default;
};

// What an automation call reports when the application refuses it or cannot be reached.
class AutomationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An object of an office application, driven by member name (late binding). Member names match
// case-insensitively ("Autofit" and "AutoFit" are one member). Every member may throw
// AutomationError.
class AutomationObject {
 public:
  virtual ~AutomationObject() = default;
  // Property get; `index` holds the indices of an indexed property.
  virtual AutomationValue Get(std::string_view member,
                              const std::vector<AutomationValue>& index) = 0;
  AutomationValue Get(std::string_view member) { return Get(member, {}); }
  // Property put; `index_and_value` holds the indices, if any, and the value last.
  virtual void Put(std::string_view member,
                   const std::vector<AutomationValue>& index_and_value) = 0;
  // Method call with positional and named arguments.
  virtual AutomationValue Call(std::string_view member, const std::vector<AutomationValue>& args,
                               const std::vector<NamedArgument>& named) = 0;
  AutomationValue Call(std::string_view member, const std::vector<AutomationValue>& args = {}) {
    return Call(member, args, {});
  }
};

// Where automation objects come from: by class name ("Excel.Application", "Word.Basic").
class AutomationProvider {
 public:
  virtual ~AutomationProvider() = default;
  // The object of an application that is already running; AutomationError when there is none.
  virtual std::shared_ptr<AutomationObject> GetRunningObject(std::string_view class_name) = 0;
  // A new object, starting the application if need be; AutomationError when that fails.
  virtual std::shared_ptr<AutomationObject> CreateObject(std::string_view class_name) = 0;
};

// True when two member names are the same apart from ASCII letter case.
bool SameMemberName(std::string_view a, std::string_view b);

// The object a get returned; AutomationError when it returned something else.
std::shared_ptr<AutomationObject> AsObject(const AutomationValue& value, std::string_view member);

// A value as a short readable text: "text" in double quotes, 12, true, <object>, <empty>.
std::string DescribeValue(const AutomationValue& value);

}  // namespace bz
