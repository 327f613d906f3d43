#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "fakes/queue_ui_dispatcher.h"
#include "office/office_export_runner.h"

namespace bz {
namespace {

TEST(OfficeExportRunner, RunsTheWorkBesideTheUiThreadAndOneExportAtATime) {
  test::QueueUiDispatcher ui;
  OfficeExportRunner runner(ui);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> works{0};
  int done = 0;
  ASSERT_TRUE(runner.Start(
      [&] {
        released.wait();  // the office is slow to answer
        ++works;
      },
      [&] { ++done; }));
  // Start returned while the work still waits: the UI thread was not held.
  EXPECT_TRUE(runner.Busy());
  EXPECT_FALSE(runner.Start([&] { ++works; }, [&] { ++done; }));
  release.set_value();
  ASSERT_TRUE(ui.RunUntil([&] { return done == 1; }));
  EXPECT_FALSE(runner.Busy());
  EXPECT_EQ(works.load(), 1);

  // Free again; a throwing work still ends with its completion on the UI thread.
  ASSERT_TRUE(runner.Start([] { throw std::runtime_error("office gone"); }, [&] { ++done; }));
  ASSERT_TRUE(ui.RunUntil([&] { return done == 2; }));
  EXPECT_FALSE(runner.Busy());
}

TEST(OfficeExportRunner, TheEndOfTheProgramWaitsForAHungOfficeOnlyAsLongAsItChooses) {
  test::QueueUiDispatcher ui;
  OfficeExportRunner runner(ui);
  EXPECT_TRUE(runner.WaitForRunningWork(std::chrono::milliseconds(0)));  // nothing runs

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ASSERT_TRUE(runner.Start([&] { released.wait(); }, [] {}));
  // The office does not answer: the wait gives up, though the UI loop never runs.
  EXPECT_FALSE(runner.WaitForRunningWork(std::chrono::milliseconds(20)));
  release.set_value();
  // It answers: the wait ends once the work has returned, still without the UI loop.
  EXPECT_TRUE(runner.WaitForRunningWork(std::chrono::seconds(30)));
  EXPECT_TRUE(runner.Busy());  // the completion waits for the UI thread
}

}  // namespace
}  // namespace bz
