#pragma once
// The payloads of drags that carry competitors between the editing windows and the run window:
// registered competitors (registry ids) and free competitors (pilot ids), each with the name the
// competitor is to bear where it is dropped; and a run log row moved in time. A drop target tells
// them apart by ClassName() and ignores any other payload. The drag session owns a payload from the
// start of its drag to its end.
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/gui/drag.h"
#include "platform/strings.h"

class TRunHit;

class TCompetitorDragObject : public gui::TDragObjectEx {
public:
    static QString Name() { return QStringLiteral("TCompetitorDragObject"); }
    QString ClassName() const override { return Name(); }

    void Add(int32_t registryId, const UnicodeString& name);
    int Count() const { return static_cast<int>(registryIds.size()); }

    // Parallel lists, in the order of the source list's rows (top to bottom).
    std::vector<int32_t> registryIds;
    std::vector<UnicodeString> names;
};

class TFreeCompetitorDragObject : public gui::TDragObjectEx {
public:
    static QString Name() { return QStringLiteral("TFreeCompetitorDragObject"); }
    QString ClassName() const override { return Name(); }

    void Add(int32_t pilotId, const UnicodeString& name);
    int Count() const { return static_cast<int>(pilotIds.size()); }

    // The list the drag started from when that was a run's line-up; null for the pilots list.
    QWidget* sourceList = nullptr;
    // Parallel lists; a pilot id of -1 is a line-up row without a pilot seated.
    std::vector<int32_t> pilotIds;
    std::vector<UnicodeString> names;
};

// A row of the run log dragged to another moment: the hit (owned by its run), the log row the drag
// began at and the hit's time then.
class TPassingItemDragObject : public gui::TDragObjectEx {
public:
    static QString Name() { return QStringLiteral("TPassingItemDragObject"); }
    QString ClassName() const override { return Name(); }

    TRunHit* hit = nullptr;
    int startRow = -1;
    uint64_t startTime = 0;
};

// The payload as one of the three kinds, recognised by its class name; null for any other payload.
TCompetitorDragObject* AsCompetitorDrag(gui::TDragObjectEx& payload);
TFreeCompetitorDragObject* AsFreeCompetitorDrag(gui::TDragObjectEx& payload);
TPassingItemDragObject* AsPassingDrag(gui::TDragObjectEx& payload);
