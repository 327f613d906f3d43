#pragma once

#include <QLabel>

namespace bz::app {

// The display window's marks (showDisplayIcon, hideDisplayIcon): a 90 x 20
// picture of a small monitor beside the words "Monitor 2", dark while the
// display window is off, lit while it is on. Clicking it emits clicked().
class TvImage : public QLabel {
  Q_OBJECT
 public:
  TvImage(bool on, QWidget* parent = nullptr);
  bool On() const { return on_; }

  static QPixmap Picture(bool on);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool on_;
};

}  // namespace bz::app
