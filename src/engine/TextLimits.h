#pragma once
// The longest texts the input windows take, in characters; each is one byte in the files. With every
// other field of its record at its longest, a record then fits the line its reader takes whole:
// 511 bytes of a registry line (a competitor holds two such texts and four numbers), 1023 bytes of
// an event file line (a run's seat line holds a name and nine numbers). A multi-line text is stored
// one line per record, so its limit holds for each line; a text whose lines are joined on one record
// (a comment) holds its limit over the whole, each line break counted as one character.
// What an input keeps of a typed or pasted text is platform::SingleLineText / MultiLineText. The
// files' writers hold every text they store by the same rule to the same limits, whatever its source
// (an input, a folder listing, an imported or older file): platform::WriteTextLine and its kin.

// Class names and short names, competitor names and models, pilot names, group and run names.
inline constexpr int kMaxNameLength = 200;
// One line of the event's name, place and officials, and a whole marshal (stored on one line).
inline constexpr int kMaxEventLineLength = 1000;
// One line of a run's print header and of a protocol's header ("PRINTHEADER:", "PROTHEADER:").
inline constexpr int kMaxHeaderLineLength = 1000;
// A protocol's name ("PROTOCOL:").
inline constexpr int kMaxProtocolNameLength = 200;
// A points schema's name: the points file line holds it with every place's points; the run's
// "POINTSSCHEMANAME:" line holds it too.
inline constexpr int kMaxSchemaNameLength = 255;
// A run comment, its lines joined with blanks on one "COMMENT:" line.
inline constexpr int kMaxCommentLength = 1000;
// A number typed as text (laps, counts, positions, copies, transponders): read as a number, never
// stored as typed.
inline constexpr int kMaxNumberLength = 20;
// A setting of the configuration file typed in a drop-down (the feed's serial port and speed).
inline constexpr int kMaxSettingLength = 255;

// Texts no input takes, which the files store too.
// A report template's file name, as the templates folder lists it: a file name holds at most 255 bytes.
inline constexpr int kMaxFileNameLength = 255;
// A folder path or a window's name in the configuration file: what its line holds whole after the
// longest keyword ("RMONITORSERIALPORT:"), the NUL and the line end.
inline constexpr int kMaxConfigValueLength = 1000;
