#pragma once

#include <cstdint>
#include <optional>

namespace bz {

struct Color {
  uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// System colours are resolved by the app; the core names them.
enum class SystemColor { ButtonFace, ButtonHighlight, ButtonShadow, Window, DarkShadow3D };

// A colour that is either a fixed triple or a system colour.
struct ColorRef {
  std::optional<Color> rgb;
  std::optional<SystemColor> system;
  static constexpr ColorRef Rgb(uint8_t r, uint8_t g, uint8_t b) { return {Color{r, g, b}, {}}; }
  static constexpr ColorRef Sys(SystemColor s) { return {{}, s}; }
  friend constexpr bool operator==(const ColorRef&, const ColorRef&) = default;
};

namespace colors {
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kYellow{255, 255, 0};
inline constexpr Color kLime{0, 255, 0};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kDimGrey{64, 64, 64};
inline constexpr Color kSilver{192, 192, 192};
inline constexpr Color kGrey{128, 128, 128};
inline constexpr Color kGreen{0, 128, 0};
inline constexpr Color kOlive{128, 128, 0};
inline constexpr Color kMagenta{255, 0, 255};
}  // namespace colors

}  // namespace bz
