#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/after_command.h"
#include "platform/tick_counter.h"
#include "platform/ui_dispatcher.h"
#include "session/race_session.h"
#include "shell/settings.h"
#include "web/race_snapshot.h"

class QLabel;

namespace bz::app {

class LiveResultsServer;

// The live results on the network: the server on the settings' port and interface, the
// snapshots it is given once after every command that changed the race, and the address with
// its QR code on the main window (or why the results are off).
class LiveResultsController : public QObject {
  Q_OBJECT
 public:
  LiveResultsController(RaceSession& session, const Settings& settings, std::string app_title,
                        const TickCounter& ticks, UiDispatcher& ui, QLabel* address_label,
                        QLabel* qr_label);
  ~LiveResultsController() override;

  // Starts, restarts or stops the server after the settings; shows its address or why not.
  void Start();
  // After OK in the settings: a server that could not start before (a port in use) tries again.
  void StartIfDown();
  // One snapshot once the command that changed the race is done.
  void SchedulePublish();
  // No client waits on the way out.
  void Stop();
  // What other flows add to every snapshot (the results by class).
  void SetSnapshotAddition(std::function<void(RaceSnapshot&)> add);
  // The server while the port is set and could be taken; else null.
  LiveResultsServer* Server() const { return server_.get(); }

 private:
  void Publish();

  RaceSession& session_;
  const Settings& settings_;
  std::string app_title_;
  const TickCounter& ticks_;
  QLabel* address_label_;
  QLabel* qr_label_;
  std::unique_ptr<LiveResultsServer> server_;
  uint64_t version_ = 0;
  AfterCommand publish_;
  std::function<void(RaceSnapshot&)> add_to_snapshot_;
};

}  // namespace bz::app
