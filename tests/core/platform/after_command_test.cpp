/*
 * Tests AfterCommand, which puts its callback on the UI dispatcher's queue and runs it only when
 * that queue is run, after the current command.
 */
#include "platform/after_command.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakes/queue_ui_dispatcher.h"

namespace bz {
namespace {

TEST(AfterCommand, ManyRequestsDuringACommandGiveOneRunAfterIt) {
  test::QueueUiDispatcher ui;
  int runs = 0;
  AfterCommand task(ui, [&runs] { ++runs; });
  EXPECT_FALSE(task.Pending());
  for (int i = 0; i < 5; ++i) task.Schedule();
  EXPECT_TRUE(task.Pending());
  EXPECT_EQ(runs, 0);  // never inside the command
  // Five Schedule calls while pending put exactly one item on the queue.
  EXPECT_EQ(ui.RunPending(), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(task.Pending());

  // The next command asks again.
  task.Schedule();
  EXPECT_EQ(ui.RunPending(), 1);
  EXPECT_EQ(runs, 2);
}

TEST(AfterCommand, ARequestFromTheRunItselfRunsOnceMore) {
  test::QueueUiDispatcher ui;
  int runs = 0;
  std::unique_ptr<AfterCommand> task;
  task = std::make_unique<AfterCommand>(ui, [&] {
    // A Schedule from inside the first run is not swallowed: the queue runs two items and the
    // callback twice.
    if (++runs == 1) task->Schedule();
  });
  task->Schedule();
  EXPECT_EQ(ui.RunPending(), 2);
  EXPECT_EQ(runs, 2);
}

TEST(AfterCommand, ARunQueuedWhenItIsDestroyedDoesNothing) {
  test::QueueUiDispatcher ui;
  int runs = 0;
  auto task = std::make_unique<AfterCommand>(ui, [&runs] { ++runs; });
  task->Schedule();
  task.reset();
  // The queued item still runs after the task is destroyed, but it no longer calls the callback.
  EXPECT_EQ(ui.RunPending(), 1);
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace bz
