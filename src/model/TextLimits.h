#pragma once
// The longest texts the input windows take, in characters; each is one byte in the files. With every
// other field of its record at its longest, a record then fits the line its reader takes whole:
// 511 bytes of a registry line (a competitor holds two such texts and four numbers), 1023 bytes of
// an event file line (a run's seat line holds a name and nine numbers).

// Class names and short names, competitor names and models, pilot names, group and run names.
inline constexpr int kMaxNameLength = 200;
// One line of the event's name, place and officials, and a whole marshal (stored on one line).
inline constexpr int kMaxEventLineLength = 1000;
