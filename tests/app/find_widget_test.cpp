#include "find_widget.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

namespace bz::app::test {
namespace {

// A renamed or doubled control must fail the test that looks for it, never
// hand it some other widget.
class FindWidgetTest : public ::testing::Test {
 protected:
  FindWidgetTest() {
    root_.setObjectName("form");
    auto* box = new QWidget(&root_);
    caption_ = new QLabel(box);  // a grandchild: the search goes down the whole tree
    caption_->setObjectName("caption");
    for (int i = 0; i < 2; ++i) (new QLabel(&root_))->setObjectName("twice");
    (new QLineEdit(&root_))->setObjectName("nameEdit");
  }

  QWidget root_;
  QLabel* caption_;
};

TEST_F(FindWidgetTest, FindsTheOneWidgetOfThatNameAndType) {
  EXPECT_EQ(FindWidget<QLabel>(root_, "caption"), caption_);
  EXPECT_EQ(FindWidget<QWidget>(root_, "caption"), caption_);
}

TEST_F(FindWidgetTest, AMissingOrRepeatedNameFailsAndSaysWhy) {
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(FindWidget<QLabel>(root_, "title"), WidgetNotFound),
                          "no QLabel named \"title\" below QWidget \"form\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(FindWidget<QLabel>(root_, "nameEdit"), WidgetNotFound),
                          "no QLabel named \"nameEdit\" below QWidget \"form\"; there is a "
                          "QLineEdit");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(FindWidget<QLabel>(root_, "twice"), WidgetNotFound),
                          "2 of QLabel named \"twice\" below QWidget \"form\"; the name must be "
                          "unique there");
}

}  // namespace
}  // namespace bz::app::test
