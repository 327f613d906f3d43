/*
 * An AutomationProvider that drives no application and instead logs each request as one text line,
 * with a mutex guarding the log. Each object it hands out is a RecordingObject with a dotted path.
 * A get of Workbooks on Excel.Application records "get Excel.Application.Workbooks" and returns an
 * object with that longer path. Behaviour settings decide whether a running or new application can
 * be had and which member name throws, and every request is logged before it fails.
 */
#include "platform/recording_automation.h"

namespace bz {

namespace {

// Positional values come first, then named ones as name:=value, all joined by commas: 1, "x",
// Name:=true.
std::string JoinArguments(const std::vector<AutomationValue>& args,
                          const std::vector<NamedArgument>& named) {
  std::string text;
  for (const AutomationValue& a : args) {
    if (!text.empty()) text += ", ";
    text += DescribeValue(a);
  }
  for (const NamedArgument& n : named) {
    if (!text.empty()) text += ", ";
    text += n.name + ":=" + DescribeValue(n.value);
  }
  return text;
}

class RecordingObject : public AutomationObject {
 public:
  RecordingObject(RecordingAutomation& owner, std::string path)
      : owner_(owner), path_(std::move(path)) {}

  AutomationValue Get(std::string_view member, const std::vector<AutomationValue>& index) override {
    const std::string child = path_ + "." + std::string(member) +
                              (index.empty() ? "" : "(" + JoinArguments(index, {}) + ")");
    owner_.Record("get " + child);
    FailIfAsked(member);
    // Each get returns a new object and never a plain value, so AsObject on the result never
    // throws.
    return std::make_shared<RecordingObject>(owner_, child);
  }

  void Put(std::string_view member, const std::vector<AutomationValue>& index_and_value) override {
    std::string line = path_ + "." + std::string(member);
    if (index_and_value.size() > 1) {
      // Every value but the last is the index: Put("Cells", {1, 2, "x"}) on Excel.Application logs
      // Excel.Application.Cells(1, 2) = "x".
      const std::vector<AutomationValue> index(index_and_value.begin(), index_and_value.end() - 1);
      line += "(" + JoinArguments(index, {}) + ")";
    }
    line += " = " + (index_and_value.empty() ? std::string("<nothing>")
                                             : DescribeValue(index_and_value.back()));
    owner_.Record(line);
    FailIfAsked(member);
  }

  AutomationValue Call(std::string_view member, const std::vector<AutomationValue>& args,
                       const std::vector<NamedArgument>& named) override {
    owner_.Record(path_ + "." + std::string(member) + "(" + JoinArguments(args, named) + ")");
    FailIfAsked(member);
    // Calls return an empty value.
    return {};
  }

 private:
  void FailIfAsked(std::string_view member) const {
    const std::string& failing = owner_.behaviour().failing_member;
    // The names are compared ignoring case, as member names are; an empty failing_member makes
    // nothing fail.
    if (!failing.empty() && SameMemberName(member, failing)) {
      throw AutomationError("\"" + std::string(member) + "\" failed");
    }
  }

  RecordingAutomation& owner_;
  std::string path_;
};

}  // namespace

std::shared_ptr<AutomationObject> RecordingAutomation::GetRunningObject(
    std::string_view class_name) {
  Record("GetRunningObject " + std::string(class_name));
  if (!behaviour_.application_running) throw AutomationError("not running");
  return std::make_shared<RecordingObject>(*this, std::string(class_name));
}

std::shared_ptr<AutomationObject> RecordingAutomation::CreateObject(std::string_view class_name) {
  Record("CreateObject " + std::string(class_name));
  if (!behaviour_.can_start) throw AutomationError("cannot start");
  return std::make_shared<RecordingObject>(*this, std::string(class_name));
}

std::vector<std::string> RecordingAutomation::Log() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so the caller can read it while other calls are still
  // being recorded.
  return log_;
}

void RecordingAutomation::Record(std::string line) {
  std::lock_guard lock(mutex_);
  log_.push_back(std::move(line));
}

}  // namespace bz
