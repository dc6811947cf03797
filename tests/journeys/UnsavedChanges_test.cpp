// Every command of the main window's table, run as the user runs it on a sample where it acts. A
// command that changes what a save writes leaves the document changed: the title shows it, File >
// New asks "Save changes", and the set saved afterwards differs from the set saved just before the
// command. A command that changes only what the views show (cameras, selections, display,
// layout, modes) leaves the document as it was and the saved bytes the same. Every Command row of
// the table is in one of the lists below, so no new command goes unchecked. The commands that
// change the set run once more on a car imported beside the track: they mark the car and no
// object they did not touch, and File > Save writes the car and never an unmarked object (what
// the car's set then holds is checked by the first run). Then
// the edits made outside the table: the property sheets, the data page and the manual mapping
// view.
#include "EditorFixture.h"

#include "app/character/BodyCommands.h"
#include "app/dialogs/DataTypeDialog.h"
#include "app/dialogs/ExplodeObjectDialog.h"
#include "app/dialogs/ManualMappingDialog.h"
#include "app/dialogs/MaterialEditorDialog.h"
#include "app/dialogs/ModelDialog.h"
#include "app/dialogs/NewObjectDialog.h"
#include "app/dialogs/ObjectMappingDialog.h"
#include "app/dialogs/ObjectProperties.h"
#include "app/dialogs/ObjectPropertiesGeneralInfoPage.h"
#include "app/dialogs/RenderingStyleDialog.h"
#include "app/dialogs/TextInputDialog.h"
#include "app/dialogs/Vrakk2WheelsDialog.h"
#include "app/document/MaterialObject.h"
#include "app/document/UndoStack.h"
#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"
#include "app/gamedata/VrakkTools.h"
#include "app/glue/SelectionSet.h"
#include "app/shell/FrameOperations.h"
#include "app/tools/SceneDisplay.h"
#include "support/SetRoundTrip.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>

#include <cstring>
#include <functional>
#include <map>
#include <set>

using namespace journeys;

namespace {

// What a command does to the document.
enum class Effect {
    ChangesSet, // changes what a save writes
    ViewOnly,   // changes what the views show, or nothing
    NotRunHere, // files, the application or the settings: checked by their own tests
};

class UnsavedChanges;
using CaseSetup = std::function<void(UnsavedChanges&)>;

struct Row
{
    uint32_t id;
    Effect effect;
    CaseSetup setup = nullptr; // makes the command act: selections, answers, what a dialog is given
    const char* sample = "car";
};

constexpr int kYes = platform::kIdYes;

class UnsavedChanges : public EditorTest
{
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        CDataFile::SetClock(roundtrip::FixedClock);
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        CDataFile::SetClock(nullptr);
    }

    // [SECTION] The scene

    // Opens the test's copy of a sample (the document as freshly read).
    void Open(const std::string& sample)
    {
        const fs::path path =
            sample == "car" ? Sample("car") / "car.kdf" : Sample("track") / "TRACK.KDF";
        doc->SetModifiedFlag(0);
        ASSERT_TRUE(manager->OpenDocument(path.string()));
        frame->OnResetCameras();
        QApplication::processEvents();
        m_open = sample;
    }

    CWorldObject* Object(const char* name) const
    {
        CWorldObject* found = nullptr;
        std::function<void(CWorldObject*)> walk = [&](CWorldObject* o) {
            if (found == nullptr && o->GetIdentifier() != nullptr &&
                std::strcmp(o->GetIdentifier(), name) == 0)
                found = o;
            for (CWorldObject* child : o->GetChildren())
                walk(child);
        };
        walk(doc->GetRootWorldObject());
        return found;
    }

    void SelectObjects(const std::vector<const char*>& names)
    {
        SelectionSet* set = AllocSelectionSet(kSelectActors, uint32_t(names.size()));
        for (const char* name : names) {
            CWorldObject* object = Object(name);
            ASSERT_NE(object, nullptr) << name;
            SelectionItem item = {};
            item.value = object->GetActor();
            item.actor = object->GetActor();
            AddToSelectionSet(set, &item);
        }
        engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        engine->EditSelection(kSelectionObjects | kSelectionAdd, set);
        FreeSelectionSet(set);
    }

    void Select(const char* name)
    {
        CWorldObject* object = Object(name);
        ASSERT_NE(object, nullptr) << name;
        ASSERT_EQ(doc->SelectWorldObject(object), 1);
    }

    // Faces (or vertices) of an object's model as the selection the editor keeps.
    void SelectItems(const char* name, uint32_t setKind, uint32_t selection,
                     const std::vector<uint16_t>& indices)
    {
        CWorldObject* object = Object(name);
        ASSERT_NE(object, nullptr) << name;
        ts_actor* actor = object->GetActor();
        ASSERT_NE(actor->model, nullptr);
        SelectionSet* set = AllocSelectionSet(setKind, uint32_t(indices.size()));
        for (uint16_t index : indices) {
            SelectionItem item = {};
            item.model = actor->model;
            item.actor = actor;
            item.index = index;
            AddToSelectionSet(set, &item);
        }
        engine->EditSelection(selection | kSelectionAdd, set);
        FreeSelectionSet(set);
    }
    void SelectFaces(const char* name, const std::vector<uint16_t>& faces)
    {
        SelectItems(name, kSelectFaces, kSelectionFaces, faces);
    }
    void SelectVertices(const char* name, const std::vector<uint16_t>& vertices)
    {
        SelectItems(name, kSelectVertices, kSelectionVertices, vertices);
    }

    // Makes the material of that name the current one.
    void Current(const char* material)
    {
        std::function<CMaterialObject*(CMaterialObject*)> find =
            [&](CMaterialObject* item) -> CMaterialObject* {
            if (!item->IsFolder() && item->GetName() != nullptr &&
                std::strcmp(item->GetName(), material) == 0)
                return item;
            for (CMaterialObject* child : item->GetChildren())
                if (CMaterialObject* found = find(child))
                    return found;
            return nullptr;
        };
        CMaterialObject* item = find(doc->GetMaterialRoot());
        ASSERT_NE(item, nullptr) << material;
        ASSERT_EQ(doc->SelectMaterial(item), 1);
    }

    void Answer(int answer) { ui->MessageBox().QueueAnswer(answer); }

    // The boxes shown since the count was before, one a line.
    std::string BoxesSince(size_t before)
    {
        std::string texts;
        const auto& calls = ui->MessageBox().Calls();
        for (size_t i = before; i < calls.size(); ++i)
            texts += "\n  box: " + calls[i].text;
        return texts;
    }

    // Runs act on the next modal dialog of type T; a dialog prepared for that does not come up
    // fails the case (StopPolls).
    template <class T> void OnModal(std::function<void(T*)> act)
    {
        auto* poll = new QTimer(frame);
        m_polls.emplace_back(poll);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
                poll->stop();
                act(modal);
            }
        });
        poll->start(5);
    }
    void StopPolls()
    {
        for (const QPointer<QTimer>& poll : m_polls) {
            if (poll.isNull())
                continue;
            EXPECT_FALSE(poll->isActive()) << "a dialog prepared for did not come up";
            delete poll.data();
        }
        m_polls.clear();
    }

    // The next modal dialog of type T gets its line edits filled in order (those given) and is
    // closed with OK.
    template <class T = QDialog>
    void Accept(std::vector<QString> lines = {}, std::function<void(T*)> more = nullptr)
    {
        OnModal<T>([lines, more](T* dialog) {
            const QList<QLineEdit*> edits = dialog->template findChildren<QLineEdit*>();
            for (int i = 0; i < int(lines.size()) && i < edits.size(); ++i)
                edits[i]->setText(lines[size_t(i)]);
            if (more)
                more(dialog);
            if (dialog->isVisible())
                dialog->accept();
        });
    }

    // A step of the undo stack that moves the actor, carried out.
    void PushMove(const char* name)
    {
        CWorldObject* object = Object(name);
        ASSERT_NE(object, nullptr);
        UndoRecord* record = AllocUndoRecord();
        ASSERT_NE(record, nullptr);
        record->kind = kUndoTransformStep;
        record->actor = object->GetActor();
        record->flags = kUndoSetMode | kUndoTranslation;
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &object->GetActor()->t);
        m.m[3][0] += 0.25f;
        record->newTransform.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34ToTransform(&record->newTransform, &m);
        PushUndoRecord(record);
    }

    // The manual mapping view open on two faces of the body (F5 with faces picked).
    void OpenMappingView()
    {
        SelectFaces("CAR.ACT", {0, 1, 2, 3});
        frame->OnCommand(kCmdEditSelectionMapping);
        QApplication::processEvents();
        ASSERT_NE(MappingView(), nullptr);
    }
    CManualMappingDialog* MappingView() const
    {
        return qobject_cast<CManualMappingDialog*>(frame->GetToolDialog(ToolDialog::ManualMapping));
    }
    void SelectEveryPoint()
    {
        ASSERT_NE(MappingView(), nullptr);
        for (MappingPoint& p : MappingView()->Model().Points())
            p.selected = true;
    }

    // [SECTION] Saving

    // The set of the first object as a save writes it now into a folder of its own. The first
    // form writes the object alone (selections stay); the second is File > Save's, which also
    // hands what the selections hold to the models.
    roundtrip::SetFiles ObjectBytes()
    {
        const fs::path to = NewFolder();
        CWorldObject* first = doc->GetRootWorldObject()->GetChildren().front();
        EXPECT_EQ(first->SaveObjectAs((to / "set.kdf").string().c_str()), 1);
        return roundtrip::SetBytes(to, "set");
    }
    roundtrip::SetFiles SavedBytes()
    {
        const fs::path to = NewFolder();
        EXPECT_TRUE(doc->SaveDocumentObjects((to / "set.kdf").string().c_str()).firstWritten);
        return roundtrip::SetBytes(to, "set");
    }
    fs::path NewFolder()
    {
        const fs::path to = m_dir / ("saved" + std::to_string(++m_saves));
        fs::create_directories(to);
        return to;
    }

    // Closes the tool dialogs a command left open, and any modal window still up.
    void CloseWindows()
    {
        for (int kind = 0; kind < int(ToolDialog::Count); ++kind)
            if (QDialog* dialog = frame->GetToolDialog(ToolDialog(kind)))
                dialog->close();
        QApplication::processEvents();
    }

    // Runs the command while any modal dialog nobody prepared for is closed with Cancel.
    void Run(uint32_t id)
    {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
        });
        // Prepared dialogs are handled first (their polls run every 5 ms).
        closer.start(200);
        EXPECT_TRUE(frame->OnCommand(id)) << id;
        closer.stop();
        QApplication::processEvents();
    }

    // The track opened, the car and the ped imported beside it, each from a copy of its sample as
    // it is in the project.
    void OpenTrackWithImports()
    {
        for (const char* set : {"track", "car", "ped"})
            fs::copy(SamplesFolder() / set, Sample(set),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Open("track");
        for (const fs::path& path : {Sample("car") / "car.kdf", Sample("ped") / "ped.kdf"}) {
            ui->FileDialog().QueueChoice(path.string());
            Run(kCmdImportDataFileButton);
        }
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 3u);
    }

    std::string m_open;
    int m_saves = 0;
    std::vector<QPointer<QTimer>> m_polls;

    static std::vector<Row> Rows();
    static std::vector<Row> RowsOf(Effect effect);
};

// [SECTION] The table

std::vector<Row> UnsavedChanges::Rows()
{
    using E = Effect;
    const auto select = [](const char* name) { return [=](UnsavedChanges& t) { t.Select(name); }; };
    const auto body = [](UnsavedChanges& t) { t.Select("CAR.ACT"); };
    const auto wheel = [](UnsavedChanges& t) { t.Select("RLWHEEL.ACT"); };
    const auto faces = [](UnsavedChanges& t) { t.SelectFaces("CAR.ACT", {0, 1}); };
    const auto yes = [](CaseSetup before) {
        return [=](UnsavedChanges& t) {
            if (before)
                before(t);
            t.Answer(kYes);
        };
    };
    const auto mapping = [](UnsavedChanges& t) { t.OpenMappingView(); };
    // A biped on the car, as its own command makes it, the document then taken as saved.
    const auto biped = [](UnsavedChanges& t) {
        t.Select("CAR.ACT");
        t.frame->OnCommand(kCmdToggleDefaultBody);
        t.doc->SetModifiedFlag(0);
    };
    const auto mappingSelected = [](UnsavedChanges& t) {
        t.OpenMappingView();
        t.SelectEveryPoint();
    };
    std::vector<Row> rows = {
        // Files, projects, the application: their own tests.
        {kCmdFileNew, E::NotRunHere},
        {kCmdFileOpen, E::NotRunHere},
        {kCmdFileSave, E::NotRunHere},
        {kCmdFileSaveAs, E::NotRunHere},
        {kCmdOpenProject, E::NotRunHere},
        {kCmdSaveProject, E::NotRunHere},
        {kCmdSaveProjectAs, E::NotRunHere},
        {kCmdAppExit, E::NotRunHere},
        {kCmdSaveObject, E::NotRunHere},
        {kCmdSaveObjectButton, E::NotRunHere},
        {kCmdSaveObjectAs, E::NotRunHere},
        {kCmdSavePed, E::NotRunHere},
        {kCmdPreprocessTrack, E::NotRunHere},
        {kCmdRunPlugin, E::NotRunHere},
        {kCmdToggleDevice, E::NotRunHere},
        {kCmdPreferences, E::NotRunHere},
        {kCmdWorkingFolder, E::NotRunHere},
        // Imports add an object beside the set (ImportsAddAnObjectBesideTheSet, and
        // SeveralObjects).
        {kCmdImportDataFileButton, E::NotRunHere},
        {kCmdImportDataFile, E::NotRunHere},
        {kCmdImportDataFile2, E::NotRunHere},
        {kCmdImportModelFile, E::NotRunHere},
        {kCmdImportActorFile, E::NotRunHere},
        {kCmdImportAsciiFile, E::NotRunHere},

        // Objects.
        {kCmdRenameObject, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("RLWHEEL.ACT");
             t.Accept({QStringLiteral("RENAMED")});
         }},
        {kCmdTranslateObjectDialog, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("RLWHEEL.ACT");
             t.Accept({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
         }},
        {kCmdScaleObjectDialog, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("RLWHEEL.ACT");
             t.Accept({QStringLiteral("2")});
         }},
        {kCmdNewObject, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("CAR.ACT");
             t.Accept<CNewObjectDialog>({QStringLiteral("EXTRA")});
         }},
        {kCmdDeleteSelected, E::ChangesSet, yes(select("BUMPER.ACT"))},
        {kCmdRemoveObject, E::ChangesSet, select("BUMPER.ACT")},
        {kCmdResetObjectMatrix, E::ChangesSet, yes(wheel)},
        {kCmdResetObjectMatrixQuiet, E::ChangesSet, wheel},
        {kCmdFlip3dStudioAxis, E::ChangesSet, yes(body)},
        {kCmdChangeObjectDataType, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("CAR.ACT");
             t.Answer(kYes);
             t.Accept<CDataTypeDialog>({}, [](CDataTypeDialog* d) {
                 for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
                     if (b->text().contains(QStringLiteral("Track")))
                         b->click();
             });
         }},
        {kCmdRemoveMaterials, E::ChangesSet, yes(body)},
        {kCmdCutByTestPlane, E::ChangesSet, body},
        {kCmdFlattenHierarchy, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("FRPIVOT.ACT");
             t.Answer(kYes);
             t.Accept<CTextInputDialog>({QStringLiteral("FLAT")});
         }},
        {kCmdOptimiseObject, E::ChangesSet,
         [](UnsavedChanges& t) {
             // A face twice over: the optimiser keeps one.
             CWorldObject* car = t.Object("CAR.ACT");
             ts_model* m = car->GetActor()->model;
             m->faces[1] = m->faces[0];
             t.Select("CAR.ACT");
             t.Accept();
         }},
        {kCmdCheckObject, E::ChangesSet,
         [](UnsavedChanges& t) {
             // A face with two corners the same vertex: the check removes it.
             CWorldObject* car = t.Object("CAR.ACT");
             ts_model* m = car->GetActor()->model;
             m->faces[0].vertices[1] = m->faces[0].vertices[0];
             t.Select("CAR.ACT");
             t.Answer(kYes);
             t.Answer(platform::kIdOk);
         }},
        {kCmdFlipTextures, E::ChangesSet, body},
        {kCmdAmalgamateModels, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.SelectObjects({"RLWHEEL.ACT", "RRWHEEL.ACT"});
             t.Accept<CTextInputDialog>({QStringLiteral("AXLE")});
         }},
        {kCmdModifyGeometry, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("CAR.ACT");
             // Translation by an offset, applied, then Done.
             t.OnModal<QDialog>([](QDialog* d) {
                 if (auto* x = d->findChild<QLineEdit*>(QString::number(kModelOffsetX)))
                     x->setText(QStringLiteral("0.5"));
                 if (auto* apply = d->findChild<QAbstractButton*>(QString::number(kModelApply)))
                     apply->click();
                 d->accept();
             });
         }},
        {kCmdSetupCar, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Object("CAR.ACT")->SetDataObject(nullptr);
             t.Select("CAR.ACT");
             t.Answer(platform::kIdOk);
         }},
        {kCmdSetupWheels, E::ChangesSet,
         [](UnsavedChanges& t) {
             // The wheels named in the dialog, the front two steering; the rear left one moved
             // off its place first, so that the set-up has something to do.
             t.Object("RLWHEEL.ACT")->GetActor()->t.t.mat.m[3][1] += 0.5f;
             t.Select("CAR.ACT");
             t.OnModal<CVrakk2WheelsDialog>([&t](CVrakk2WheelsDialog* d) {
                 for (int k = 0; k < kWheelCornerCount; ++k) {
                     CWorldObject* wheel = t.Object(kWheelCorners[k].wheelActor);
                     d->m_values.corners[size_t(k)].actor =
                         wheel != nullptr ? wheel->GetActor() : nullptr;
                     d->m_values.corners[size_t(k)].steerable = k < 2 ? 1 : 0;
                 }
                 d->QDialog::accept();
             });
         }},
        {kCmdQuickMapTrack, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("CAR.ACT");
             t.Current("tyre");
         }},
        {kCmdAddMappedAuxiliaryCube, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("BONNET.ACT");
             t.Current("tyre");
         }},

        // Undo and redo of a step.
        {kCmdEditUndo, E::ChangesSet, [](UnsavedChanges& t) { t.PushMove("RLWHEEL.ACT"); }},
        {kCmdUndo, E::ChangesSet, [](UnsavedChanges& t) { t.PushMove("RLWHEEL.ACT"); }},
        {kCmdEditRedo, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.PushMove("RLWHEEL.ACT");
             UndoLastAction();
         }},
        {kCmdRedo, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.PushMove("RLWHEEL.ACT");
             UndoLastAction();
         }},

        // Faces and vertices.
        {kCmdEditCut, E::ChangesSet, yes(faces)},
        {kCmdDeleteSelectedFaces, E::ChangesSet, yes(faces)},
        {kCmdDetachSelection, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.SelectFaces("CAR.ACT", {0, 1});
             t.Accept<CTextInputDialog>({QStringLiteral("PIECE")});
         }},
        {kCmdFlipFacesOfSelection, E::ChangesSet, faces},
        {kCmdFlipSelectedFaces, E::ChangesSet, faces},
        {kCmdBuildFaceFromVertices, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.SelectVertices("CAR.ACT", {0, 5, 9});
         }},
        {kCmdSwapDiagonal, E::ChangesSet, faces},
        {kCmdApplyMaterial, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.SelectFaces("CAR.ACT", {0, 1});
             t.Current("tyre");
         }},

        // Mapping.
        {kCmdObjectMapping, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.frame->OnObjectLevel();
             t.Select("CAR.ACT");
             t.Current("tyre");
             t.Accept<CObjectMappingDialog>();
         }},
        {kCmdFitObjectMapping, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("CAR.ACT");
             t.Accept<CObjectMappingDialog>();
         }},
        {kCmdManualMap, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.SelectFaces("CAR.ACT", {0, 1});
             t.Current("tyre");
         }},
        {kCmdRoadMap, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.SelectFaces("CAR.ACT", {0, 1});
             t.Current("tyre");
             t.Accept();
         }},
        {kMapMirror, E::ChangesSet, mapping},
        {kMapFlip, E::ChangesSet, mapping},
        {kMapNudgeUp, E::ChangesSet, mapping},
        {kMapNudgeDown, E::ChangesSet, mapping},
        {kMapNudgeRight, E::ChangesSet, mapping},
        {kMapNudgeLeft, E::ChangesSet, mapping},
        {kMapNudgeUpRight, E::ChangesSet, mapping},
        {kMapNudgeUpLeft, E::ChangesSet, mapping},
        {kMapNudgeDownRight, E::ChangesSet, mapping},
        {kMapNudgeDownLeft, E::ChangesSet, mapping},
        {kMapResetMapping, E::ChangesSet, mapping},
        {kMapSnap, E::ChangesSet, mappingSelected},
        {kMapAlignHoriz, E::ChangesSet, mappingSelected},
        {kMapAlignVert, E::ChangesSet, mappingSelected},
        {kMapSpin90, E::ChangesSet, mapping},
        {kMapSpin90Anti, E::ChangesSet, mapping},
        {kMapMaxFit, E::ChangesSet, mapping},
        {kProjectXY, E::ChangesSet, mapping},
        {kProjectXZ, E::ChangesSet, mapping},
        {kProjectYZ, E::ChangesSet, mapping},
        {kProjectNegXNegY, E::ChangesSet, mapping},
        {kProjectNegXNegZ, E::ChangesSet, mapping},
        {kProjectNegYNegZ, E::ChangesSet, mapping},
        {kProjectXNegY, E::ChangesSet, mapping},
        {kProjectXNegZ, E::ChangesSet, mapping},
        {kProjectYNegZ, E::ChangesSet, mapping},
        {kProjectNegXY, E::ChangesSet, mapping},
        {kProjectNegXZ, E::ChangesSet, mapping},
        {kProjectNegYZ, E::ChangesSet, mapping},
        {kMapSlideMode, E::ViewOnly, mapping},
        {kMapSpinMode, E::ViewOnly, mapping},
        {kMapScaleMode, E::ViewOnly, mapping},
        {kMapShearMode, E::ViewOnly, mapping},
        {kMapLiveUpdate, E::ViewOnly, mapping},
        {kMapCropKeepIn, E::ViewOnly, mapping},
        {kMapCropKeepOut, E::ViewOnly, mapping},
        {kMapDecreaseIncrement, E::ViewOnly, mapping},
        {kMapIncreaseIncrement, E::ViewOnly, mapping},
        {kMapProjectionMenu, E::ViewOnly, mapping},
        {kMapUnused1307, E::ViewOnly, mapping},
        {kMapUnused1308, E::ViewOnly, mapping},
        {kMapUnusedPS, E::ViewOnly, mapping},
        {kCmdEditSelectionMapping, E::ViewOnly, faces},

        // Display: the actors' render style is kept in the actor file.
        {kCmdToggleWireframe, E::ChangesSet},
        {kCmdToggleWireframe2, E::ChangesSet},
        {kCmdDisplayType, E::ChangesSet,
         [](UnsavedChanges& t) {
             t.Select("CAR.ACT");
             t.OnModal<CRenderingStyleDialog>(
                 [](CRenderingStyleDialog* d) { d->OnStyleButton(kStyleEdgesButton); });
         }},

        // What the views show, the modes and the selections.
        {kCmdTranslateMode, E::ViewOnly},
        {kCmdRotateMode, E::ViewOnly},
        {kCmdScaleMode, E::ViewOnly},
        {kToolsBarId, E::ViewOnly},
        {kCmdToggleSelectionBar, E::ViewOnly},
        {kCmdShowCharacterTools, E::ViewOnly},
        {kCmdConfigureViewports, E::ViewOnly},
        {kCmdResetCameras, E::ViewOnly, body},
        {kCmdMinimise, E::ViewOnly},
        {kCmdNextPane, E::ViewOnly},
        {kCmdPrevPane, E::ViewOnly},
        {kCmdNewLight, E::ViewOnly},
        {kCmdBrowseMaterialsKey, E::ViewOnly},
        {kCmdBrowseMaterials, E::ViewOnly},
        {kCmdEngineRegistry, E::ViewOnly},
        {kCmdGridDialog, E::ViewOnly},
        {kCmdStartRedrawTimer, E::ViewOnly, body},
        {kCmdStopRedrawTimer, E::ViewOnly},
        {kCmdSmoothingGroups2, E::ViewOnly, faces},
        {kCmdFrameSmoothingGroups, E::ViewOnly, faces},
        {kCmdAppAbout, E::ViewOnly},
        {kCmdLoadMaterial, E::ViewOnly},
        {kCmdNewMaterial, E::ViewOnly},
        {kCmdNewMaterialFolder, E::ViewOnly},
        {kCmdReloadMaterialTextures, E::ViewOnly, [](UnsavedChanges& t) { t.Current("tyre"); }},
        {kCmdReloadAllMaterialTextures, E::ViewOnly},
        {kCmdLoadPalette, E::ViewOnly},
        {kCmdImport3dsFile, E::ViewOnly},
        {kCmdObjectLevel, E::ViewOnly},
        {kCmdFaceLevel, E::ViewOnly},
        {kCmdVertexLevel, E::ViewOnly},
        {kCmdEdgeLevel, E::ViewOnly},
        {kCmdToggleModeC, E::ViewOnly},
        {kCmdToggleModeM, E::ViewOnly},
        {kCmdCycleAxis, E::ViewOnly},
        {kCmdSpaceKey, E::ViewOnly},
        {kCmdToggleSelectionHighlight, E::ViewOnly, faces},
        {kCmdDeselectEverything, E::ViewOnly, faces},
        {kCmdSelectAllFaces, E::ViewOnly, body},
        {kToolPick, E::ViewOnly},
        {kToolTranslate, E::ViewOnly},
        {kToolRotate, E::ViewOnly},
        {kToolScale, E::ViewOnly},
        {kToolObjects, E::ViewOnly},
        {kToolFaces, E::ViewOnly},
        {kToolVertices, E::ViewOnly},
        {kToolActiveMaterial, E::ViewOnly},
        {kCmdToggleGridShow, E::ViewOnly},
        {kCmdGridConfiguration, E::ViewOnly},
        {kCmdToggleRuler, E::ViewOnly},
        {kCmdUndoList, E::ViewOnly},
        {kCmdAxesXY, E::ViewOnly},
        {kCmdAxesXZ, E::ViewOnly},
        {kCmdAxesYZ, E::ViewOnly},
        {kCmdAxisX, E::ViewOnly},
        {kCmdAxisY, E::ViewOnly},
        {kCmdAxisZ, E::ViewOnly},
        {kCmdPlaneMenu, E::ViewOnly},
        {kCmdPen1, E::ViewOnly},
        {kCmdPen2, E::ViewOnly},
        {kCmdExplodeObjectView, E::ViewOnly, body},
        {kCmdDeleteObjects, E::ViewOnly, yes(body)},
        {kCmdCleanFaces, E::ViewOnly, faces},
        // Axis markers and auxiliary objects are the editor's own actors.
        {kCmdShowVirtualAxisMarkers, E::ViewOnly, body},
        {kCmdRemoveVirtualAxisMarkers, E::ViewOnly, body},
        {kCmdAlignWithVirtualAxis, E::ViewOnly, body},
        {kCmdAddAxisPoint, E::ViewOnly, body},
        {kCmdAddArbitraryPlane, E::ViewOnly, body},
        {kCmdAddArbitraryCubicVolume, E::ViewOnly, body},
        {kCmdAddAxisAlignedCubicVolume, E::ViewOnly, body},
        {kCmdAddXPlane, E::ViewOnly, body},
        {kCmdAddYPlane, E::ViewOnly, body},
        {kCmdAddZPlane, E::ViewOnly, body},
        // The game tools that write files of their own (asked for none here).
        {kCmdGenerateTrackMap, E::ViewOnly, body},
        {kCmdConvertAscToPhysicsShape, E::ViewOnly},
        {kCmdMungeAccessory, E::ViewOnly},
        {kCmdSaveNonCarTextFile, E::ViewOnly, body},
        // The character body: its bones and the parts sliced by them hang below the object, and
        // their models go into the set's models file.
        {kCmdToggleDefaultBody, E::ChangesSet, body},
        {kCmdSliceActiveBody, E::ChangesSet, biped},
        {kCmdQuickSliceActiveBody, E::ChangesSet, biped},
        {kCmdImportSkeletonFile, E::ViewOnly},
        {kCmdSaveSkeletonFile, E::ViewOnly},
        {kCmdQuickExportActiveBody, E::ViewOnly},
        {kCmdBodyModeBit2, E::ViewOnly},
        {kCmdBodyModeBit4, E::ViewOnly},
        {kCmdBodyModeBit1, E::ViewOnly},
        {kCmdBodyMirroring, E::ViewOnly},
        {kCmdOpenBodyFile, E::ViewOnly},
        {kCmdSaveBodyFile, E::ViewOnly},
        {kCmdExportActiveBody, E::ViewOnly},
        // Commands that do nothing.
        {kCmdNothing33208, E::ViewOnly},
        {kCmdNothing33236, E::ViewOnly},
        {kCmdNothing33275, E::ViewOnly},
        {kCmdNothing33286, E::ViewOnly},
        {kCmdNothing33289, E::ViewOnly},
        {kCmdNothing33291, E::ViewOnly},
        {33154, E::ViewOnly},
        {33186, E::ViewOnly},
        {33187, E::ViewOnly},
        {32807, E::ViewOnly},
        {32813, E::ViewOnly},
        {32841, E::ViewOnly},
        {33025, E::ViewOnly},
    };
    return rows;
}

std::vector<Row> UnsavedChanges::RowsOf(Effect effect)
{
    std::vector<Row> chosen;
    for (const Row& row : Rows())
        if (row.effect == effect)
            chosen.push_back(row);
    return chosen;
}

} // namespace

TEST_F(UnsavedChanges, EveryCommandOfTheTableIsClassified)
{
    std::map<uint32_t, int> listed;
    for (const Row& row : Rows())
        ++listed[row.id];
    for (const auto& [id, count] : listed)
        EXPECT_EQ(count, 1) << "command " << id << " is listed more than once";
    for (const FrameCommand& command : CMainFrame::CommandTable()) {
        if (command.kind != CommandKind::Command)
            continue;
        EXPECT_EQ(listed.count(command.id), 1u)
            << "command " << command.id << " (" << command.text
            << ") is in no list: does it change what a save writes?";
        listed.erase(command.id);
    }
    for (const auto& [id, count] : listed)
        ADD_FAILURE() << "listed command " << id << " is not in the table";
}

TEST_F(UnsavedChanges, CommandsThatChangeTheSetMarkTheDocument)
{
    Start({(Sample("car") / "car.kdf").string()});
    // Boxes and file dialogs nobody prepared for are answered as a headless run answers them.
    ui->SetUnexpectedCallHandler([](const std::string&) {});
    for (const Row& row : RowsOf(Effect::ChangesSet)) {
        SCOPED_TRACE(row.id);
        Open(row.sample);
        if (row.setup)
            row.setup(*this);
        QApplication::processEvents();
        ASSERT_FALSE(doc->IsModified()) << "the setup changed nothing yet";
        const roundtrip::SetFiles before = ObjectBytes();
        const size_t shown = ui->MessageBox().Calls().size();
        Run(row.id);
        EXPECT_TRUE(doc->IsModified()) << BoxesSince(shown);
        EXPECT_TRUE(frame->isWindowModified()) << "the title shows it";
        EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("[*]")));
        // File > New asks first (and stays when told to cancel).
        const size_t boxes = ui->MessageBox().Calls().size();
        Answer(platform::kIdCancel);
        frame->OnFileNew();
        EXPECT_EQ(ui->MessageBox().Calls().size(), boxes + 1);
        // The amalgamated object is a new one at the top, with no set of its own yet.
        EXPECT_EQ(ui->MessageBox().Calls().back().text, row.id == kCmdAmalgamateModels
                                                            ? "Save changes to car.kdf and AXLE?"
                                                            : "Save changes to car.kdf?");
        EXPECT_FALSE(doc->GetRootWorldObject()->GetChildren().empty());
        CloseWindows();
        StopPolls();
        EXPECT_TRUE(SavedBytes() != before) << "the saved set shows the change";
        EXPECT_EQ(ui->MessageBox().PendingAnswers(), 0u) << "every answer was asked for";
        while (ui->MessageBox().PendingAnswers() > 0)
            ui->MessageBox().Show("", "", platform::kMbOk);
    }
}

TEST_F(UnsavedChanges, CommandsThatChangeTheSetMarkTheImportedObjectTheyEditAndNoOther)
{
    // The commands that change every object's display, by design.
    const std::set<uint32_t> kEveryObject = {kCmdToggleWireframe, kCmdToggleWireframe2,
                                             kCmdDisplayType};
    Start({(Sample("track") / "TRACK.KDF").string()});
    ui->SetUnexpectedCallHandler([](const std::string&) {});
    for (const Row& row : RowsOf(Effect::ChangesSet)) {
        if (std::string(row.sample) != "car")
            continue;
        SCOPED_TRACE(row.id);
        OpenTrackWithImports();
        CWorldObject* car = doc->GetRootWorldObject()->GetChildren()[1];
        CWorldObject* ped = doc->GetRootWorldObject()->GetChildren()[2];
        if (row.setup)
            row.setup(*this);
        QApplication::processEvents();
        ASSERT_FALSE(doc->IsModified()) << "the setup changed nothing yet";
        const FileStates carFiles = AgedFiles(SetFilesOf(Sample("car"), "car"));
        const FileStates pedFiles = AgedFiles(SetFilesOf(Sample("ped"), "ped"));
        const size_t shown = ui->MessageBox().Calls().size();
        Run(row.id);
        EXPECT_TRUE(doc->IsObjectChanged(car)) << BoxesSince(shown);
        if (kEveryObject.count(row.id) == 0) {
            EXPECT_FALSE(doc->IsObjectChanged(ped)) << "an object the command did not touch";
        }
        const bool pedMarked = doc->IsObjectChanged(ped);
        CloseWindows();
        StopPolls();
        frame->OnFileSave();
        EXPECT_FALSE(doc->IsObjectChanged(car));
        EXPECT_TRUE(Rewritten(carFiles)) << "the car is written";
        if (!pedMarked) {
            EXPECT_TRUE(Untouched(pedFiles)) << "an unmarked object is never written";
        }
        while (ui->MessageBox().PendingAnswers() > 0)
            ui->MessageBox().Show("", "", platform::kMbOk);
    }
}

TEST_F(UnsavedChanges, CommandsThatChangeOnlyTheViewsLeaveTheDocument)
{
    Start({(Sample("car") / "car.kdf").string()});
    ui->SetUnexpectedCallHandler([](const std::string&) {});
    for (const Row& row : RowsOf(Effect::ViewOnly)) {
        SCOPED_TRACE(row.id);
        Open(row.sample);
        if (row.setup)
            row.setup(*this);
        QApplication::processEvents();
        const roundtrip::SetFiles before = ObjectBytes();
        ASSERT_FALSE(doc->IsModified());
        Run(row.id);
        CloseWindows();
        StopPolls();
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(frame->isWindowModified());
        EXPECT_TRUE(ObjectBytes() == before) << "a save writes what it wrote before";
        while (ui->MessageBox().PendingAnswers() > 0)
            ui->MessageBox().Show("", "", platform::kMbOk);
    }
}

TEST_F(UnsavedChanges, ImportsAddAnObjectBesideTheSet)
{
    Start({(Sample("car") / "car.kdf").string()});
    ui->SetUnexpectedCallHandler([](const std::string&) {});
    struct Case
    {
        uint32_t id;
        fs::path file;
        bool changed; // a file that is no set: the object it makes has none of its own yet
    };
    const Case kCases[] = {
        {kCmdImportModelFile, Sample("track") / "MODELS" / "PROPS.DAT", true},
        {kCmdImportDataFileButton, Sample("ped") / "ped.kdf", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.id);
        Open("car");
        const roundtrip::SetFiles before = ObjectBytes();
        ui->FileDialog().QueueChoice(c.file.string());
        Run(c.id);
        ASSERT_EQ(doc->GetRootWorldObject()->GetChildren().size(), 2u);
        // A set imported holds what its files do; an object made of a model file holds what no
        // set does yet (New asks). The first object's set is as it was.
        EXPECT_EQ(doc->IsModified() != 0, c.changed);
        EXPECT_EQ(doc->IsObjectChanged(doc->GetRootWorldObject()->GetChildren()[1]), c.changed);
        EXPECT_FALSE(doc->IsObjectChanged(doc->GetRootWorldObject()->GetChildren()[0]));
        EXPECT_TRUE(ObjectBytes() == before);
    }
}

TEST_F(UnsavedChanges, EditsOutsideTheTableMarkTheDocument)
{
    Start({(Sample("car") / "car.kdf").string()});
    ui->SetUnexpectedCallHandler([](const std::string&) {});

    // The object sheet (no command opens it): a new identifier applied.
    {
        Open("car");
        const roundtrip::SetFiles before = ObjectBytes();
        auto* sheet = new CObjectProperties(Object("RLWHEEL.ACT"), "Object", frame);
        sheet->Create(-1, -1);
        CObjectPropertiesGeneralInfoPage* page = sheet->GetGeneralPage();
        auto* identifier = page->findChild<QLineEdit*>(QString::number(kObjectIdentifierBox));
        ASSERT_NE(identifier, nullptr);
        identifier->setText(QStringLiteral("RENAMED"));
        auto* apply = page->findChild<QAbstractButton*>(QString::number(kObjectApplyButton));
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(doc->IsModified());
        apply->click();
        EXPECT_TRUE(doc->IsModified()) << "the object sheet";
        sheet->close();
        QApplication::processEvents();
        EXPECT_TRUE(SavedBytes() != before);
    }

    // The material editor (the material pane's double click): a colour applied to a material the
    // car uses.
    {
        Open("car");
        const roundtrip::SetFiles before = ObjectBytes();
        Current("tyre");
        frame->EditMaterial();
        auto* editor =
            qobject_cast<CMaterialEditorDialog*>(frame->GetToolDialog(ToolDialog::MaterialEditor));
        ASSERT_NE(editor, nullptr);
        editor->Model().OnColourChosen(0x123456);
        EXPECT_FALSE(doc->IsModified()) << "nothing is applied yet";
        editor->OnApply();
        EXPECT_TRUE(doc->IsModified()) << "the material editor's Apply";
        CloseWindows();
        EXPECT_TRUE(SavedBytes() != before);
    }

    // The manual mapping view: its points dragged with the mouse.
    {
        Open("car");
        const roundtrip::SetFiles before = ObjectBytes();
        OpenMappingView();
        CManualMappingDialog* view = MappingView();
        SelectEveryPoint();
        view->Model().UpdateScreenPositions();
        const MappingPoint& p = view->Model().Points().front();
        const QPoint from(p.screenX, p.screenY);
        EXPECT_FALSE(doc->IsModified());
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(12, 7)),
                         view->mapToGlobal(QPointF(from + QPoint(12, 7))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + QPoint(12, 7));
        EXPECT_TRUE(doc->IsModified()) << "the mapping view's drag";
        CloseWindows();
        EXPECT_TRUE(SavedBytes() != before);
    }
}

TEST_F(UnsavedChanges, TheExplodeViewIsAViewAndNoSaveWritesItsLayout)
{
    Start({(Sample("car") / "car.kdf").string()});
    ui->SetUnexpectedCallHandler([](const std::string&) {});
    const std::string original = ReadFile(Sample("car") / "car.act");
    Select("CAR.ACT");
    Run(kCmdExplodeObjectView);
    QDialog* explode = frame->GetToolDialog(ToolDialog::ExplodeView);
    ASSERT_NE(explode, nullptr);
    auto* slider = explode->findChild<QSlider*>(QString::number(kExplodeSlider));
    ASSERT_NE(slider, nullptr);
    slider->setValue(60);
    EXPECT_FALSE(doc->IsModified()) << "the parts apart are only shown so";
    // File > Save waits for the explode view: the parts would be written apart.
    const size_t boxes = ui->MessageBox().Calls().size();
    frame->OnFileSave();
    ASSERT_EQ(ui->MessageBox().Calls().size(), boxes + 1);
    EXPECT_EQ(ui->MessageBox().Calls().back().caption, "Warning.");
    EXPECT_EQ(ReadFile(Sample("car") / "car.act"), original);
    CloseWindows();
    frame->OnFileSave();
    EXPECT_EQ(ReadFile(Sample("car") / "car.act"), original) << "the layout is back as it was";
}
