#!/usr/bin/env python3
# Writes the golden layout file from the file's rules, independently of the C++ writer: the default
# layout plus a text element with the Cyrillic letters А and Б and the two paged table elements.
# Each line is scrambled byte by byte ((b ^ 0x53) + 0xBD) and ends in CR LF.
lines = [
    "UpdatedFromDB:0",
    "PrintOrientation:1",
    "PrintElement:printImage", "Position:23700,2300", "Size:4500,2200", 'ImagePath:""',
    "PrintElement:printTopResults", "Position:23700,5000", "Size:4500,13600", "TopCount:30",
    "PrintElement:printRunResults", "Position:1500,5000", "Size:21500,13600", "ColCount:10", "LapsPerPage:25",
    "PrintElement:printHeader", "Position:1500,1500", "Size:26700,600",
    "LeftText:0x" + "ClubName".encode("cp1251").hex().upper(),
    "RightText:0x" + "PhoneNum".encode("cp1251").hex().upper(),
    "CenterText:0x",
    "PrintElement:printText", "Position:0,0", "Size:5000,1000",
    "Value:0x" + "АБ".encode("cp1251").hex().upper(), "FontSize:500",
    "PrintElement:printRaceCompetitors", "Position:1500,5000", "Size:21500,13600", "RaceCompetitorsPerPage:20",
    "PrintElement:printRaceResults", "Position:1500,5000", "Size:21500,13600", "RaceResultsPerPage:20",
]
out = bytearray()
for line in lines:
    out += bytes(((b ^ 0x53) + 0xBD) & 0xFF for b in line.encode("cp1251")) + b"\r\n"
with open(__file__.replace("make_layout_golden.py", "default_layout.lay"), "wb") as f:
    f.write(out)
