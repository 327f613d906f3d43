#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "shell/display_layout.h"
#include "timing/lane_view.h"

class QLabel;

namespace bz::app {

class DigitWidget;

// PublicDisplayWindow: the borderless, always-on-top window that shows both lanes'
// times, start numbers and the event title to the public on a monitor of its
// own. The lanes write into it whether it is shown or not; it never reads the
// time itself.
//
// Object names of its controls: titleLabel; for each lane N (1 or 2)
// laneNDigit3 .. laneNDigit8, laneNMinuteSeparator, laneNSecondSeparator and
// laneNNumbersStrip with laneNStartNumberLabel and laneNNextNumberLabel.
class PublicDisplayWindow : public QWidget, public DisplayWindowView {
  Q_OBJECT
 public:
  explicit PublicDisplayWindow(QWidget* parent = nullptr);
  ~PublicDisplayWindow() override;

  // DisplayWindowView: lane 1 in row 1, lane 2 in row 2.
  LaneDigitsView& LaneDigits(LaneId lane) override;
  void SetStartCaption(LaneId lane, const std::string& text) override;
  void SetNextCaption(LaneId lane, const std::string& text) override;

  // The caption of PanelTitle.
  void SetTitle(const QString& title);
  QString Title() const;

  // Moves the window onto monitor `monitor` of `monitors` (desktop bounds in
  // the platform's order): the whole monitor when it is not the first (the
  // operator's), else at most 600 x 450 of its top-left corner; and lays
  // every control out for that size as the two lane frames scaled: row 1 as
  // `lane1`, row 2 as `lane2`, measured where they stand. Escape closes the
  // window only while this monitor index is 0.
  void PlaceDisplay(const std::vector<Rect>& monitors, int monitor, const LaneFrameGeometry& lane1,
                    const LaneFrameGeometry& lane2);
  // The same with the lane frames of the last placement; the lane frames as
  // designed before the first.
  void PlaceDisplay(const std::vector<Rect>& monitors, int monitor);
  int Monitor() const { return monitor_; }
  DisplayScale Scale() const { return scale_; }

 signals:
  // The window was shown (true) or hidden (false) by the program.
  void visibilityChanged(bool visible);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  class RowView;
  struct Row {
    QWidget* panel = nullptr;
    QLabel* start_number_label = nullptr;
    QLabel* next_number_label = nullptr;
    std::array<DigitWidget*, 6> digits{};
    QLabel* minute_separator = nullptr;
    QLabel* second_separator = nullptr;
    std::unique_ptr<RowView> view;
  };

  void BuildRow(Row& row, int index);
  void ApplyLayout(const DisplayLayout& layout);

  QWidget* lanes_panel_ = nullptr;
  QLabel* title_label_ = nullptr;
  std::array<Row, 2> rows_;
  std::array<LaneFrameGeometry, 2> lanes_;  // what rows 1 and 2 scale
  DisplayScale scale_;
  int monitor_ = 0;
  bool fills_monitor_ = false;  // on a monitor of its own, which it fills
};

}  // namespace bz::app
