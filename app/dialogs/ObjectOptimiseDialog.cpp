// "Optimisation options..." (see the header).
#include "app/dialogs/ObjectOptimiseDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CObjectOptimiseDialog::CObjectOptimiseDialog(QWidget* parent) : QDialog(parent)
{
    // The dialog's object name is its template number, in the same way each control's object name
    // is its id.
    setObjectName(QString::number(kObjectOptimiseTemplate));
    setWindowTitle(QStringLiteral("Optimisation options..."));

    auto* scope = new QGroupBox(QStringLiteral("Scope"), this);
    auto* scopeLayout = new QVBoxLayout(scope);
    auto* group = new QButtonGroup(this);
    // m_scopes is indexed by the scope value, and the loop below and the load in DoDataExchange
    // take slot 0 as the single object and slot 1 as the tree, so kOptimiseSingleObject and
    // kOptimiseObjectTree are relied on to be 0 and 1.
    m_scopes[kOptimiseSingleObject] = WithId(
        new QRadioButton(QStringLiteral("&Optimise single object"), scope), kObjectOptimiseSingle);
    m_scopes[kOptimiseObjectTree] =
        WithId(new QRadioButton(QStringLiteral("O&ptimise object and all descendants"), scope),
               kObjectOptimiseDescendants);
    for (int i = 0; i < 2; ++i) {
        // The button group makes the two radio buttons exclusive, and their group ids match their
        // slots.
        group->addButton(m_scopes[i], i);
        scopeLayout->addWidget(m_scopes[i]);
    }

    auto* types = new QGroupBox(QStringLiteral("Types utilized in optimization :"), this);
    auto* typesLayout = new QVBoxLayout(types);
    const char* texts[3] = {"Vertices", "Faces", "Edges"};
    for (int i = 0; i < 3; ++i) {
        // Check box i gets id 2013 + i (2013 Vertices, 2014 Faces, 2015 Edges), the same order as
        // the flags array in DoDataExchange.
        m_kinds[i] = WithId(new QCheckBox(QString::fromLatin1(texts[i]), types),
                            kObjectOptimiseFirstKind + i);
        // The user cannot change these boxes, but the load still ticks them from m_values and the
        // save reads them back.
        m_kinds[i]->setEnabled(false);
        typesLayout->addWidget(m_kinds[i]);
    }

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CObjectOptimiseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CObjectOptimiseDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scope);
    layout->addWidget(types);
    layout->addWidget(buttons);
    // This runs only after every control exists, because the load dereferences m_scopes and
    // m_kinds, which stay null until built.
    DoDataExchange(false);
}

bool CObjectOptimiseDialog::DoDataExchange(bool save)
{
    // These are pointers into m_values in the same order as m_kinds, so one index serves both the
    // load and the save.
    int* flags[3] = {&m_values.vertices, &m_values.faces, &m_values.edges};
    if (!save) {
        // Any scope other than the single-object value checks the tree button.
        m_scopes[m_values.scope == kOptimiseSingleObject ? 0 : 1]->setChecked(true);
        for (int i = 0; i < 3; ++i)
            m_kinds[i]->setChecked(*flags[i] != 0);
        return true;
    }
    m_values.scope =
        m_scopes[kOptimiseSingleObject]->isChecked() ? kOptimiseSingleObject : kOptimiseObjectTree;
    for (int i = 0; i < 3; ++i)
        *flags[i] = m_kinds[i]->isChecked() ? 1 : 0;
    return true;
}

void CObjectOptimiseDialog::accept()
{
    // The controls are read into m_values before closing, so a caller that gets Accepted finds the
    // choices there; Cancel leaves m_values as it was loaded.
    DoDataExchange(true);
    QDialog::accept();
}
