// CGeneralProperties: the modeless face-or-vertex sheet. Its pages are made on demand: for a face,
// the "Face" page with three "Vertex" pages for its corners; for a vertex, one "Vertex" page. It
// closes with code 235, and when the actor it shows leaves the document. No command of the editor
// opens it.
#pragma once

#include "app/dialogs/ModelessPropertySheet.h"

#include <array>

class CGeneralPropertiesFacePage;
class CGeneralPropertiesVertexPage;

inline constexpr unsigned kGeneralPropertiesClosedCode = 235;

class CGeneralProperties : public ModelessPropertySheet
{
    Q_OBJECT

public:
    // actor: the actor whose face or vertex is shown next (not owned; may be null); parent: the
    // main frame (required). The sheet starts without pages.
    CGeneralProperties(ts_actor* actor, const QString& caption, QWidget* parent,
                       int selectPage = 0);

    // Shows a face: a lone vertex page goes, the face page and its three vertex pages come when
    // missing and, when the index is below the model's face count, show the face and its three
    // corners with the face page in front.
    void ShowFace(ts_actor* actor, int faceIndex);
    // Shows a vertex: the face page and its vertex pages go, one vertex page comes when missing,
    // shows the vertex and comes to the front.
    void ShowVertex(ts_actor* actor, int vertexIndex);

    CGeneralPropertiesFacePage* GetFacePage() const { return m_facePage; }
    // The face's corner pages (0 to 2), or the lone vertex page (0).
    CGeneralPropertiesVertexPage* GetVertexPage(int index) const;

protected:
    // An actor that was one of the document's objects' is still one.
    bool IsTargetAlive() const override;

private:
    void Track(ts_actor* actor);
    void RemoveFacePages();
    void RemoveLoneVertexPage();

    ts_actor* m_actor;
    bool m_documentActor = false;
    CGeneralPropertiesFacePage* m_facePage = nullptr;
    std::array<CGeneralPropertiesVertexPage*, 3> m_cornerPages = {};
    CGeneralPropertiesVertexPage* m_vertexPage = nullptr;
};
