#pragma once
// A result protocol definition: its source runs, order, class split, template and header, and the
// lines that the protocol computation builds for it, which it owns.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/RunModes.h"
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
    // Rebuilds the lines from the run's competitors in results order (loading and calculating the
    // run first); a null run leaves the item without lines and with its old run name.
    void Build(TRun* run, const TSportEvent* event);
    // The first line with this competitor id; null when there is none.
    TPC* FindLine(int32_t id) const;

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
    TSortMode GetSortMode() const { return sortMode_; }
    void SetSortMode(TSortMode mode) { sortMode_ = mode; }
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

    // Computes the protocol afresh from its source runs as they are: the lines of every source,
    // merged per competitor, ordered by the sort mode, grouped by class, given gaps and moved by
    // position penalties (unless ordered by points). Nothing of it is stored in the event file. The report library computes
    // and draws a protocol in one step (reports::MakeReport).
    void Compute();
    // Adds one source line into the merged lines and, for a competitor new to them, its class group.
    void MergeCompetitor(const TPC& source);
    // Writes every line's gap to the list's first line by the sort mode.
    void ComputeGaps(std::vector<TPC*> list) const;
    // Moves the lines that carry a position penalty, smallest companion value first; gaps and class
    // groups stay as they are. A protocol ordered by points moves none: the points carry the
    // penalties already.
    void ShiftPositions();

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
    TSortMode sortMode_ = TSortMode::BestLap;
    int32_t splitClasses_ = 0;
    int32_t printAllLaps_ = 0;
};

