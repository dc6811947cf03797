// CSelectionPage: the three lists, their titles, the layout and the buttons (see the header).
#include "app/shell/SelectionPage.h"

#include "app/dialogs/ModelDialog.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/SelectionHint.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ProjectView.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace {

// Each %s is filled by NameOr with the model's and the actor's identifier, or "none" when there is
// none.
constexpr const char* kNoFacesTitle = "Faces: (M:none/A:none)";
constexpr const char* kFacesTitle = "Faces: (M:%s/A:%s)";
constexpr const char* kNoVerticesTitle = "Vertices: (M:none/A:none)";
constexpr const char* kVerticesTitle = "Vertices: (M:%s/A:%s)";
constexpr const char* kObjectsTitle = "Objects";
constexpr const char* kRowFormat = "#%i";
constexpr const char* kNoName = "none";
constexpr const char* kNoModel = "Object contains no model data.";
constexpr const char* kNoModelCaption = platform::kCaptionErrorDot;
// A set of this kind alone (the document's "everything cleared") empties all three lists.
constexpr uint32_t kClearedSetKind = 0x40;

// The page's layout in dialog units (116 by 231), turned into pixels with a 6 by 13 pixel font's
// base units, as the layout was drawn.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

QRect FromDialogUnits(int x, int y, int w, int h)
{
    // Each lambda rounds to the nearest pixel. For the face group, 115 by 60 units gives (690 + 2)
    // / 4 = 173 by (780 + 4) / 8 = 98 pixels.
    auto px = [](int du) { return (du * kBaseUnitX + 2) / 4; };
    auto py = [](int du) { return (du * kBaseUnitY + 4) / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}

struct ButtonRow
{
    int id;
    const char* text;
    int x, y, w, h; // dialog units
};

// The first seven rows are the face buttons, at dialog-unit rows 65 and 80; the last is Modify,
// under the object list. The index of each row is also its slot in m_buttons and in the
// constructor's handler array.
constexpr ButtonRow kButtonRows[8] = {
    {kManualButtonId, "Manual", 0, 65, 35, 14},  {kRoadButtonId, "Road", 35, 65, 35, 14},
    {kEditButtonId, "Edit...", 70, 65, 45, 14},  {kCleanButtonId, "Clean", 0, 80, 25, 14},
    {kDeleteButtonId, "Delete", 25, 80, 30, 14}, {kSmoothingButtonId, "S.Grps", 55, 80, 30, 14},
    {kFlipButtonId, "Flip", 85, 80, 30, 14},     {kModifyButtonId, "Modify", 0, 150, 35, 14},
};
constexpr int kFaceButtons = 7;

// Single selection and no editing. The wrapping top-to-bottom flow with uniform item sizes lays
// rows out in columns. The object name is the control id.
QListWidget* MakeList(QWidget* parent, int id, const QRect& rect)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::number(id));
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setGeometry(rect);
    return list;
}

QGroupBox* MakeGroup(QWidget* parent, int id, const char* title, const QRect& rect)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    group->setObjectName(QString::number(id));
    group->setGeometry(rect);
    return group;
}

void Place(QWidget* widget, int x, int y, int w, int h)
{
    // Clamps the negative sizes OnSize can compute on a small page to zero.
    widget->setGeometry(x, y, std::max(0, w), std::max(0, h));
}

const char* NameOr(const char* name)
{
    return name != nullptr ? name : kNoName;
}

// "Faces: (M:model/A:actor)" for a set with items, the "none" title for an empty one.
QString SetTitle(const SelectionSet& set, const char* format, const char* none)
{
    // An empty set gets the "none" title whatever its model and actor are.
    if (set.count == 0)
        return QString::fromLatin1(none);
    const char* model = set.model != nullptr ? set.model->identifier : nullptr;
    const char* actor = set.actor != nullptr ? set.actor->identifier : nullptr;
    char text[512];
    // The text is cut at 511 bytes and read as UTF-8.
    std::snprintf(text, sizeof text, format, NameOr(model), NameOr(actor));
    return QString::fromUtf8(text);
}

QVariant PointerData(void* pointer)
{
    // The raw pointer is stored as a void* variant, which FindRow later compares when object rows
    // are removed.
    return QVariant::fromValue(pointer);
}

// The first row, from the top, whose data is value; -1 for none.
int FindRow(const QListWidget* list, const QVariant& value)
{
    for (int i = 0; i < list->count(); i++)
        if (list->item(i)->data(Qt::UserRole) == value)
            return i;
    return -1;
}

// Appends a row per index of the set ("#<index>", the index as its data).
void AppendIndexRows(QListWidget* list, const SelectionSet& set)
{
    // Null indices append nothing, even when count is above zero.
    if (set.indices == nullptr)
        return;
    char text[32];
    for (uint32_t i = 0; i < set.count; i++) {
        // Index 12 gives the row text "#12" with the int 12 as its data.
        std::snprintf(text, sizeof text, kRowFormat, int(set.indices[i]));
        auto* row = new QListWidgetItem(QString::fromLatin1(text));
        row->setData(Qt::UserRole, int(set.indices[i]));
        list->addItem(row);
    }
}

void RemoveIndexRows(QListWidget* list, const SelectionSet& set)
{
    if (set.indices == nullptr)
        return;
    // Each index removes the first row carrying it; an index with no row is skipped.
    for (uint32_t i = 0; i < set.count; i++) {
        const int row = FindRow(list, QVariant(int(set.indices[i])));
        if (row >= 0)
            delete list->takeItem(row);
    }
}

} // namespace

// [SECTION] Construction and layout

CSelectionPage::CSelectionPage(CProjectView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    assert(view != nullptr && "CSelectionPage: no view");
    setObjectName(QString::number(kSelectionPageTemplate));
    // The controls in the order of the page's layout (later ones stand above earlier ones).
    m_faceGroup = MakeGroup(this, kFaceGroupId, kNoFacesTitle, FromDialogUnits(0, 0, 115, 60));
    m_faceList = MakeList(this, kFaceListId, FromDialogUnits(2, 9, 111, 49));
    for (int i = 0; i < kFaceButtons; i++) {
        const ButtonRow& row = kButtonRows[i];
        m_buttons[i] = new QPushButton(QString::fromLatin1(row.text), this);
        m_buttons[i]->setObjectName(QString::number(row.id));
        m_buttons[i]->setGeometry(FromDialogUnits(row.x, row.y, row.w, row.h));
    }
    m_objectGroup =
        MakeGroup(this, kObjectGroupId, kObjectsTitle, FromDialogUnits(0, 105, 115, 40));
    m_objectList = MakeList(this, kObjectListId, FromDialogUnits(2, 115, 111, 28));
    m_objectList->setWordWrap(false);
    const ButtonRow& modify = kButtonRows[kFaceButtons];
    m_buttons[kFaceButtons] = new QPushButton(QString::fromLatin1(modify.text), this);
    m_buttons[kFaceButtons]->setObjectName(QString::number(modify.id));
    m_buttons[kFaceButtons]->setGeometry(FromDialogUnits(modify.x, modify.y, modify.w, modify.h));
    m_vertexGroup =
        MakeGroup(this, kVertexGroupId, kNoVerticesTitle, FromDialogUnits(0, 170, 115, 40));
    m_vertexList = MakeList(this, kVertexListId, FromDialogUnits(2, 179, 111, 29));
    m_vertexList->setWordWrap(false);

    // handlers[i] is connected to m_buttons[i], so this order must match kButtonRows.
    void (CSelectionPage::*const handlers[8])() = {
        &CSelectionPage::OnManual, &CSelectionPage::OnRoad,   &CSelectionPage::OnEdit,
        &CSelectionPage::OnClean,  &CSelectionPage::OnDelete, &CSelectionPage::OnSmoothingGroups,
        &CSelectionPage::OnFlip,   &CSelectionPage::OnModify,
    };
    for (int i = 0; i < 8; i++) {
        const auto handler = handlers[i];
        connect(m_buttons[i], &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
}

bool CSelectionPage::OnInitDialog()
{
    // A second call does nothing and returns true.
    if (m_initialised)
        return true;
    // The one column of the face and vertex lists ("Number") is the list itself here.
    m_document = m_view != nullptr ? m_view->GetDocument() : nullptr;
    const QRect box = m_faceGroup->geometry();
    const QRect list = m_faceList->geometry();
    m_left = list.left() - box.left();
    m_top = list.top() - box.top();
    m_right = (box.x() + box.width()) - (list.x() + list.width());
    // These are the face group's inner margins, which OnSize applies to all three groups. With the
    // list at 3, 15 sized 167 by 80 inside the 173 by 98 group, left is 3, top 15, right 3 and
    // bottom 3.
    m_bottom = (box.y() + box.height()) - (list.y() + list.height());
    // A 14-unit button is (182 + 4) / 8 = 23 pixels high.
    m_buttonHeight = m_buttons[0]->height();
    m_initialised = true;
    UpdateButtons();
    OnSize(width(), height());
    return true;
}

void CSelectionPage::OnSize(int cx, int cy)
{
    // Before OnInitDialog the margins and button height are unset, so nothing is placed.
    if (!m_initialised)
        return;
    // The page is split into three bands of cy / 3. With cx 240, cy 600 and h 23: H is 200 and W3
    // is 80; the face group is 240 by 154, the button rows sit at y 154 and 177, the object group
    // at y 200 is 177 high, Modify is at y 377, and the vertex group is at y 400, 200 high.
    const int H = cy / 3, W3 = cx / 3, W4 = cx / 4, h = m_buttonHeight;
    const int l = m_left, t = m_top, r = m_right, b = m_bottom;
    Place(m_faceGroup, 0, 0, cx, H - 2 * h);
    Place(m_faceList, l, t, cx - l - r, H - 2 * h - t - b);
    // Manual, Road and Edit share the upper button row; Clean, Delete, S.Grps and Flip share the
    // lower one.
    for (int i = 0; i < 3; i++)
        Place(m_buttons[i], i * W3, H - 2 * h, W3, h);
    for (int i = 0; i < 4; i++)
        Place(m_buttons[3 + i], i * W4, H - h, W4, h);
    Place(m_objectGroup, 0, H, cx, H - h);
    Place(m_objectList, l, H + t, cx - l - r, H - h - t - b);
    Place(m_buttons[kFaceButtons], 0, 2 * H - h, W3, h);
    Place(m_vertexGroup, 0, cy - H, cx, H);
    Place(m_vertexList, l, cy - H + t, cx - l - r, H - t - b);
}

void CSelectionPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

QPushButton* CSelectionPage::GetButton(int id) const
{
    // Looks the id up in kButtonRows; an unknown id gives null.
    for (int i = 0; i < 8; i++)
        if (kButtonRows[i].id == id)
            return m_buttons[i];
    return nullptr;
}

// [SECTION] Hints

void CSelectionPage::OnUpdate(DocumentView*, Hint hint, const HintObject& object)
{
    if (!m_initialised || hint != Hint::SelectionChanged)
        return;
    // The hint object must hold a non-null CSelectionHint* that has a set; anything else is
    // ignored.
    CSelectionHint* const* given = std::get_if<CSelectionHint*>(&object);
    if (given == nullptr || *given == nullptr || (*given)->GetSelectionSet() == nullptr)
        return;
    const SelectionSet& set = *(*given)->GetSelectionSet();
    const uint32_t kind = (*given)->GetKind();
    // The first of faces, objects, vertices the set's kind names decides.
    QListWidget* list = nullptr;
    QGroupBox* group = nullptr;
    const char* format = nullptr;
    const char* none = nullptr;
    // When several kind bits are set, faces win over objects and objects over vertices. The object
    // list has no changing title, so its group and formats stay null.
    if (set.kind & kSelectFaces) {
        list = m_faceList;
        group = m_faceGroup;
        format = kFacesTitle;
        none = kNoFacesTitle;
    } else if (set.kind & kSelectActors) {
        list = m_objectList;
    } else if (set.kind & kSelectVertices) {
        list = m_vertexList;
        group = m_vertexGroup;
        format = kVerticesTitle;
        none = kNoVerticesTitle;
    }

    if (kind == kHintSetGiven || kind == kHintItemsAdded) {
        if (list != nullptr) {
            // Updates are held off while rows are added, so the list repaints once.
            list->setUpdatesEnabled(false);
            // A given set replaces the list; added items are appended.
            if (kind == kHintSetGiven)
                list->clear();
            if (list == m_objectList) {
                for (uint32_t i = 0; set.values != nullptr && i < set.count; i++) {
                    // Each value is read as a ts_actor. The row shows its identifier (empty for a
                    // null actor or name) and keeps the pointer as data for removal and for
                    // Modify.
                    auto* actor = static_cast<ts_actor*>(set.values[i]);
                    const char* name = actor != nullptr ? actor->identifier : nullptr;
                    auto* row = new QListWidgetItem(QString::fromUtf8(name != nullptr ? name : ""));
                    row->setData(Qt::UserRole, PointerData(actor));
                    list->addItem(row);
                }
            } else {
                AppendIndexRows(list, set);
                // The title comes from the set in the hint: its model and actor, or "none" when
                // that set is empty.
                group->setTitle(SetTitle(set, format, none));
            }
            list->setUpdatesEnabled(true);
        }
    } else if (kind == kHintItemRemoved) {
        if (list == m_objectList) {
            for (uint32_t i = 0; set.values != nullptr && i < set.count; i++) {
                // Object rows are found by the stored actor pointer.
                const int row = FindRow(list, PointerData(set.values[i]));
                if (row >= 0)
                    delete list->takeItem(row);
            }
        } else if (list != nullptr) {
            RemoveIndexRows(list, set);
            // The title goes back to "none" only once the list is empty.
            if (list->count() == 0)
                group->setTitle(QString::fromLatin1(none));
        } else if (set.kind & kClearedSetKind) {
            m_faceList->clear();
            m_objectList->clear();
            m_vertexList->clear();
            m_faceGroup->setTitle(QString::fromLatin1(kNoFacesTitle));
            m_vertexGroup->setTitle(QString::fromLatin1(kNoVerticesTitle));
        }
    }
    // Button states are refreshed after every selection hint that gets this far, even one that
    // changed no row.
    UpdateButtons();
}

void CSelectionPage::UpdateButtons()
{
    // The seven face buttons are enabled while the face list has rows; Modify only while the
    // object list has exactly one row.
    const bool faces = m_faceList->count() > 0;
    for (int i = 0; i < kFaceButtons; i++)
        m_buttons[i]->setEnabled(faces);
    m_buttons[kFaceButtons]->setEnabled(m_objectList->count() == 1);
}

// [SECTION] Buttons

CMainFrame* CSelectionPage::ParentFrame() const
{
    // This is null when the top-level window is not a CMainFrame, and then every button handler
    // below does nothing.
    return qobject_cast<CMainFrame*>(window());
}

void CSelectionPage::OnManual()
{
    if (CMainFrame* frame = ParentFrame())
        frame->ManualMapSelection();
}

void CSelectionPage::OnRoad()
{
    if (CMainFrame* frame = ParentFrame())
        frame->RoadMapSelection();
}

void CSelectionPage::OnEdit()
{
    if (CMainFrame* frame = ParentFrame())
        frame->EditSelectionMapping();
}

void CSelectionPage::OnClean()
{
    if (CMainFrame* frame = ParentFrame())
        frame->OnCleanFaces(2);
}

void CSelectionPage::OnDelete()
{
    if (CMainFrame* frame = ParentFrame())
        frame->OnDeleteSelectedFaces(2);
}

void CSelectionPage::OnSmoothingGroups()
{
    if (CMainFrame* frame = ParentFrame())
        frame->OnSmoothingGroups();
}

void CSelectionPage::OnFlip()
{
    if (CMainFrame* frame = ParentFrame())
        frame->OnFlipFacesOfSelection();
}

void CSelectionPage::OnModify()
{
    // Modify works only when exactly one object is listed, taking the actor from that row's data.
    if (m_document == nullptr || m_objectList->count() != 1)
        return;
    auto* actor = static_cast<ts_actor*>(m_objectList->item(0)->data(Qt::UserRole).value<void*>());
    assert(actor != nullptr && "Modify: a row without an actor");
    // The object that wraps the actor, found in the document's tree (never read through a row
    // whose actor is gone).
    CWorldObject* object = m_document->FindWorldObjectByActor(actor);
    // An actor not found in the document's tree, or an object without an actor, does nothing.
    if (object == nullptr || object->GetActor() == nullptr)
        return;
    if (object->GetActor()->model == nullptr) {
        platform::Ui().messageBox->Show(kNoModel, kNoModelCaption, platform::kMbOkInformation);
        return;
    }
    // The model dialog runs modally on the stack and is gone when this returns.
    CModelDialog dialog(m_document, object, this);
    dialog.exec();
}
