// CCameraProperties, CCameraPropertiesPage, CActorPropertiesPage, CObjectProperties,
// CObjectPropertiesGeneralInfoPage, CObjectPropertiesBoundingBoxPage, CGeneralProperties,
// CGeneralPropertiesFacePage, CGeneralPropertiesVertexPage, CPixelmapProperties,
// CPixelmapPropertiesPixelmapPage and CPixelmapViewDialog.
// The sheets no command opens, constructed offscreen: the camera sheet, the object sheet with its
// general and bounding-box pages, the face-or-vertex sheet, the pixelmap sheet and the pixelmap
// view.
#include "app/dialogs/ActorPropertiesPage.h"
#include "app/dialogs/CameraProperties.h"
#include "app/dialogs/CameraPropertiesPage.h"
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/GeneralProperties.h"
#include "app/dialogs/GeneralPropertiesFacePage.h"
#include "app/dialogs/GeneralPropertiesVertexPage.h"
#include "app/dialogs/ModelSelectionDialog.h"
#include "app/dialogs/ObjectProperties.h"
#include "app/dialogs/ObjectPropertiesBoundingBoxPage.h"
#include "app/dialogs/ObjectPropertiesGeneralInfoPage.h"
#include "app/dialogs/PixelmapProperties.h"
#include "app/dialogs/PixelmapPropertiesPixelmapPage.h"
#include "app/dialogs/PixelmapViewDialog.h"
#include "app/dialogs/SelectionDialogRunners.h"

#include "ModalRun.h"
#include "PropertySheetFixture.h"
#include "app/document/CameraObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/WorldObject.h"
#include "app/tools/LightPropertiesValues.h"
#include "support/ReusedAddress.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>

namespace {

using sheet_test::RunDeferredDeletes;
using sheet_test::Type;

// Returns the text of the control with this id, whether it is a line edit or a label, so checks
// need not know which kind a page uses. If neither exists, it records a failure and returns an
// empty string.
QString Text(QWidget* parent, int id)
{
    if (auto* edit = FindControl<QLineEdit>(parent, id))
        return edit->text();
    if (auto* label = FindControl<QLabel>(parent, id))
        return label->text();
    ADD_FAILURE() << "no text control " << id;
    return QString();
}

class ObjectSheetsTest : public sheet_test::SheetTest
{
protected:
    void TearDown() override
    {
        // Clears the model-selection runner before the base teardown, so one test's runner cannot
        // reach the next.
        SetModelSelectionRunner(nullptr);
        sheet_test::SheetTest::TearDown();
    }

    // A model of three vertices and two faces, registered.
    static ts_model* Model(const char* name)
    {
        // Vertex i gets x = i, y = 2.5, u = 0.25·i, index 10+i and red 200, so x runs from 0 to 2
        // and y is 2.5 throughout. Face f has corners 0, 1+f and 2−f: face 0 is 0,1,2 and face 1
        // is 0,2,1.
        ts_model* m = TsModelAllocate(name, 3, 2);
        for (int i = 0; i < 3; i++) {
            m->vertices[i].p.v[0] = float(i);
            m->vertices[i].p.v[1] = 2.5f;
            m->vertices[i].map.v[0] = 0.25f * i;
            m->vertices[i].index = uint8_t(10 + i);
            m->vertices[i].red = 200;
        }
        for (int f = 0; f < 2; f++) {
            m->faces[f].vertices[0] = 0;
            m->faces[f].vertices[1] = uint16_t(1 + f);
            m->faces[f].vertices[2] = uint16_t(2 - f);
        }
        m->flags |= TS_MODF_UPDATEABLE;
        TsModelAdd(m);
        return m;
    }

    CWorldObject* Object(const char* name, ts_model* model)
    {
        // Adds a top-level actor drawing the given model, which may be null.
        auto* object = new CWorldObject(name, TS_ACTOR_MODEL);
        object->GetActor()->model = model;
        EXPECT_EQ(doc->AddWorldObject(nullptr, object), 1);
        return object;
    }
};

// [SECTION] Camera

TEST_F(ObjectSheetsTest, CameraSheetEditsTheCamera)
{
    CCameraObject camera("cam", 0);
    ts_camera* c = camera.GetCamera();
    c->type = 3;
    c->hither_z = 0.5f;
    // The camera is set to type 3 with hither 0.5 before the sheet reads it. Create(10, 20) places
    // the sheet at that point, and float fields show six decimals.
    auto* sheet = new CCameraProperties(&camera, "Camera", frame.get());
    sheet->Create(10, 20);
    EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(sheet->windowTitle(), "Camera Properties - 'cam'");
    EXPECT_EQ(sheet->pos(), QPoint(10, 20));
    auto* parallel = Control<QRadioButton>(sheet, kCameraParallelButton);
    auto* perspective = Control<QRadioButton>(sheet, kCameraPerspectiveButton);
    ASSERT_NE(parallel, nullptr);
    EXPECT_EQ(parallel->text(), "Prallel");
    EXPECT_TRUE(parallel->isChecked());
    EXPECT_FALSE(parallel->icon().isNull());
    EXPECT_EQ(Text(sheet, kCameraHitherBox), "0.500000");
    recorder.Clear();

    // A radio click writes the camera type at once: perspective gives 1 and parallel gives 3
    // again.
    Click(perspective);
    EXPECT_EQ(c->type, 1);
    Click(parallel);
    EXPECT_EQ(c->type, 3);
    Type(Control<QLineEdit>(sheet, kCameraFieldOfViewBox), "45");
    EXPECT_EQ(c->field_of_view, 8192);
    Type(Control<QLineEdit>(sheet, kCameraAspectBox), "100");
    EXPECT_FLOAT_EQ(c->aspect, 10); // "10" was taken on the way, "100" refused
    // Every hint raised by these edits is CameraChanged.
    for (const RecordedHint& h : recorder.hints)
        EXPECT_EQ(h.hint, Hint::CameraChanged);
    EXPECT_FALSE(doc->IsModified()) << "a camera is no part of a set's files";

    EXPECT_EQ(sheet->GetActorPage()->GetActor(), camera.GetActor());
    // The QPointer follows the sheet through close. After the deferred deletes are flushed it is
    // null, and the frame has recorded one close code, 118.
    QPointer<CCameraProperties> gone = sheet;
    sheet->close();
    RunDeferredDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(frame->closed, std::vector<unsigned>{118});
}

TEST_F(ObjectSheetsTest, CameraSheetWithoutACamera)
{
    auto* sheet = new CCameraProperties(nullptr, "Camera", frame.get());
    sheet->Create(-1, -1);
    EXPECT_EQ(sheet->windowTitle(), "Camera Properties - '(no camera identifier)'");
    // With no camera behind the sheet, typing into the hither box has nothing to write to. The
    // test checks only that this returns.
    Type(Control<QLineEdit>(sheet, kCameraHitherBox), "3");
}

// [SECTION] Object

TEST_F(ObjectSheetsTest, GeneralPageAppliesIdentifierAndChosenModel)
{
    ts_model* body = Model("body.dat");
    // An unnamed second model, shown as "(no identifier)" once it is chosen.
    ts_model* other = Model(nullptr);
    CWorldObject* object = Object("car", body);
    auto* sheet = new CObjectProperties(object, "Object", frame.get());
    sheet->Create(-1, -1);
    EXPECT_EQ(sheet->windowTitle(), "Object Properties - 'car'");
    CObjectPropertiesGeneralInfoPage* page = sheet->GetGeneralPage();
    EXPECT_EQ(Text(page, kObjectIdentifierBox), "car");
    EXPECT_EQ(Text(page, kObjectModelBox), "body.dat");

    // Nothing is written while typing.
    recorder.Clear();
    // Typing writes nothing: the identifier and hints change only on Apply.
    Type(Control<QLineEdit>(page, kObjectIdentifierBox), "truck");
    EXPECT_STREQ(object->GetIdentifier(), "car");
    EXPECT_TRUE(recorder.hints.empty());

    // "Select..." runs the model selection dialog: Cancel keeps the choice, OK takes the model
    // picked in its list.
    bool shown = false;
    // This handler clicks no button, so the selection ends without OK and the page keeps body.
    OnNextModal([&shown](QWidget* window) {
        EXPECT_NE(qobject_cast<CModelSelectionDialog*>(window), nullptr);
        shown = true;
    });
    Click(Control<QPushButton>(page, kObjectSelectModelButton));
    EXPECT_TRUE(shown);
    EXPECT_EQ(page->GetChosenModel(), body);
    EXPECT_EQ(Text(page, kObjectModelBox), "body.dat");

    OnNextModal([other](QWidget* window) {
        auto* dialog = qobject_cast<CModelSelectionDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        auto* list = Control<QListWidget>(window, kModelSelectionList);
        ASSERT_NE(list, nullptr);
        // Steps through the rows until the selection dialog reports other as its chosen model. The
        // loop condition stops at the match.
        for (int row = 0; row < list->count() && dialog->GetChosenModel() != other; row++)
            list->setCurrentRow(row);
        ASSERT_EQ(dialog->GetChosenModel(), other);
        Click(Control<QPushButton>(window, kOkButton));
    });
    Click(Control<QPushButton>(page, kObjectSelectModelButton));
    EXPECT_EQ(page->GetChosenModel(), other);
    EXPECT_EQ(Text(page, kObjectModelBox), "(no identifier)");
    // Choosing changes only the page. The actor still draws body until Apply.
    EXPECT_EQ(object->GetActor()->model, body);

    // The modified flag is cleared, so IsModified below proves that Apply set it. Apply writes the
    // name and model and raises one ObjectChanged hint for this object.
    doc->SetModifiedFlag(0);
    Click(Control<QPushButton>(page, kObjectApplyButton));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_STREQ(object->GetIdentifier(), "truck");
    EXPECT_EQ(object->GetActor()->model, other);
    ASSERT_EQ(recorder.hints.size(), 1u);
    EXPECT_EQ(recorder.hints[0].hint, Hint::ObjectChanged);
    EXPECT_EQ(std::get<CWorldObject*>(recorder.hints[0].object), object);
}

TEST_F(ObjectSheetsTest, BoundingBoxFollowsItsCheckBox)
{
    ts_model* small = Model("small");
    // The model is updated with TS_MODU_ALL so its bounds exist. The child uses the same model
    // moved 10 along x: alone, max x is 2 and the size is 2 (from 0 to 2); with descendants, max x
    // is 2 + 10 = 12. Min y is 2.5, the y of every vertex.
    TsModelUpdate(small, TS_MODU_ALL);
    CWorldObject* parent = Object("parent", small);
    auto* child = new CWorldObject("child", TS_ACTOR_MODEL);
    child->GetActor()->model = small;
    child->GetActor()->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Translate(&child->GetActor()->t.t.mat, 10, 0, 0);
    ASSERT_EQ(doc->AddWorldObject(parent, child), 1);

    auto* sheet = new CObjectProperties(parent, "Object", frame.get(), 1);
    sheet->Create(-1, -1);
    CObjectPropertiesBoundingBoxPage* page = sheet->GetBoundsPage();
    EXPECT_EQ(Text(page, kBoundsMaxBoxes[0]), "2.000000");
    EXPECT_EQ(Text(page, kBoundsSizeBoxes[0]), "2.000000");
    Click(Control<QCheckBox>(page, kBoundsDescendantsCheck));
    EXPECT_EQ(Text(page, kBoundsMaxBoxes[0]), "12.000000");
    Click(Control<QCheckBox>(page, kBoundsDescendantsCheck));
    EXPECT_EQ(Text(page, kBoundsMaxBoxes[0]), "2.000000");
    EXPECT_EQ(Text(page, kBoundsMinBoxes[1]), "2.500000");
}

TEST_F(ObjectSheetsTest, ObjectSheetClosesForNullAndForARemovedObject)
{
    CWorldObject* a = Object("a", nullptr);
    CWorldObject* b = Object("b", nullptr);
    QPointer<CObjectProperties> sheet = new CObjectProperties(a, "Object", frame.get());
    sheet->Create(-1, -1);
    // SetWorldObject retargets the open sheet: its title and fields follow b, which has no model.
    // Passing nullptr closes and deletes the sheet, and the frame records 139.
    sheet->SetWorldObject(b);
    EXPECT_EQ(sheet->GetWorldObject(), b);
    EXPECT_EQ(sheet->windowTitle(), "Object Properties - 'b'");
    EXPECT_EQ(Text(sheet->GetGeneralPage(), kObjectModelBox), "(none)");
    sheet->SetWorldObject(nullptr);
    RunDeferredDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(frame->closed, std::vector<unsigned>{139});

    QPointer<CObjectProperties> again = new CObjectProperties(a, "Object", frame.get());
    again->Create(-1, -1);
    doc->DeleteWorldObject(a);
    // The object goes after the document's hints: Apply now leaves it alone, and the next hint
    // closes the sheet.
    Click(Control<QPushButton>(again->GetGeneralPage(), kObjectApplyButton));
    doc->UpdateAllViews(nullptr, Hint::Redraw);
    RunDeferredDeletes();
    EXPECT_TRUE(again.isNull());
}

TEST_F(ObjectSheetsTest, TheSheetKeepsItsOwnObjectAndModelNotOnesMadeWhereTheyWere)
{
    ts_model* body = Model("body.dat");
    ts_model* spare = Model("spare.dat");
    // ReusedAddress builds a later object at the very address of the first, so the sheet must tell
    // the objects apart by more than their pointer.
    ReusedAddress<CWorldObject> place;
    CWorldObject* shown = place.Make("car", uint8_t(TS_ACTOR_MODEL));
    shown->GetActor()->model = body;
    ASSERT_EQ(doc->AddWorldObject(nullptr, shown), 1);
    QPointer<CObjectProperties> sheet = new CObjectProperties(shown, "Object", frame.get());
    sheet->Create(-1, -1);
    CObjectPropertiesGeneralInfoPage* page = sheet->GetGeneralPage();
    OnNextModal([spare](QWidget* window) {
        auto* dialog = qobject_cast<CModelSelectionDialog*>(window);
        ASSERT_NE(dialog, nullptr);
        auto* list = Control<QListWidget>(window, kModelSelectionList);
        for (int row = 0; row < list->count() && dialog->GetChosenModel() != spare; row++)
            list->setCurrentRow(row);
        Click(Control<QPushButton>(window, kOkButton));
    });
    Click(Control<QPushButton>(page, kObjectSelectModelButton));
    ASSERT_EQ(page->GetChosenModel(), spare);

    // The chosen model is freed while the sheet is open: Apply writes the name and leaves the
    // actor the model it draws.
    TsModelRemove(spare);
    TsModelFree(spare);
    // The page's chosen model turns null once that model is freed, so Apply writes only the name.
    EXPECT_EQ(page->GetChosenModel(), nullptr);
    Type(Control<QLineEdit>(page, kObjectIdentifierBox), "truck");
    Click(Control<QPushButton>(page, kObjectApplyButton));
    EXPECT_STREQ(shown->GetIdentifier(), "truck");
    EXPECT_EQ(shown->GetActor()->model, body);

    // The object goes and a new one is made at its very address: the sheet shows it not, writes
    // nothing into it, and closes at the next hint.
    ASSERT_EQ(doc->DetachWorldObject(shown), 1);
    place.End();
    CWorldObject* newcomer = place.Make("newcomer", uint8_t(TS_ACTOR_MODEL));
    ASSERT_EQ(static_cast<void*>(newcomer), place.Address());
    ASSERT_EQ(doc->AddWorldObject(nullptr, newcomer), 1);
    // Once the newcomer takes the address, both the sheet and the page report no object. Apply
    // then leaves the newcomer's name unchanged.
    EXPECT_EQ(sheet->GetWorldObject(), nullptr);
    EXPECT_EQ(page->GetWorldObject(), nullptr);
    Click(Control<QPushButton>(page, kObjectApplyButton));
    EXPECT_STREQ(newcomer->GetIdentifier(), "newcomer");
    doc->UpdateAllViews(nullptr, Hint::Redraw);
    RunDeferredDeletes();
    EXPECT_TRUE(sheet.isNull());
}

// [SECTION] Face and vertex

TEST_F(ObjectSheetsTest, FacePageShowsBitsAndCorners)
{
    ts_model* model = Model("wedge");
    // Face 1 gets flags 2, smoothing 0x8001 and the steel material. Face 0 gets none of these.
    model->faces[1].flags = 2;
    model->faces[1].smoothing = 0x8001;
    ts_material* steel = TsMaterialAllocate("steel");
    model->faces[1].material = steel;
    CWorldObject* object = Object("wheel", model);

    auto* sheet = new CGeneralProperties(nullptr, "Face", frame.get());
    sheet->Create(-1, -1);
    EXPECT_EQ(sheet->windowTitle(), "Face");
    sheet->ShowFace(object->GetActor(), 1);
    // A face sheet has four pages: the face page plus one vertex page per corner. Vertex page 1
    // holds the second corner.
    ASSERT_EQ(sheet->GetPageCount(), 4);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    CGeneralPropertiesFacePage* face = sheet->GetFacePage();
    EXPECT_EQ(Text(face, kFaceIndexBox), "1");
    EXPECT_EQ(Text(face, kFaceActorBox), "wheel");
    EXPECT_EQ(Text(face, kFaceModelBox), "wedge");
    EXPECT_EQ(Text(face, kFaceMaterialBox), "steel");
    // The boxes run from the first smoothing box to the third edge box. Three are ticked for face
    // 1, and none for face 0 further down.
    for (int id = kFaceSmoothingFirst; id <= kFaceEdgeFirst + 2; id++)
        EXPECT_EQ(Control<QCheckBox>(face, id)->isChecked(), id == 1616 || id == 1631 || id == 1633)
            << id;
    // The corners of face 1 are vertices 0, 2 and 1.
    EXPECT_EQ(Text(sheet->GetVertexPage(1), kVertexIndexBox), "2");
    // Worked from Model: vertex 2 has x 2.0, u 0.25·2 = 0.5, index 10 + 2 = 12 and red 200.
    EXPECT_EQ(Text(sheet->GetVertexPage(1), kVertexPositionBoxes[0]), "2.000000");
    EXPECT_EQ(Text(sheet->GetVertexPage(1), kVertexUBox), "0.500000");
    EXPECT_EQ(Text(sheet->GetVertexPage(1), kVertexColourIndexBox), "12");
    EXPECT_EQ(Text(sheet->GetVertexPage(1), kVertexRedBox), "200");

    // A face beyond the model keeps the pages and loads nothing.
    sheet->ShowFace(object->GetActor(), 5);
    EXPECT_EQ(sheet->GetPageCount(), 4);
    EXPECT_EQ(Text(face, kFaceIndexBox), "1");

    // ShowVertex rebuilds the sheet as a single vertex page, with no face page, and makes page 0
    // active.
    sheet->ShowVertex(object->GetActor(), 2);
    ASSERT_EQ(sheet->GetPageCount(), 1);
    EXPECT_EQ(sheet->GetFacePage(), nullptr);
    EXPECT_EQ(Text(sheet->GetVertexPage(0), kVertexIndexBox), "2");
    EXPECT_EQ(sheet->GetActiveIndex(), 0);

    sheet->ShowFace(object->GetActor(), 0);
    EXPECT_EQ(sheet->GetPageCount(), 4);
    EXPECT_EQ(Text(sheet->GetFacePage(), kFaceMaterialBox), "(none)");
    for (int id = kFaceSmoothingFirst; id <= kFaceEdgeFirst + 2; id++)
        EXPECT_FALSE(Control<QCheckBox>(sheet->GetFacePage(), id)->isChecked()) << id;
    // The material is taken off the face before it is freed, so the model never points at freed
    // memory.
    model->faces[1].material = nullptr;
    TsMaterialFree(steel);
}

TEST_F(ObjectSheetsTest, VertexPageWithoutAVertex)
{
    auto* sheet = new CGeneralProperties(nullptr, "Vertex", frame.get());
    sheet->Create(-1, -1);
    // With no actor, the page shows "(none)" placeholders and zero values.
    sheet->ShowVertex(nullptr, 0);
    CGeneralPropertiesVertexPage* page = sheet->GetVertexPage(0);
    EXPECT_EQ(Text(page, kVertexActorBox), "(none)");
    EXPECT_EQ(Text(page, kVertexModelBox), "(none)");
    EXPECT_EQ(Text(page, kVertexRedBox), "0");
    EXPECT_EQ(Text(page, kVertexPositionBoxes[2]), "0.000000");
}

TEST_F(ObjectSheetsTest, FaceSheetClosesWhenItsObjectGoes)
{
    CWorldObject* object = Object("wheel", Model("wedge"));
    QPointer<CGeneralProperties> sheet = new CGeneralProperties(nullptr, "Face", frame.get());
    sheet->Create(-1, -1);
    sheet->ShowFace(object->GetActor(), 0);
    // Deleting the object closes the face sheet by itself, and the frame records 235.
    doc->DeleteWorldObject(object);
    RunDeferredDeletes();
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(frame->closed, std::vector<unsigned>{235});
}

// [SECTION] Pixelmaps

class PixelmapSheetTest : public ObjectSheetsTest
{
protected:
    CPixelmapObject* Item(const char* name, uint8_t type)
    {
        // A 16x8 RGB 565 pixmap. The optional identifier is copied with TsResStrDup against pm,
        // and the type is overwritten afterwards so a test can give one the page has no name for.
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 16, 8, nullptr, 0);
        if (name != nullptr)
            pm->identifier = TsResStrDup(pm, name);
        pm->type = type;
        auto* item = new CPixelmapObject(pm, kPixelmapKindTexture);
        EXPECT_EQ(doc->AddPixelmap(nullptr, item), 1);
        return item;
    }
};

TEST_F(PixelmapSheetTest, PageShowsAndRenames)
{
    CPixelmapObject* item = Item("road.pix", TS_PMT_RGB_565);
    auto* sheet = new CPixelmapProperties(item, 0, "Pixelmap", frame.get());
    sheet->Create(-1, -1);
    EXPECT_EQ(sheet->windowTitle(), "Pixelmap Properties - 'road.pix'");
    CPixelmapPropertiesPixelmapPage* page = sheet->GetPixelmapPage();
    EXPECT_EQ(Text(page, kPixelmapIdentifierBox), "road.pix");
    EXPECT_EQ(Text(page, kPixelmapFileBox), "(no filename)");
    EXPECT_EQ(Text(page, kPixelmapTypeBox), "TS_PMT_RGB_565");
    EXPECT_FALSE(Control<QLabel>(page, kPixelmapPicture)->pixmap().isNull());
    // The second tab is titled "General".
    EXPECT_EQ(sheet->GetTabControl()->tabText(1), "General");

    recorder.Clear();
    // Typing raises no hint. Apply renames the item, marks the document modified and raises one
    // PixelmapPropertiesApplied hint for it.
    Type(Control<QLineEdit>(page, kPixelmapIdentifierBox), "track.pix");
    EXPECT_TRUE(recorder.hints.empty());
    doc->SetModifiedFlag(0);
    Click(Control<QPushButton>(page, kPixelmapApplyButton));
    EXPECT_TRUE(doc->IsModified()) << "materials name their textures in the set's files";
    EXPECT_STREQ(item->GetName(), "track.pix");
    ASSERT_EQ(recorder.hints.size(), 1u);
    EXPECT_EQ(recorder.hints[0].hint, Hint::PixelmapPropertiesApplied);
    EXPECT_EQ(std::get<CPixelmapObject*>(recorder.hints[0].object), item);
}

TEST_F(PixelmapSheetTest, AnUnknownTypeIsNamedSo)
{
    CPixelmapObject* item = Item(nullptr, 6);
    auto* sheet = new CPixelmapProperties(item, 0, "Pixelmap", frame.get());
    sheet->Create(-1, -1);
    EXPECT_EQ(sheet->windowTitle(), "Pixelmap Properties - '(no pixelmap identifier)'");
    EXPECT_EQ(Text(sheet->GetPixelmapPage(), kPixelmapIdentifierBox), "(no identifier)");
    EXPECT_EQ(Text(sheet->GetPixelmapPage(), kPixelmapTypeBox), "(unknown type)");

    // The view of the same pixmap still reads its size, but shows "(unknown)" in the three fields
    // that depend on the type.
    CPixelmapViewDialog view(item->GetPixelmap());
    EXPECT_EQ(view.windowTitle(), "Pixelmap Information");
    EXPECT_EQ(Text(&view, kPixelmapViewSizeBox), "16x8 pixels");
    for (int id : {kPixelmapViewDepthBox, kPixelmapViewKindBox, kPixelmapViewChannelsBox})
        EXPECT_EQ(Text(&view, id), "(unknown)") << id;
    item->GetPixelmap()->type = TS_PMT_RGB_565;
}

TEST_F(PixelmapSheetTest, ViewFully)
{
    CPixelmapObject* item = Item("road.pix", TS_PMT_RGB_565);
    auto* sheet = new CPixelmapProperties(item, 0, "Pixelmap", frame.get());
    sheet->Create(-1, -1);
    bool seen = false;
    OnNextModal([&seen](QWidget* window) {
        auto* view = qobject_cast<CPixelmapViewDialog*>(window);
        ASSERT_NE(view, nullptr);
        // For the known type the view fills depth and channels, and draws the 16x8 pixmap at
        // 256x256.
        EXPECT_EQ(Text(view, kPixelmapViewDepthBox), "16bbp");
        EXPECT_EQ(Text(view, kPixelmapViewChannelsBox), "R:5 G:6 B:5");
        EXPECT_EQ(Control<QLabel>(view, kPixelmapViewPicture)->pixmap().size(), QSize(256, 256));
        seen = true;
        Click(Control<QPushButton>(view, kOkButton));
    });
    Click(Control<QPushButton>(sheet->GetPixelmapPage(), kPixelmapViewButton));
    EXPECT_TRUE(seen);

    CPixelmapObject empty(kPixelmapKindTexture);
    // An object with no pixmap makes View raise a message box instead of opening the view.
    sheet->SetPixelmap(&empty);
    ui.MessageBox().QueueAnswer(platform::kIdOk);
    Click(Control<QPushButton>(sheet->GetPixelmapPage(), kPixelmapViewButton));
    EXPECT_EQ(ui.MessageBox().Calls().back().text, "There is no pixelmap to view!");
    sheet->close();
}

TEST_F(PixelmapSheetTest, CloseCodesByKindAndARemovedItem)
{
    const struct
    {
        int kind;
        unsigned code;
    } cases[] = {{0, 148}, {1, 155}, {2, 156}, {5, 148}};
    for (const auto& c : cases) {
        auto* sheet = new CPixelmapProperties(nullptr, c.kind, "Pixelmap", frame.get());
        sheet->Create(-1, -1);
        sheet->close();
        EXPECT_EQ(frame->closed.back(), c.code) << c.kind;
    }
    CPixelmapObject* item = Item("road.pix", TS_PMT_RGB_565);
    QPointer<CPixelmapProperties> sheet = new CPixelmapProperties(item, 0, "P", frame.get());
    sheet->Create(-1, -1);
    // Removing the item closes the sheet at the next deferred delete. The test still owns the item
    // and deletes it itself.
    doc->RemovePixelmap(item);
    RunDeferredDeletes();
    EXPECT_TRUE(sheet.isNull());
    delete item;
}

} // namespace
