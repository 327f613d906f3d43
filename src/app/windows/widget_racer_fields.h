#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "starters/racer_fields.h"

namespace bz::app {

// The racer fields of the main window as the core reads and fills them.
class WidgetRacerFields final : public RacerFields {
 public:
  QComboBox* cbStartN = nullptr;
  QLineEdit* eName = nullptr;
  QLineEdit* eVorname = nullptr;
  QComboBox* cbVozrast = nullptr;
  QLineEdit* eReserve = nullptr;

  std::string Text(RacerField field) const override {
    switch (field) {
      case RacerField::StartN:
        return cbStartN ? cbStartN->currentText().toStdString() : std::string();
      case RacerField::Name:
        return eName ? eName->text().toStdString() : std::string();
      case RacerField::Vorname:
        return eVorname ? eVorname->text().toStdString() : std::string();
      case RacerField::Jahrgang:
        return cbVozrast ? cbVozrast->currentText().toStdString() : std::string();
      case RacerField::Reserve:
        return eReserve ? eReserve->text().toStdString() : std::string();
    }
    return {};
  }

  void SetText(RacerField field, const std::string& text) override {
    const QString value = QString::fromStdString(text);
    switch (field) {
      case RacerField::StartN:
        if (cbStartN) cbStartN->setEditText(value);
        break;
      case RacerField::Name:
        if (eName) eName->setText(value);
        break;
      case RacerField::Vorname:
        if (eVorname) eVorname->setText(value);
        break;
      case RacerField::Jahrgang:
        if (cbVozrast) cbVozrast->setEditText(value);
        break;
      case RacerField::Reserve:
        if (eReserve) eReserve->setText(value);
        break;
    }
  }
};

}  // namespace bz::app
