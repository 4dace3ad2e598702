#pragma once
// The program configuration file "Data/config.ini": its bytes and the reading of its lines. No window
// here: the main window gathers what is written and applies, through IConfigTarget, what is read.
#include <string>
#include <vector>

namespace app {

struct TBounds {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TBounds&) const = default;
};

struct TConfigBlock {
    std::string name;
    TBounds bounds;
};

struct TConfigData {
    std::string eventPath;            // the open event's folder, empty when none is open
    std::string mainName = "mainForm";
    int state = 0;                    // 0 normal, 1 minimised, 2 maximised
    int position = 0;                 // the window's position mode; written, never read
    TBounds mainBounds;
    std::vector<TConfigBlock> blocks; // both passes over the pages, in walk order
    bool showSectors = false;
    std::string serialPort;
    std::string baudRate;
};

inline constexpr int kConfigVersion = 2;

// The whole file: every line is the key, its value, a NUL and CR LF.
std::string FormatConfig(const TConfigData& data);

// Writes the file crash-safe (temporary file, then renamed over the old one); false when it could not.
bool SaveConfigFile(const std::string& path, const TConfigData& data);

// True for names that begin with "splitter" in any case: splitters are never written.
bool IsSplitterName(const std::string& name);

enum class TBoundKind { Left, Top, Width, Height };

// What each line of the file does; the target decides what "the main window" and a control are.
class IConfigTarget {
public:
    virtual ~IConfigTarget() = default;
    virtual void MigrateEventFolders() = 0;
    virtual void SelectWindow(const std::string& name) = 0;   // no match leaves no target
    virtual void SetBound(TBoundKind kind, int value) = 0;    // on the target, when there is one
    virtual void SetState(int state) = 0;                     // only when the target is the main window
    virtual void SetShowSectors(bool ticked) = 0;
    virtual void SetSerialPort(const std::string& text) = 0;
    virtual void SetBaudRate(const std::string& text) = 0;
};

// Reads the file at path line by line and applies each line; migrates when the version is below 2 or
// missing. Returns the folder to open: the EVENTPATH value, else defaultFolder. A file that cannot be
// opened applies nothing and migrates nothing.
std::string ReadConfig(const std::string& path, const std::string& defaultFolder, IConfigTarget& target);

} // namespace app
