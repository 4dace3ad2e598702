#include "controls/DragPayloads.h"

void TCompetitorDragObject::Add(int32_t registryId, const UnicodeString& name)
{
    registryIds.push_back(registryId);
    names.push_back(name);
}

void TFreeCompetitorDragObject::Add(int32_t pilotId, const UnicodeString& name)
{
    pilotIds.push_back(pilotId);
    names.push_back(name);
}

// The class name decides, as the drop targets' contract says; the cast then only confirms the type,
// so a foreign class that borrowed the name is still ignored rather than misread.
TCompetitorDragObject* AsCompetitorDrag(gui::TDragObjectEx& payload)
{
    if (payload.ClassName() != TCompetitorDragObject::Name())
        return nullptr;
    return dynamic_cast<TCompetitorDragObject*>(&payload);
}

TFreeCompetitorDragObject* AsFreeCompetitorDrag(gui::TDragObjectEx& payload)
{
    if (payload.ClassName() != TFreeCompetitorDragObject::Name())
        return nullptr;
    return dynamic_cast<TFreeCompetitorDragObject*>(&payload);
}

TPassingItemDragObject* AsPassingDrag(gui::TDragObjectEx& payload)
{
    if (payload.ClassName() != TPassingItemDragObject::Name())
        return nullptr;
    return dynamic_cast<TPassingItemDragObject*>(&payload);
}
