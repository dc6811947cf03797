// CGeneralPropertiesFacePage: the "Face" page of the face-or-vertex sheet, read-only: the face's
// index, the actor's and model's identifiers, the face's material with its colour map, the
// sixteen smoothing-group bits and the three "don't render" edge bits. It fills itself each time
// it is shown.
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "tessera.h"

inline constexpr unsigned kFacePageTemplate = 353;
inline constexpr int kFaceIndexBox = 1611;
inline constexpr int kFaceActorBox = 1608;
inline constexpr int kFaceModelBox = 1154;
inline constexpr int kFaceMaterialBox = 1614;
inline constexpr int kFaceMapPicture = 1615;
inline constexpr int kFaceSmoothingFirst = 1616; // to 1631, bit i at 1616 + i
inline constexpr int kFaceEdgeFirst = 1632;      // to 1634, bit i at 1632 + i
inline constexpr int kFaceMapSize = 50;

class CGeneralPropertiesFacePage : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CGeneralPropertiesFacePage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    // The face shown: the face of the index of the actor's model (not owned), filled at once.
    void SetFace(ts_actor* actor, int faceIndex);
    ts_actor* GetActor() const { return m_actor; }
    int GetFaceIndex() const { return m_faceIndex; }
    // The face as it is now; without an actor, a model or a face of that index the identifiers
    // show "(none)" and every box is cleared.
    void Fill();

private:
    ts_actor* m_actor = nullptr;
    int m_faceIndex = -1;
};
