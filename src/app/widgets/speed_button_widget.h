#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <memory>

#include "controls/speed_button.h"
#include "timing/race_control.h"

namespace bz::app {

// SpeedButton: an owner-drawn button painted from the core's face
// computation. Hot tracking, groups and presses follow the core model.
class SpeedButtonWidget : public QWidget {
  Q_OBJECT
 public:
  explicit SpeedButtonWidget(QWidget* parent = nullptr);
  ~SpeedButtonWidget() override;

  SpeedButton& Model();
  const SpeedButton& Model() const;

  void SetCaption(const QString& caption);
  void SetCaptionFont(const QFont& font);
  void SetHotTrackFont(const QFont& font);  // also switches UseHotTrackFont on
  void SetGlyph(const QPixmap& strip);      // images side by side, square
  void SetButtonEnabled(bool enabled);
  // Caption colour at rest and while the mouse is over the button.
  void SetFontColors(const QColor& normal, const QColor& hot);
  // Race buttons: enabled state, caption and colours from race control.
  void ApplyLook(const CommandButtonLook& look);

 signals:
  // Any mouse button pressed on the button (START and STOPP act on this).
  void mousePressed(Qt::MouseButton button);
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bz::app
