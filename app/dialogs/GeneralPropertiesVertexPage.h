// CGeneralPropertiesVertexPage: a "Vertex" page of the face-or-vertex sheet, read-only: the
// vertex's index, the actor's and model's identifiers, its position, its map co-ordinates, its
// colour index and its pre-lit red, green and blue.
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "tessera.h"

inline constexpr unsigned kVertexPageTemplate = 352;
inline constexpr int kVertexIndexBox = 1607;
inline constexpr int kVertexActorBox = 1608;
inline constexpr int kVertexModelBox = 1154;
inline constexpr int kVertexPositionBoxes[3] = {1583, 1584, 1585};
inline constexpr int kVertexUBox = 1041;
inline constexpr int kVertexVBox = 1042;
inline constexpr int kVertexColourIndexBox = 1043;
inline constexpr int kVertexRedBox = 1609;
inline constexpr int kVertexGreenBox = 1610;
inline constexpr int kVertexBlueBox = 1038;

class CGeneralPropertiesVertexPage : public CPropertyPage
{
    Q_OBJECT

public:
    explicit CGeneralPropertiesVertexPage(QWidget* parent = nullptr);

    bool OnSetActive() override;
    // The vertex shown: the vertex of the index of the actor's model (not owned), filled at once.
    void SetVertex(ts_actor* actor, int vertexIndex);
    ts_actor* GetActor() const { return m_actor; }
    int GetVertexIndex() const { return m_vertexIndex; }
    // The vertex as it is now; without one the identifiers show "(none)" and every number 0.
    void Fill();

private:
    ts_actor* m_actor = nullptr;
    int m_vertexIndex = -1;
};
