#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/automation.h"

namespace bz {

// An automation provider that runs no application: it writes down every request and answers
// gets with further recording objects, so that a test can compare the exact sequence an export
// sends. A log line reads, for example,
//   CreateObject Word.Basic
//   Word.Basic.FileOpen("/x/Protokollvorlage.doc")
//   Excel.Application.Cells(1, 2) = "Name"
//   Excel.Application.Workbooks.add()
//   Word.Basic.TextToTable(ConvertFrom:=1, NumColumns:=9)
// Safe to use from one worker thread while another thread reads the log afterwards.
class RecordingAutomation : public AutomationProvider {
 public:
  struct Behaviour {
    bool application_running = false;  // GetRunningObject finds one
    bool can_start = true;             // CreateObject succeeds
    std::string failing_member;        // a call, get or put of this member throws (after logging)
  };

  RecordingAutomation() = default;
  explicit RecordingAutomation(Behaviour behaviour) : behaviour_(std::move(behaviour)) {}

  std::shared_ptr<AutomationObject> GetRunningObject(std::string_view class_name) override;
  std::shared_ptr<AutomationObject> CreateObject(std::string_view class_name) override;

  std::vector<std::string> Log() const;
  void Record(std::string line);  // used by the recording objects
  const Behaviour& behaviour() const { return behaviour_; }

 private:
  Behaviour behaviour_;
  mutable std::mutex mutex_;
  std::vector<std::string> log_;
};

}  // namespace bz
