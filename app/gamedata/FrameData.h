// CFrameData ("Frame"): one animation frame of an explosion group, an entry of its list "Frame
// data": "Opacity level" (0 until set) and "Pixelmap" (written as "none" while empty).
#pragma once

#include "app/gamedata/DataObject.h"

#include <string>

class CFrameData final : public CDataObject
{
public:
    CFrameData();

    // No lists: null for every call.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& listKey,
                                 int* index) override;
    int TransferMembers(TransferMode mode, void* argument) override;
    // Takes nothing from an actor: 1.
    int FromActor(ts_actor* actor) override;

private:
    int m_opacityLevel = 0;
    std::string m_pixelmap;
};
