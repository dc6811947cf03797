/*
 * Keeps a modeless sheet that shows either one face, as a face page plus three corner vertex
 * pages, or one lone vertex page, and swaps between the two sets of pages on demand. ShowFace and
 * ShowVertex first record the actor through Track, add the pages they need before removing the
 * other set, then fill the pages and bring the first one to the front. Track also notes whether
 * the actor belonged to a document object, and IsTargetAlive uses that to tell when the sheet's
 * target has left the document.
 */
#include "app/dialogs/GeneralProperties.h"

#include "app/dialogs/GeneralPropertiesFacePage.h"
#include "app/dialogs/GeneralPropertiesVertexPage.h"
#include "app/document/TrellikDoc.h"

CGeneralProperties::CGeneralProperties(ts_actor* actor, const QString& caption, QWidget* parent,
                                       int selectPage)
    : ModelessPropertySheet(caption, parent, selectPage, kGeneralPropertiesClosedCode),
      m_actor(actor)
{
    Track(actor);
}

void CGeneralProperties::Track(ts_actor* actor)
{
    m_actor = actor;
    // The flag is set only when a document exists, the actor is not null and some world object
    // holds it; an actor outside the document leaves it false.
    m_documentActor = GetDocument() != nullptr && actor != nullptr &&
                      GetDocument()->FindWorldObjectByActor(actor) != nullptr;
}

bool CGeneralProperties::IsTargetAlive() const
{
    // An actor that was never the document's always counts as alive, so only an actor that Track
    // found in the document can close the sheet.
    return !m_documentActor || GetDocument()->FindWorldObjectByActor(m_actor) != nullptr;
}

CGeneralPropertiesVertexPage* CGeneralProperties::GetVertexPage(int index) const
{
    // With a lone vertex page only index 0 answers; otherwise indices 0 to 2 give the corner
    // pages, which are null before the first ShowFace.
    if (m_vertexPage != nullptr)
        return index == 0 ? m_vertexPage : nullptr;
    return index >= 0 && index < 3 ? m_cornerPages[size_t(index)] : nullptr;
}

void CGeneralProperties::RemoveFacePages()
{
    if (m_facePage != nullptr) {
        // Each page is taken off the sheet before it is deleted, and its pointer is cleared so
        // later calls see it as missing.
        RemovePage(m_facePage);
        delete m_facePage;
        m_facePage = nullptr;
    }
    for (CGeneralPropertiesVertexPage*& page : m_cornerPages)
        if (page != nullptr) {
            RemovePage(page);
            delete page;
            page = nullptr;
        }
}

void CGeneralProperties::RemoveLoneVertexPage()
{
    if (m_vertexPage != nullptr) {
        RemovePage(m_vertexPage);
        delete m_vertexPage;
        m_vertexPage = nullptr;
    }
}

void CGeneralProperties::ShowFace(ts_actor* actor, int faceIndex)
{
    Track(actor);
    // The new pages come before the old one goes, so the sheet always has a page to show.
    if (m_facePage == nullptr) {
        m_facePage = new CGeneralPropertiesFacePage;
        AddPage(m_facePage);
        for (CGeneralPropertiesVertexPage*& page : m_cornerPages) {
            page = new CGeneralPropertiesVertexPage;
            AddPage(page);
        }
    }
    RemoveLoneVertexPage();
    const ts_model* model = actor != nullptr ? actor->model : nullptr;
    // On a bad index the face pages stay in place but keep what they showed before, and the active
    // page is not changed.
    if (model == nullptr || model->faces == nullptr || faceIndex < 0 || faceIndex >= model->nfaces)
        return;
    m_facePage->SetFace(actor, faceIndex);
    for (int i = 0; i < 3; i++)
        m_cornerPages[size_t(i)]->SetVertex(actor, model->faces[faceIndex].vertices[i]);
    SetActivePage(0);
}

void CGeneralProperties::ShowVertex(ts_actor* actor, int vertexIndex)
{
    Track(actor);
    if (m_vertexPage == nullptr) {
        m_vertexPage = new CGeneralPropertiesVertexPage;
        AddPage(m_vertexPage);
    }
    // The vertex page goes to the front before the face pages are removed, so the active page is
    // never one that is being deleted.
    SetActivePage(GetPageCount() - 1);
    RemoveFacePages();
    m_vertexPage->SetVertex(actor, vertexIndex);
    // With the face pages gone, the lone vertex page is at index 0.
    SetActivePage(0);
}
