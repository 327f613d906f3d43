#pragma once

#include <QLabel>

namespace bz::app {

// A 22 x 22 round sign: picture 0 red with a white bar (blocked), picture 1
// green with a white cross (armed). Clicking it emits clicked().
class IndicatorImage : public QLabel {
  Q_OBJECT
 public:
  explicit IndicatorImage(QWidget* parent = nullptr);
  void SetPicture(int index);
  int Picture() const { return picture_; }

  static QPixmap Sign(int index);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int picture_ = -1;
};

}  // namespace bz::app
