/*
 * Builds a read-only page of line edits and check boxes, each found again through its object name,
 * which is the decimal form of its control id. SetFace stores the actor and face index and fills
 * the page at once. OnSetActive fills it again each time the page comes to the front, so the page
 * reflects the model as it is at that moment. Fill reaches the face through the actor's model,
 * guarding each pointer and the index. It then writes the identifiers, the material's colour map,
 * and the smoothing and edge bits.
 */
#include "app/dialogs/GeneralPropertiesFacePage.h"

#include "app/dialogs/SheetPictures.h"
#include "app/tools/ObjectPropertiesValues.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The sixteen smoothing groups are laid out as two rows of eight boxes; the three edge flags
// follow in one column.
constexpr int kSmoothingBits = 16;
constexpr int kEdgeBits = 3;

QLineEdit* ReadOnlyBox(QWidget* page, int id)
{
    auto* edit = new QLineEdit(page);
    // The id used as the object name is how Item and SetText find this box again in Fill.
    edit->setObjectName(QString::number(id));
    edit->setReadOnly(true);
    return edit;
}

QCheckBox* Box(QWidget* page, int id, const QString& text)
{
    auto* check = new QCheckBox(text, page);
    check->setObjectName(QString::number(id));
    // Shown, not edited.
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    check->setFocusPolicy(Qt::NoFocus);
    return check;
}

template <class T> T* Item(const QWidget* page, int id)
{
    // Gives null when no child of that type has that name; every caller skips the control then.
    return page->findChild<T*>(QString::number(id));
}

void SetText(const QWidget* page, int id, const std::string& text)
{
    if (auto* edit = Item<QLineEdit>(page, id)) {
        edit->setText(QString::fromStdString(text));
        // Putting the cursor at 0 shows the start of a text that is longer than the box.
        edit->setCursorPosition(0);
    }
}

} // namespace

CGeneralPropertiesFacePage::CGeneralPropertiesFacePage(QWidget* parent)
    : CPropertyPage(kFacePageTemplate, QStringLiteral("Face"), parent)
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Face"), ReadOnlyBox(this, kFaceIndexBox));
    form->addRow(QStringLiteral("Actor"), ReadOnlyBox(this, kFaceActorBox));
    form->addRow(QStringLiteral("Model"), ReadOnlyBox(this, kFaceModelBox));

    auto* material = new QGroupBox(QStringLiteral("Material"), this);
    auto* materialRow = new QHBoxLayout(material);
    materialRow->addWidget(ReadOnlyBox(this, kFaceMaterialBox));
    auto* map = new QLabel(this);
    map->setObjectName(QString::number(kFaceMapPicture));
    map->setFixedSize(kFaceMapSize, kFaceMapSize);
    map->setFrameShape(QFrame::StyledPanel);
    materialRow->addWidget(map);

    auto* smoothing = new QGroupBox(QStringLiteral("Smoothing"), this);
    auto* grid = new QGridLayout(smoothing);
    for (int i = 0; i < kSmoothingBits; i++)
        grid->addWidget(Box(this, kFaceSmoothingFirst + i, QString::number(i + 1)), i / 8, i % 8);

    auto* edges = new QGroupBox(QStringLiteral("Don't"), this);
    auto* edgeColumn = new QVBoxLayout(edges);
    edgeColumn->addWidget(new QLabel(QStringLiteral("render"), this));
    for (int i = 0; i < kEdgeBits; i++)
        edgeColumn->addWidget(Box(this, kFaceEdgeFirst + i, QString::number(i)));

    auto* lower = new QHBoxLayout;
    lower->addWidget(smoothing);
    lower->addWidget(edges);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(material);
    layout->addLayout(lower);
    layout->addStretch();
}

bool CGeneralPropertiesFacePage::OnSetActive()
{
    Fill();
    return CPropertyPage::OnSetActive();
}

void CGeneralPropertiesFacePage::SetFace(ts_actor* actor, int faceIndex)
{
    m_actor = actor;
    m_faceIndex = faceIndex;
    Fill();
}

void CGeneralPropertiesFacePage::Fill()
{
    const ts_model* model = m_actor != nullptr ? m_actor->model : nullptr;
    const ts_face* face = model != nullptr && model->faces != nullptr && m_faceIndex >= 0 &&
                                  m_faceIndex < model->nfaces
                              ? &model->faces[m_faceIndex]
                              : nullptr;
    auto* map = Item<QLabel>(this, kFaceMapPicture);
    // The picture is cleared first, so a face without a material, or no face at all, shows no map
    // left over from an earlier face.
    if (map != nullptr)
        map->clear();
    if (face == nullptr) {
        SetText(this, kFaceIndexBox, "");
        SetText(this, kFaceActorBox, kNoneText);
        SetText(this, kFaceModelBox, kNoneText);
        SetText(this, kFaceMaterialBox, kNoneText);
        // The ids run on from kFaceSmoothingFirst through the edge boxes (1616 to 1634), so this
        // one loop of 19 clears both groups.
        for (int i = 0; i < kSmoothingBits + kEdgeBits; i++)
            if (auto* check = Item<QCheckBox>(this, kFaceSmoothingFirst + i))
                check->setChecked(false);
        return;
    }
    SetText(this, kFaceIndexBox, std::to_string(m_faceIndex));
    SetText(this, kFaceActorBox, IdentifierText(m_actor->identifier));
    SetText(this, kFaceModelBox, IdentifierText(model->identifier));
    const ts_material* material = face->material;
    SetText(this, kFaceMaterialBox,
            ObjectIdentifierText(material != nullptr,
                                 material != nullptr ? material->identifier : nullptr));
    if (material != nullptr && map != nullptr)
        map->setPixmap(PixmapOfPixelmap(material->colour_map, kFaceMapSize, kFaceMapSize));
    for (int i = 0; i < kSmoothingBits; i++)
        if (auto* check = Item<QCheckBox>(this, kFaceSmoothingFirst + i))
            check->setChecked((face->smoothing >> i) & 1u);
    for (int i = 0; i < kEdgeBits; i++)
        if (auto* check = Item<QCheckBox>(this, kFaceEdgeFirst + i))
            check->setChecked((face->flags >> i) & 1u);
}
