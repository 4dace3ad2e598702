/*
 * Writes the program's settings as keyed text lines and reads them back. FormatConfig builds the
 * whole file in a TextWriter: the version, the event path, the main window's name, state, position
 * and bounds, then a WINDOW line and four bound lines for each block that is not a splitter, then
 * the sectors flag and the serial settings. SaveConfigFile hands those bytes to an atomic write.
 * ReadConfig walks the file line by line and passes each key it knows to an IConfigTarget, so
 * bound lines apply to the window that the last WINDOW line selected.
 */
#include "app/ConfigFile.h"

#include <cstdio>
#include <strings.h>

#include "engine/TextLimits.h"
#include "platform/linereading.h"
#include "platform/textfile.h"

namespace app {

namespace {

void WriteNumber(platform::TextWriter& file, const char* key, int value)
{
    platform::WriteTextLine(file, key, std::to_string(value), platform::kMadeText);
}

void WriteBounds(platform::TextWriter& file, const TBounds& b)
{
    WriteNumber(file, "LEFT:", b.left);
    WriteNumber(file, "TOP:", b.top);
    WriteNumber(file, "WIDTH:", b.width);
    WriteNumber(file, "HEIGHT:", b.height);
}

// sscanf's "KEY:%d": the key exactly, then a decimal number (leading blanks and a sign allowed).
bool ParsesAs(const std::string& line, const char* format, int& value)
{
    // Only a matched key followed by a converted number counts; "LEFT:" with nothing after it, or
    // "LEFTX:5", gives false and leaves value untouched.
    return std::sscanf(line.c_str(), format, &value) == 1;
}

} // namespace

bool IsSplitterName(const std::string& name)
{
    // The length test makes a short name such as "split" false; "Splitter1" and "SPLITTER" both
    // give true.
    return name.size() >= 8 && strncasecmp(name.c_str(), "splitter", 8) == 0;
}

std::string FormatConfig(const TConfigData& data)
{
    platform::TextWriter file;
    WriteNumber(file, "VERSION:", kConfigVersion);
    platform::WriteTextLine(file, "EVENTPATH:", data.eventPath, kMaxConfigValueLength);
    platform::WriteTextLine(file, "WINDOW:", data.mainName, kMaxConfigValueLength);
    WriteNumber(file, "STATE:", data.state);
    WriteNumber(file, "POSITION:", data.position);
    WriteBounds(file, data.mainBounds);
    for (const TConfigBlock& block : data.blocks) {
        // Splitter blocks get no lines, so their positions are never stored.
        if (IsSplitterName(block.name)) continue;
        platform::WriteTextLine(file, "WINDOW:", block.name, kMaxConfigValueLength);
        WriteBounds(file, block.bounds);
    }
    WriteNumber(file, "SHOWSECTORSCB:", data.showSectors ? 1 : 0);
    platform::WriteTextLine(file, "RMONITORSERIALPORT:", data.serialPort, kMaxSettingLength);
    platform::WriteTextLine(file, "RMONITORBAUDRATE:", data.baudRate, kMaxSettingLength);
    return file.Bytes();
}

bool SaveConfigFile(const std::string& path, const TConfigData& data)
{
    return platform::WriteFileAtomic(path, FormatConfig(data));
}

std::string ReadConfig(const std::string& path, const std::string& defaultFolder, IConfigTarget& target)
{
    std::string folder = defaultFolder;
    platform::TextReader reader;
    // The default folder comes back, with no line applied and no migration.
    if (!reader.Open(path)) return folder;
    int version = -1;
    std::string line;
    while (reader.ReadLine(line, 1024)) {
        int n = 0;
        if (ParsesAs(line, "VERSION:%d", n)) {
            // VERSION:1 asks for migration at once; VERSION:2 does not.
            if (n < kConfigVersion) target.MigrateEventFolders();
            version = n;
        } else if (platform::StartsWithKeyword(line, "EVENTPATH:")) {
            folder = platform::ValueAfter(line, "EVENTPATH:");
        } else if (platform::StartsWithKeyword(line, "WINDOW:")) {
            target.SelectWindow(platform::ValueAfter(line, "WINDOW:"));
        } else if (ParsesAs(line, "LEFT:%d", n)) {
            target.SetBound(TBoundKind::Left, n);
        } else if (ParsesAs(line, "TOP:%d", n)) {
            target.SetBound(TBoundKind::Top, n);
        } else if (ParsesAs(line, "WIDTH:%d", n)) {
            target.SetBound(TBoundKind::Width, n);
        } else if (ParsesAs(line, "HEIGHT:%d", n)) {
            target.SetBound(TBoundKind::Height, n);
        }
        // This second chain is tested on every line, whatever the first chain found; the keys
        // differ, so at most one of the two chains acts on a given line.
        if (ParsesAs(line, "STATE:%d", n)) {
            target.SetState(n);
        } else if (ParsesAs(line, "SHOWSECTORSCB:%d", n)) {
            target.SetShowSectors(n != 0);
        } else if (platform::StartsWithKeyword(line, "RMONITORSERIALPORT:")) {
            target.SetSerialPort(platform::ValueAfter(line, "RMONITORSERIALPORT:"));
        } else if (platform::StartsWithKeyword(line, "RMONITORBAUDRATE:")) {
            target.SetBaudRate(platform::ValueAfter(line, "RMONITORBAUDRATE:"));
        }
    }
    reader.Close();
    // A file with no VERSION line is treated as an old one and migrates after all its lines have
    // been applied.
    if (version == -1) target.MigrateEventFolders();
    // The last EVENTPATH value read wins; with none, the default folder is returned.
    return folder;
}

} // namespace app
