#pragma once
// A result protocol definition: its source runs, order, class split, template and header, and the
// lines that the protocol computation builds for it, which it owns.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/TPointerView.h"
#include "model/TPC.h"
#include "platform/strings.h"

class TRun;
class TSportEvent;
namespace platform {
class TextReader;
class TextWriter;
}

// One source run of a protocol, named by the run's id only.
class TComplexProtocolItem {
public:
    explicit TComplexProtocolItem(int32_t runId) : runId(runId) {}
    TComplexProtocolItem(const TComplexProtocolItem&) = delete;
    TComplexProtocolItem& operator=(const TComplexProtocolItem&) = delete;

    // Deletes the lines; the run name and id stay.
    void Clear() { lines.clear(); }

    AnsiString runName;
    int32_t runId;
    TOwnedList<TPC> lines;
    int32_t maxSectorCount = 0;
};

class TComplexProtocol {
public:
    explicit TComplexProtocol(TSportEvent* event) : event_(event) {}
    TComplexProtocol(const TComplexProtocol&) = delete;
    TComplexProtocol& operator=(const TComplexProtocol&) = delete;

    AnsiString GetName() const { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    AnsiString GetTemplate() const { return template_; }
    void SetTemplate(const AnsiString& name) { template_ = name; }
    // Lines joined by CR LF.
    AnsiString GetHeader() const { return header_; }
    void SetHeader(const AnsiString& header) { header_ = header; }
    int32_t GetSortMode() const { return sortMode_; }
    void SetSortMode(int32_t mode) { sortMode_ = mode; }
    int32_t GetSplitClasses() const { return splitClasses_; }
    void SetSplitClasses(int32_t flag) { splitClasses_ = flag; }
    int32_t GetPrintAllLaps() const { return printAllLaps_; }
    void SetPrintAllLaps(int32_t flag) { printAllLaps_ = flag; }
    TSportEvent* GetEvent() const { return event_; }

    // Adds the run as a source unless a source already has its id.
    void AddSourceRun(const TRun* run);
    int IsSourceRun(const TRun* run) const;
    // Deletes every source item with its lines.
    void ClearSources();

    // The definition's section of the event file, from "PROTOCOL:" to "ENDPROTOCOL".
    void Save(platform::TextWriter& file) const;
    // Reads on after the "PROTOCOL:" line up to and including "ENDPROTOCOL" (or the end of the file).
    void Load(platform::TextReader& file);

    // The sources and what the protocol computation keeps here. The class groups point into the
    // lines: declared after them, they go first.
    TOwnedList<TComplexProtocolItem> sources;
    TOwnedList<TPC> lines;
    int32_t maxSectorCount = 0;
    TOwnedList<TProtocolClassResults> classGroups;

private:
    AnsiString name_;
    AnsiString template_;
    AnsiString header_;
    TSportEvent* event_;
    int32_t sortMode_ = 0;
    int32_t splitClasses_ = 0;
    int32_t printAllLaps_ = 0;
};
