#pragma once

#include "shell/settings.h"

namespace bz::test {

// Settings that differ from every default, as the settings fixtures were written with.
inline Settings NonDefaultSettings() {
  Settings s;
  s.left = 10;
  s.top = -20;
  s.width = 1000;
  s.height = 700;
  s.sound = false;
  s.port = 12;
  s.trigger_rule = 1;
  s.start_lockout_ms = 4500;
  s.save_filter_index = 3;
  s.course_length_m = 2500;
  s.monitor = 1;
  s.title = "Landescup \xC3\x96tztal";
  s.web_port = 8080;
  s.web_lan = true;
  return s;
}

}  // namespace bz::test
