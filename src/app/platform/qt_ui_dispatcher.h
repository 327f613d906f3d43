#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/ui_dispatcher.h"

namespace bz::app {

// Queues calls from worker threads onto the Qt event loop of the UI thread.
class QtUiDispatcher final : public UiDispatcher {
 public:
  void Post(std::function<void()> call) override {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
  }
};

}  // namespace bz::app
