/*
 * Adapts five Qt widgets of the main window to the RacerFields interface, so the core can read and
 * fill a racer's start number, names, birth year and free field as plain strings. The widget
 * pointers start null and are assigned by the window. A field whose widget is still null reads as
 * an empty string and ignores writes. Text is converted between QString and std::string on every
 * call.
 */
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include "starters/racer_fields.h"

namespace bz::app {

// The racer fields of the main window as the core reads and fills them.
class WidgetRacerFields final : public RacerFields {
 public:
  QComboBox* start_number_box = nullptr;
  QLineEdit* family_name_edit = nullptr;
  QLineEdit* first_name_edit = nullptr;
  QComboBox* birth_year_box = nullptr;
  QLineEdit* free_field_edit = nullptr;

  // The two combo boxes are read through their current text rather than a selected item, so a
  // value typed into them counts as well.
  std::string Text(RacerField field) const override {
    switch (field) {
      case RacerField::StartNumber:
        return start_number_box ? start_number_box->currentText().toStdString() : std::string();
      case RacerField::FamilyName:
        return family_name_edit ? family_name_edit->text().toStdString() : std::string();
      case RacerField::FirstName:
        return first_name_edit ? first_name_edit->text().toStdString() : std::string();
      case RacerField::BirthYear:
        return birth_year_box ? birth_year_box->currentText().toStdString() : std::string();
      case RacerField::Free:
        return free_field_edit ? free_field_edit->text().toStdString() : std::string();
    }
    return {};
  }

  void SetText(RacerField field, const std::string& text) override {
    const QString value = QString::fromStdString(text);
    switch (field) {
      case RacerField::StartNumber:
        if (start_number_box) start_number_box->setEditText(value);
        break;
      case RacerField::FamilyName:
        if (family_name_edit) family_name_edit->setText(value);
        break;
      case RacerField::FirstName:
        if (first_name_edit) first_name_edit->setText(value);
        break;
      case RacerField::BirthYear:
        if (birth_year_box) birth_year_box->setEditText(value);
        break;
      case RacerField::Free:
        if (free_field_edit) free_field_edit->setText(value);
        break;
    }
  }
};

}  // namespace bz::app
