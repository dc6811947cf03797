// The shared steps of the main frame's object and selection commands (see the header).
#include "app/shell/FrameOperations.h"

#include "app/dialogs/GameTools.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/shell/MainFrm.h"

// [SECTION] Materials

CMaterialObject* CurrentOrChosenMaterial(CMainFrame& frame, CTrellikDoc& document)
{
    if (CMaterialObject* current = document.GetRecentMaterial(-1))
        return current;
    const MaterialChoice choice = ChooseMaterial(&frame, document);
    if (!choice.accepted || choice.material == nullptr)
        return nullptr;
    document.SelectMaterial(choice.material);
    frame.SetMaterialStatusText(choice.material);
    return document.GetRecentMaterial(-1);
}
