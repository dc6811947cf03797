/*
 * Builds a grid of read-only line edits from kFigures, which pairs each box's control number with
 * a RegistryStats member. The figures are counted once in the constructor by CountRegistries over
 * the root. DoDataExchange(false) writes them into the boxes, finding each box by its object name.
 * The table order fixes the layout: boxes 0 to 9 fill the five rows as count and memory pairs, and
 * boxes 10 to 12 go beside the models row.
 */
#include "app/dialogs/RegistryExtraPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A figure's box: its control number and its member.
struct Figure
{
    int control;
    // A pointer to member, so one loop can read any figure as m_figures.*member.
    uint32_t RegistryStats::*member;
};
const Figure kFigures[] = {
    {kRegistryActorCount, &RegistryStats::actorCount},
    {kRegistryActorMemory, &RegistryStats::actorMemory},
    {kRegistryModelCount, &RegistryStats::modelCount},
    {kRegistryModelMemory, &RegistryStats::modelMemory},
    {kRegistryMaterialCount, &RegistryStats::materialCount},
    {kRegistryMaterialMemory, &RegistryStats::materialMemory},
    {kRegistryPixelmapCount, &RegistryStats::pixelmapCount},
    {kRegistryPixelmapMemory, &RegistryStats::pixelmapMemory},
    {kRegistryTableCount, &RegistryStats::tableCount},
    {kRegistryTableMemory, &RegistryStats::tableMemory},
    {kRegistryFaceCount, &RegistryStats::faceCount},
    {kRegistryVertexCount, &RegistryStats::vertexCount},
    {kRegistryPreparationMemory, &RegistryStats::preparationMemory},
};

// Row r takes boxes 2r and 2r+1: row 1, "Models", gets boxes 2 and 3, the model count and memory.
const char* const kRowLabels[] = {"Actors", "Models", "Materials", "Pixelmaps", "Tables"};
constexpr int kModelsRow = 1;

} // namespace

CRegistryExtraPage::CRegistryExtraPage(ts_actor* root, QWidget* parent)
    : CPropertyPage(kRegistryStatsTemplate, QStringLiteral("Stats"), parent),
      m_figures(CountRegistries(root))
{
    auto* group = new QGroupBox(QStringLiteral("Summary"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Total #:")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Memory used (bytes):")), 0, 2);
    // Sized by the table, so box i pairs with kFigures[i].
    QLineEdit* boxes[std::size(kFigures)] = {};
    for (size_t i = 0; i < std::size(kFigures); i++) {
        boxes[i] = new QLineEdit(group);
        boxes[i]->setObjectName(QString::number(kFigures[i].control));
        boxes[i]->setReadOnly(true);
        boxes[i]->setAlignment(Qt::AlignRight);
    }
    for (int row = 0; row < int(std::size(kRowLabels)); row++) {
        grid->addWidget(new QLabel(QString::fromLatin1(kRowLabels[row])), row + 1, 0);
        grid->addWidget(boxes[2 * row], row + 1, 1);
        grid->addWidget(boxes[2 * row + 1], row + 1, 2);
    }
    // Beside the models row: the faces, the vertices and the preparation memory.
    auto* beside = new QGridLayout;
    // The brace label spans both rows of the beside grid.
    beside->addWidget(new QLabel(QStringLiteral("}")), 0, 0, 2, 1);
    beside->addWidget(boxes[10], 0, 1);
    beside->addWidget(new QLabel(QStringLiteral("faces")), 0, 2);
    beside->addWidget(boxes[11], 0, 3);
    beside->addWidget(new QLabel(QStringLiteral("vtxs")), 0, 4);
    beside->addWidget(boxes[12], 1, 1);
    beside->addWidget(new QLabel(QStringLiteral("prep mem")), 1, 2);
    beside->addWidget(new QLabel(QStringLiteral("(bytes)")), 1, 3);
    // Grid row 0 holds the headings, so the models row is grid row 2. The beside grid sits in
    // column 3 there and spans rows 2 and 3.
    grid->addLayout(beside, kModelsRow + 1, 3, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    // Called here because the figures are fixed at construction; no activation refills them.
    DoDataExchange(false);
}

void CRegistryExtraPage::DoDataExchange(bool save)
{
    // Read-only figures: only shown.
    if (save)
        return;
    // findChild searches recursively, so it finds boxes inside the group box; a box not found is
    // skipped.
    for (const Figure& f : kFigures)
        if (auto* box = findChild<QLineEdit*>(QString::number(f.control)))
            box->setText(QString::number(m_figures.*f.member));
}
