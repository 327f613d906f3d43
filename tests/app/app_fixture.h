#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "find_widget.h"
#include "windows/main_window.h"
#include "windows/public_display_window.h"

namespace bz::app::test {

// A main window whose executable lives in a temporary program folder, with
// settings under a title of the test's own.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    options_.executable_path = folder_.filePath("Bergzeit2x");
    options_.settings_title = QString("Bergzeit2x-test-%1").arg(++counter_);
    options_.user_data_folder = folder_.filePath("data");
    // Never the machine's own serial devices: an empty device folder.
    options_.device_folder = folder_.filePath("dev");
    QDir().mkpath(options_.device_folder);
  }

  MainWindow& Open() {
    window_ = std::make_unique<MainWindow>(options_);
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    return *window_;
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window_.get(), key, modifiers);
    QCoreApplication::processEvents();
  }

  QTemporaryDir folder_;
  MainWindowOptions options_;
  std::unique_ptr<MainWindow> window_;
  static inline int counter_ = 0;
};

// Runs the event loop until `done` holds, for at most about 3 s; whether it holds.
inline bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 300; ++i) {
    QCoreApplication::processEvents();
    if (done()) return true;
    QTest::qWait(10);
  }
  return done();
}

// The main window's display window, which lives as long as the main window.
inline PublicDisplayWindow* DisplayWindowOf(const MainWindow& w) {
  return FindWidget<PublicDisplayWindow>(w, "displayWindow");
}

}  // namespace bz::app::test
