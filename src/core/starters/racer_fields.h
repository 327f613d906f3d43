#pragma once

#include <array>
#include <string>

namespace bz {

// The racer fields of the main window: the start-number box "Nr.:", "Name:", "Vorname:",
// "Jahrgang:" and "Reserve:". The starter list fills them; a starting lane copies them into its
// protocol row.
enum class RacerField { StartNumber, FamilyName, FirstName, BirthYear, Free };

inline constexpr int kRacerFieldCount = 5;

class RacerFields {
 public:
  virtual ~RacerFields() = default;
  virtual std::string Text(RacerField field) const = 0;
  virtual void SetText(RacerField field, const std::string& text) = 0;
};

// Racer fields held as plain values.
class RacerFieldValues final : public RacerFields {
 public:
  std::string Text(RacerField field) const override {
    return texts_[static_cast<std::size_t>(field)];
  }
  void SetText(RacerField field, const std::string& text) override {
    texts_[static_cast<std::size_t>(field)] = text;
  }

 private:
  std::array<std::string, kRacerFieldCount> texts_;
};

}  // namespace bz
