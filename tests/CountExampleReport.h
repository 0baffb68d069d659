#pragma once

// What the tool says of the README's example count (docs/exempel.nval) and of a count that
// waits for a draw: whole texts, so that every line of the protocol extract is checked.

// clang-format off

// A committee of 4 members from 31 ballots: A gets three seats, and B and C tie for the fourth.
inline constexpr const char* PendingCount = R"({
  "format": "orvanda-valrakning",
  "version": 1,
  "organ": "Kommunfullmäktige",
  "namnd": "Byggnadsnämnden",
  "datum": "2026-12-14",
  "narvarande": 31,
  "overskjutande": "skrivna",
  "ledamoter": {
    "platser": 4,
    "valsedlar": [
      {"beteckning": "A", "antal": 17, "namn": ["a1", "a2", "a3", "a4", "a5"]},
      {"beteckning": "B", "antal": 5, "namn": ["b1", "b2"]},
      {"beteckning": "C", "antal": 5, "namn": ["c1", "c2"]},
      {"beteckning": "G", "antal": 4, "namn": ["g1", "g2"]}
    ],
    "ogiltiga": [],
    "lottningar": []
  }
}
)";

inline constexpr const char* ExampleText = "";
inline constexpr const char* ExampleElectedCsv = "";
inline constexpr const char* ExampleRoundsCsv = "";
inline constexpr const char* ExampleSubstitutesCsv = "";
inline constexpr const char* ExampleChancesCsv = "";
inline constexpr const char* ExamplePdfLines[] = {""};
inline constexpr const char* PendingText = "";
inline constexpr const char* PendingChancesCsv = "";
inline constexpr const char* PendingElectedCsv = "";
inline constexpr const char* DrawnCount = "";
inline constexpr const char* DrawnSentence = "";
inline constexpr const char* StaleWarning = "";
// clang-format on
