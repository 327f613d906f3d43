#pragma once

#include "platform/locale.h"

namespace bz::app {

// The user's locale as the core needs it: decimal separator and short formats.
Locale SystemLocale();

}  // namespace bz::app
