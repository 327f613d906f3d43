#pragma once

// Protocol rows for the benchmarks: the same racers for every program that measures the grid.
#include <random>
#include <string>
#include <vector>

namespace bz::bench {

// "12,34" below a minute, "1.23,45" from a minute on.
inline std::string RunTimeText(int hundredths) {
  const int minutes = hundredths / 6000;
  const int seconds = hundredths / 100 % 60;
  const int rest = hundredths % 100;
  std::string s = minutes > 0 ? std::to_string(minutes) + "." : "";
  if (minutes > 0 && seconds < 10) s += "0";
  s += std::to_string(seconds) + ",";
  if (rest < 10) s += "0";
  return s + std::to_string(rest);
}

// `count` finished runs of 20 s to 3:20; with `voided_runs`, one in twenty is void ("-").
inline std::vector<std::vector<std::string>> ProtocolRows(int count, bool voided_runs) {
  std::mt19937 rng(2024);
  std::vector<std::vector<std::string>> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    const bool voided = voided_runs && rng() % 20 == 0;
    const int time = 2000 + static_cast<int>(rng() % 18000);
    rows.push_back({std::to_string(i + 1), "Name" + std::to_string(rng() % 500),
                    "Vorname" + std::to_string(rng() % 300), std::to_string(1950 + rng() % 60), "",
                    "", voided ? "-" : "58,8", voided ? "-" : RunTimeText(time),
                    voided ? "-" : ""});
  }
  return rows;
}

}  // namespace bz::bench
