// CMaterialSelectionDialog: tabs of icon lists over the document's material or pixelmap tree.
#include "app/dialogs/MaterialSelectionDialog.h"

#include "app/dialogs/BitmapQImage.h"
#include "app/dialogs/GameTools.h"
#include "app/dialogs/SelectionDialogRunners.h"
#include "app/dialogs/ToolDialogFrame.h"
#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "platform/MessageBox.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These ids feed only the object names of the tab widget and of each list, such as "tab1317" and
// "list184".
constexpr int kTabControlId = 1317;
constexpr int kListId = 184;
// Each list item stores its index into its tab's items under this role, and OnItemChanged maps the
// index back to the object.
constexpr int kItemRole = Qt::UserRole;

// The picture shown for a pixelmap that cannot be made into one: a grey tile crossed out.
QPixmap MissingPicture()
{
    QPixmap picture(kSelectionPictureSize, kSelectionPictureSize);
    picture.fill(QColor(192, 192, 192));
    QPainter p(&picture);
    p.setPen(QPen(QColor(128, 0, 0), 2));
    p.drawLine(4, 4, kSelectionPictureSize - 5, kSelectionPictureSize - 5);
    p.drawLine(kSelectionPictureSize - 5, 4, 4, kSelectionPictureSize - 5);
    p.setPen(QColor(64, 64, 64));
    // The rectangle is one pixel smaller than the tile because a pen-drawn rectangle covers width
    // + 1 pixels.
    p.drawRect(0, 0, kSelectionPictureSize - 1, kSelectionPictureSize - 1);
    return picture;
}

QPixmap ItemPicture(const MaterialSelectionItem& item)
{
    // An item with a material gets the material's picture; any other item is taken as a pixelmap.
    std::unique_ptr<BitmapImage> bitmap = item.material != nullptr
                                              ? MaterialSelectionPicture(item.material)
                                              : PixelmapSelectionPicture(item.pixelmap);
    if (bitmap != nullptr) {
        // Missing palette entries show as black; a null bitmap or null image falls through to the
        // crossed-out tile.
        QImage image = QImageFromBitmap(*bitmap, MissingPalette::Black);
        if (!image.isNull())
            return QPixmap::fromImage(image);
    }
    return MissingPicture();
}

} // namespace

// The constructor chosen fixes the mode, which sets the tree to build, the hints that rebuild and
// whether picks go to materials or pixelmaps.
CMaterialSelectionDialog::CMaterialSelectionDialog(CMaterialObject* root, CTrellikDoc* document,
                                                   ToolDialogFrame* frame, QWidget* parent)
    : QDialog(parent), m_mode(MaterialSelectionMode::Materials), m_document(document),
      m_frame(frame), m_materialRoot(root)
{
    // The tabs are not built here; Create or DoModal builds them through OnInitDialog.
    Construct();
}

CMaterialSelectionDialog::CMaterialSelectionDialog(CPixelmapObject* root, CTrellikDoc* document,
                                                   ToolDialogFrame* frame, QWidget* parent)
    : QDialog(parent), m_mode(MaterialSelectionMode::Pixelmaps), m_document(document),
      m_frame(frame), m_pixelmapRoot(root)
{
    Construct();
}

void CMaterialSelectionDialog::Construct()
{
    setWindowTitle(tr("Materials"));
    m_tabControl = new QTabWidget(this);
    m_tabControl->setObjectName(QStringLiteral("tab%1").arg(kTabControlId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabControl);
    resize(420, 320);
    connect(m_tabControl, &QTabWidget::currentChanged, this,
            &CMaterialSelectionDialog::OnTabChanged);
    // Registered as a view so that OnUpdate hears document hints; the destructor removes the
    // registration.
    if (m_document != nullptr)
        m_document->AddView(this);
}

CMaterialSelectionDialog::~CMaterialSelectionDialog()
{
    if (m_document != nullptr)
        m_document->RemoveView(this);
}

QListWidget* CMaterialSelectionDialog::GetTabList(int tab) const
{
    // Any index out of range, -1 included, gives null.
    return tab >= 0 && tab < int(m_lists.size()) ? m_lists[size_t(tab)] : nullptr;
}

// [SECTION] Running

int CMaterialSelectionDialog::Create()
{
    // m_modal decides how done and a double click behave, and whether a pick also selects in the
    // document.
    m_modal = 0;
    setModal(false);
    OnInitDialog();
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        // Centred on the owner's window frame; with no parent the window system places it.
        move(area.center() - rect().center());
    }
    show();
    // Always returns 1; the dialog lives on after the call and deletes itself when closed.
    return 1;
}

int CMaterialSelectionDialog::DoModal()
{
    m_modal = 1;
    OnInitDialog();
    // The exec result is mapped to the platform's OK and Cancel codes.
    return exec() == QDialog::Accepted ? platform::kIdOk : platform::kIdCancel;
}

void CMaterialSelectionDialog::InstallAsMaterialChoice()
{
    // Registers three closures, each building a modal dialog on its own stack, so the dialog is
    // gone when the closure returns; the picked object comes out only on OK, and null otherwise.
    SetMaterialChooser([](QWidget* owner, CTrellikDoc& document) {
        CMaterialSelectionDialog dialog(document.GetMaterialRoot(), &document, nullptr, owner);
        const bool ok = dialog.DoModal() == platform::kIdOk;
        // The chooser also returns the OK flag, so an OK with nothing picked can be told apart
        // from a cancel.
        return MaterialChoice{ok, ok ? dialog.GetPickedMaterial() : nullptr};
    });
    SetMaterialSelectionRunner([](CMaterialObject* root, CTrellikDoc& document, QWidget* parent) {
        CMaterialSelectionDialog dialog(root, &document, nullptr, parent);
        return dialog.DoModal() == platform::kIdOk ? dialog.GetPickedMaterial() : nullptr;
    });
    SetPixelmapSelectionRunner([](CPixelmapObject* root, CTrellikDoc& document, QWidget* parent) {
        CMaterialSelectionDialog dialog(root, &document, nullptr, parent);
        return dialog.DoModal() == platform::kIdOk ? dialog.GetPickedPixelmap() : nullptr;
    });
}

int CMaterialSelectionDialog::OnInitDialog()
{
    // Building only once lets both Create and DoModal call this without doubling the tabs.
    if (!m_built) {
        m_built = true;
        RebuildTabs();
    }
    return 1;
}

void CMaterialSelectionDialog::done(int result)
{
    // A modal run ends when exec returns, and its caller owns the dialog.
    if (m_modal) {
        QDialog::done(result);
        return;
    }
    // Modeless: closing tells the frame (material mode) and the window goes.
    QDialog::done(result);
    // m_closed stops a second done from telling the frame twice or scheduling a second delete.
    if (m_closed)
        return;
    m_closed = true;
    if (m_mode == MaterialSelectionMode::Materials && m_frame != nullptr)
        m_frame->ToolDialogClosed(kMaterialSelectionClosedCode);
    // Deleted later rather than at once, because done can run inside this dialog's own event
    // handling.
    deleteLater();
}

void CMaterialSelectionDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter is OK and Escape Cancel, whether or not a list has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // accept goes through done, so a modeless dialog also closes and tells its frame.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CMaterialSelectionDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A double click anywhere in a list ends a modal run with OK (with or without a pick).
    if (event->type() == QEvent::MouseButtonDblClick && m_modal) {
        // The filters sit on the lists' viewports, installed in AddFolderTab, so watched is
        // matched against each viewport.
        for (QListWidget* list : m_lists)
            if (list->viewport() == watched) {
                accept();
                // Returning true stops the list from also handling the double click.
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// [SECTION] Tabs

void CMaterialSelectionDialog::AddFolderTab(const MaterialSelectionTab& tab)
{
    // Created without a parent; addTab reparents it into the tab widget.
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("list%1").arg(kListId));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(kSelectionPictureSize, kSelectionPictureSize));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWrapping(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(false);
    list->setWordWrap(true);
    // Grid cells 48 pixels wider and 32 taller than the picture leave room for the wrapped name.
    list->setGridSize(QSize(kSelectionPictureSize + 48, kSelectionPictureSize + 32));
    list->viewport()->installEventFilter(this);
    for (size_t i = 0; i < tab.items.size(); i++) {
        auto* item = new QListWidgetItem(QIcon(ItemPicture(tab.items[i])),
                                         QString::fromStdString(tab.items[i].text), list);
        // The index into tab.items is stored as an unsigned long long and read back in
        // OnItemChanged.
        item->setData(kItemRole, qulonglong(i));
    }
    // list is captured so that the handler knows which tab's items the stored index belongs to.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { OnItemChanged(list); });
    m_lists.push_back(list);
    m_tabControl->addTab(list, QString::fromStdString(tab.name));
    // Each new tab becomes current, so the last one added is showing; RebuildTabs then sets the
    // final index itself.
    m_tabControl->setCurrentWidget(list);
}

void CMaterialSelectionDialog::RebuildTabs()
{
    // Saved first, because the tabs are about to be removed and added again.
    const int keep = m_currentTab;
    // Blocked so that removing and adding tabs does not call OnTabChanged and overwrite
    // m_currentTab.
    const QSignalBlocker blocker(m_tabControl);
    // The old lists go once control is back in the event loop: one of them may be what is
    // running now.
    while (m_tabControl->count() > 0) {
        QWidget* page = m_tabControl->widget(0);
        m_tabControl->removeTab(0);
        page->hide();
        page->deleteLater();
    }
    // The old lists still exist until their deferred delete, but they leave m_lists, so no item
    // index can be read against the new m_tabs.
    m_lists.clear();
    m_tabs = m_mode == MaterialSelectionMode::Materials
                 ? BuildMaterialSelectionTabs(m_materialRoot)
                 : BuildPixelmapSelectionTabs(m_pixelmapRoot);
    for (const MaterialSelectionTab& tab : m_tabs)
        AddFolderTab(tab);
    // The first build shows the last tab; a rebuild stays where the user was.
    m_currentTab = keep >= 0 && keep < int(m_tabs.size()) ? keep : int(m_tabs.size()) - 1;
    m_tabControl->setCurrentIndex(m_currentTab);

    // A pick that left the tree is dropped; one still there is shown selected again.
    if (!PickIsLive()) {
        m_pickedMaterial.Reset();
        m_pickedPixelmap.Reset();
        return;
    }
    for (size_t t = 0; t < m_tabs.size(); t++)
        for (size_t i = 0; i < m_tabs[t].items.size(); i++) {
            const MaterialSelectionItem& item = m_tabs[t].items[i];
            if (m_pickedMaterial.Is(item.material) || m_pickedPixelmap.Is(item.pixelmap)) {
                // Blocked so that reselecting does not run OnItemChanged, which in modeless mode
                // would select in the document again.
                const QSignalBlocker quiet(m_lists[t]);
                // Every item that matches the pick is selected, in whichever tab it sits.
                m_lists[t]->item(int(i))->setSelected(true);
            }
        }
}

bool CMaterialSelectionDialog::PickIsLive() const
{
    // A picked object that is now null, or that is no longer found under this mode's root, counts
    // as gone.
    if (m_pickedMaterial.IsSet()) {
        const CMaterialObject* item = m_pickedMaterial.Get();
        return item != nullptr && m_materialRoot != nullptr &&
               m_materialRoot->FindItem(item) != nullptr;
    }
    if (m_pickedPixelmap.IsSet()) {
        const CPixelmapObject* item = m_pickedPixelmap.Get();
        return item != nullptr && m_pixelmapRoot != nullptr &&
               m_pixelmapRoot->FindItem(item) != nullptr;
    }
    return true;
}

void CMaterialSelectionDialog::OnTabChanged(int index)
{
    m_currentTab = index;
}

// [SECTION] Picking

void CMaterialSelectionDialog::OnItemChanged(QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    // A selection cleared to nothing leaves the previous pick in place.
    if (selected.isEmpty())
        return;
    size_t tab = 0;
    // A list that is not in m_lists leaves tab equal to its size, and the next check rejects it.
    while (tab < m_lists.size() && m_lists[tab] != list)
        tab++;
    if (tab >= m_tabs.size())
        return;
    const size_t index = size_t(selected.front()->data(kItemRole).toULongLong());
    if (index >= m_tabs[tab].items.size())
        return;
    const MaterialSelectionItem& item = m_tabs[tab].items[index];
    if (m_mode == MaterialSelectionMode::Materials) {
        m_pickedMaterial = ObjectRef<CMaterialObject>(item.material);
        // Only a modeless dialog follows picks in the document and in the frame's status text;
        // after a modal run, the caller reads the pick through GetPickedMaterial.
        if (!m_modal && m_document != nullptr) {
            m_document->SelectMaterial(item.material);
            if (m_frame != nullptr)
                m_frame->SetMaterialStatusText(item.material);
        }
    } else {
        m_pickedPixelmap = ObjectRef<CPixelmapObject>(item.pixelmap);
        if (!m_modal && m_document != nullptr)
            m_document->SelectPixelmap(item.pixelmap);
    }
}

// [SECTION] Following the document

void CMaterialSelectionDialog::OnUpdate(DocumentView*, Hint hint, const HintObject&)
{
    // Hints are ignored before the first build, since that build reads the tree fresh, and after
    // closing.
    if (!m_built || m_closed)
        return;
    // A reload rebuilds in either mode; additions and removals, and renames for materials, rebuild
    // only the mode they concern, and any other hint leaves the tabs as they are.
    bool rebuild = hint == Hint::MaterialsReloaded;
    if (m_mode == MaterialSelectionMode::Materials)
        rebuild = rebuild || hint == Hint::MaterialAdded || hint == Hint::MaterialRemoved ||
                  hint == Hint::MaterialRenamed;
    else
        rebuild = rebuild || hint == Hint::PixelmapAdded || hint == Hint::PixelmapRemoved;
    if (rebuild)
        RebuildTabs();
}
