#include "widgets/float_spin_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <algorithm>

#include "controls/float_edit_text.h"
#include "platform/qt_locale.h"

namespace bz::app {

namespace {

constexpr char32_t kBackspace = 8;
constexpr char32_t kCarriageReturn = 13;
constexpr char32_t kEscape = 27;

// Positions in the field's text (UTF-16) and in the model's text (UTF-8 bytes).
int BytesBefore(const QString& text, int position) {
  return static_cast<int>(text.left(position).toUtf8().size());
}

int CharsBefore(const std::string& text, int bytes) {
  return static_cast<int>(QString::fromUtf8(text.data(), bytes).size());
}

// A pasted text ends at its first line break, as in any single-line field.
QString FirstLine(QString text) {
  const qsizetype end = text.indexOf(QRegularExpression("[\r\n]"));
  if (end >= 0) text.truncate(end);
  return text;
}

}  // namespace

// The up/down button pair inside the field's right edge. Held down, a button
// steps at once, again after 400 ms and then every 100 ms until released.
class FloatSpinButtons : public QWidget {
 public:
  FloatSpinButtons(FloatSpinEdit* edit, TimerService& timers)
      : QWidget(edit), edit_(edit), repeat_(timers) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(SpinFloatEdit::kButtonWidth, SpinFloatEdit::kButtonHeight);
  }

  // 1: the up button is held, 2: the down button, 0: none.
  int Held() const { return held_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const bool up = event->position().y() < height() / 2.0;
    held_ = up ? 1 : 2;
    update();
    repeat_.Press([this, up] { edit_->SpinClick(up); });
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Stop();
  }
  void hideEvent(QHideEvent*) override { Stop(); }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) Stop();
    QWidget::changeEvent(event);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
      QStyleOptionButton bevel;
      bevel.initFrom(this);
      bevel.rect = halves[i];
      bevel.state |= held_ == i + 1 ? QStyle::State_Sunken : QStyle::State_Raised;
      style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &bevel, &painter, this);
      QStyleOption arrow;
      arrow.initFrom(this);
      arrow.rect = halves[i].adjusted(3, 1, -3, -1);
      if (held_ == i + 1) arrow.rect.translate(1, 1);
      style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                             &arrow, &painter, this);
    }
  }

 private:
  void Stop() {
    repeat_.Release();
    if (held_ != 0) {
      held_ = 0;
      update();
    }
  }

  FloatSpinEdit* edit_;
  SpinButtonRepeat repeat_;
  int held_ = 0;
};

FloatSpinEdit::FloatSpinEdit(QWidget* parent)
    : FloatSpinEdit(SystemLocale().decimal_separator, parent) {}

FloatSpinEdit::FloatSpinEdit(char decimal_separator, QWidget* parent)
    : QLineEdit(parent), model_(decimal_separator) {
  Init();
}

FloatSpinEdit::~FloatSpinEdit() {
  delete buttons_;
  buttons_ = nullptr;
  model_.OnChange = nullptr;
}

void FloatSpinEdit::Init() {
  // Text reaches the field only through the model's rules.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setAcceptDrops(false);
  buttons_ = new FloatSpinButtons(this, timers_);

  ShowMessage = [this](const QString& message) {
    QMessageBox::warning(window(), QApplication::applicationName(), message);
  };
  model_.OnChange = [this](FloatEdit&) {
    if (!syncing_) PushToView();
  };
  model_.OnRecreate = [this](FloatEdit&) { ApplyAlignment(); };
  // Messages and the focus wait for the event loop, so that a refused exit
  // never opens a window or moves the focus in the middle of a focus change.
  model_.show_message = [this](const std::string& message) {
    const QString text = QString::fromStdString(message);
    QTimer::singleShot(0, this, [this, text] {
      if (ShowMessage) ShowMessage(text);
    });
  };
  model_.beep = [] { QApplication::beep(); };
  model_.set_focus = [this] {
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
    });
  };
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (syncing_) return;
    syncing_ = true;
    model_.SetText(text.toStdString());
    syncing_ = false;
    PullSelection();
  });

  ApplyAlignment();
  ApplyMinimumHeight();
  PushToView();
}

QWidget* FloatSpinEdit::SpinButtons() const {
  return buttons_;
}

void FloatSpinEdit::PullSelection() {
  const QString t = text();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
  const int byte_start = BytesBefore(t, start);
  model_.SetSelection(byte_start, BytesBefore(t, start + length) - byte_start);
}

void FloatSpinEdit::PushToView() {
  syncing_ = true;
  const std::string& model_text = model_.Text();
  const QString t = QString::fromStdString(model_text);
  if (text() != t) setText(t);
  if (isReadOnly() != model_.ReadOnly()) setReadOnly(model_.ReadOnly());
  const int start = CharsBefore(model_text, model_.SelStart());
  const int end = CharsBefore(model_text, model_.SelStart() + model_.SelLength());
  if (end > start) {
    setSelection(start, end - start);
  } else {
    setCursorPosition(start);
  }
  syncing_ = false;
}

void FloatSpinEdit::ApplyAlignment() {
  Qt::Alignment horizontal = Qt::AlignRight;
  switch (model_.Alignment()) {
    case EditAlignment::kLeft:
      horizontal = Qt::AlignLeft;
      break;
    case EditAlignment::kCenter:
      horizontal = Qt::AlignHCenter;
      break;
    case EditAlignment::kRight:
      break;
  }
  setAlignment(horizontal | Qt::AlignVCenter);
}

void FloatSpinEdit::ApplyMinimumHeight() {
  const int font_height = fontMetrics().height();
  const int system_height = QFontMetrics(QApplication::font()).height();
  setMinimumHeight(MinFloatEditHeight(font_height, system_height, font_height, 1));
}

bool FloatSpinEdit::TextInRange() const {
  const std::string t = model_.Text().empty() ? FormatFloatText(model_.Min(), model_.Digits(),
                                                                model_.DecimalSeparator())
                                              : model_.Text();
  const auto number = ParseFloatText(t, model_.DecimalSeparator());
  return number && *number >= model_.Min() && *number <= model_.Max();
}

void FloatSpinEdit::keyPressEvent(QKeyEvent* event) {
  PullSelection();
  const EditKey edit_key = event->key() == Qt::Key_Up     ? EditKey::kUp
                           : event->key() == Qt::Key_Down ? EditKey::kDown
                                                          : EditKey::kOther;
  const bool swallowed = model_.KeyDown(edit_key);

  // The character the key types, as the model sees it.
  char32_t ch = 0;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ch = kCarriageReturn;
      break;
    case Qt::Key_Escape:
      ch = kEscape;
      break;
    case Qt::Key_Backspace:
      ch = kBackspace;
      break;
    default:
      if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
          !event->text().isEmpty()) {
        const QList<uint> ucs4 = event->text().toUcs4();
        if (!ucs4.isEmpty() && ucs4.front() >= 32 && ucs4.front() != 127) ch = ucs4.front();
      }
      break;
  }

  if (ch != 0) {
    char32_t key = ch;
    model_.KeyPress(key);
    if (ch == kCarriageReturn || ch == kEscape) {
      // Handled by the model; the dialog's default and cancel buttons act too.
      PushToView();
      event->ignore();
      return;
    }
    event->accept();
    if (key == 0) {
      PushToView();
    } else if (key == kBackspace) {
      QLineEdit::keyPressEvent(event);
    } else {
      insert(QString::fromUcs4(&key, 1));
    }
    return;
  }
  if (swallowed) {
    PushToView();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    DoPaste(QApplication::clipboard()->text());
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    DoCut();
    event->accept();
    return;
  }
  // Moving the caret, selecting, copying, Delete, undo: the field's own work.
  QLineEdit::keyPressEvent(event);
}

void FloatSpinEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() == Qt::PopupFocusReason) return;
  PullSelection();
  model_.DoEnter(event->reason() == Qt::MouseFocusReason);
  PushToView();
}

void FloatSpinEdit::focusOutEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  QLineEdit::focusOutEvent(event);
  if (reason == Qt::PopupFocusReason || !model_.Focused()) return;
  if (reason == Qt::ActiveWindowFocusReason) {
    // The window lost the activation (another window came up, or the dialog
    // closed): a good number counts as an exit; any other text stays as it
    // is for the owner to judge, and the field stays entered.
    if (TextInRange()) {
      model_.DoExit();
      PushToView();
    }
    return;
  }
  PullSelection();
  model_.DoExit();  // a refused exit restores the text and brings the focus back
  PushToView();
}

void FloatSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  // The core's rectangle is in client coordinates, inside the field's frame.
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const EditRect r = SpinButtonBounds(width(), height(), SpinFloatEdit::kButtonWidth, true);
  buttons_->setGeometry(r.x + frame, r.y + frame, r.width, r.height);
  // The text ends two pixels left of the buttons.
  const int text_right = r.x + frame - 2;
  setTextMargins(0, 0, std::max(0, width() - frame - text_right), 0);
}

void FloatSpinEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) ApplyMinimumHeight();
}

void FloatSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  const bool can = model_.CanCutPaste();
  for (QAction* action : menu->actions()) {
    if (action->objectName() == "edit-cut") {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      action->setEnabled(can && hasSelectedText());
      connect(action, &QAction::triggered, this, [this] { DoCut(); });
    } else if (action->objectName() == "edit-paste") {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      action->setEnabled(can && !QApplication::clipboard()->text().isEmpty());
      connect(action, &QAction::triggered, this,
              [this] { DoPaste(QApplication::clipboard()->text()); });
    } else if (!model_.EditorEnabled() &&
               (action->objectName() == "edit-delete" || action->objectName() == "edit-undo" ||
                action->objectName() == "edit-redo")) {
      action->setEnabled(false);
    }
  }
  menu->exec(event->globalPos());
  delete menu;
}

void FloatSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection on X11: a paste like any other.
  if (event->button() == Qt::MiddleButton && !model_.CanCutPaste()) return;
  QLineEdit::mouseReleaseEvent(event);
}

void FloatSpinEdit::SpinClick(bool up) {
  PullSelection();
  model_.SpinClick(up);
  PushToView();
}

void FloatSpinEdit::DoPaste(const QString& text) {
  PullSelection();
  if (model_.Paste(FirstLine(text).toStdString())) PushToView();
}

void FloatSpinEdit::DoCut() {
  PullSelection();
  const std::string cut = model_.Cut();
  if (!cut.empty()) QApplication::clipboard()->setText(QString::fromStdString(cut));
  PushToView();
}

}  // namespace bz::app
