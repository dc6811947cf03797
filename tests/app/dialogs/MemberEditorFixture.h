// What the member editors' window tests share: a document over the engine (a render engine
// without a device holds the selections), the data page offscreen with its own editors, scripted
// message boxes, and an object "CAR" carrying an "EditorTest" record with one member for each
// editor. Below CAR hang "CHILD", whose model's box is centred on its origin and which is moved by
// (1, 0, 0), and "BARE", without a model.
#pragma once

#include "app/dialogs/DataItemWidget.h"
#include "app/dialogs/DataListCtrl.h"
#include "app/dialogs/DataPage.h"
#include "app/dialogs/SelectionDialogRunners.h"
#include "app/document/DocumentFixture.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/DataArray.h"
#include "app/gamedata/DataObject.h"
#include "app/gamedata/DataTypeCode.h"
#include "app/gamedata/MemberTransfer.h"
#include "app/glue/InternalObject.h"
#include "support/qt/OffscreenApplication.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace membereditor {

// "EditorTest": one member for each of the nine editors (two for the actor and material ones).
class CEditorTestRecord : public CDataObject
{
public:
    CEditorTestRecord() : CDataObject("EditorTest")
    {
        TransferMembers(TransferMode::Define, nullptr);
    }

    CDataObject* CreateListEntry(ListOperation, const std::string&, int*) override
    {
        return nullptr;
    }

    int TransferMembers(TransferMode mode, void* argument) override
    {
        MemberTransfer t(*this, mode, argument);
        t.Text("Name", m_name);
        t.Integer("Hinge vertex", m_vertex, kKindInteger | kHintVertexIndex);
        t.Switch("Hardness", m_hardness, "very_soft,soft,normal,hard,very_hard");
        t.Text("Model", m_model, kKindModelName);
        t.Text("Actor", m_actor, kKindActorName);
        t.Text("Material", m_material, kKindMaterialName);
        t.Text("Pixelmap", m_pixelmap, kKindPixelmapName);
        t.Array("Y extents", m_extents, kKindFloat | kTypeArray | kHintExtentY);
        t.Flags("Flags", m_flags, "0,0x0000,1,0x0001");
        t.FloatPair("Friction angles", m_angles);
        t.Vector("Centre", m_centre, kKindVector | kHintPoint);
        t.Matrix("Volume", m_volume, kKindMatrix | kHintVolume);
        if (t.Defining())
            m_hardness = "normal";
        return t.Result();
    }

    int FromActor(ts_actor*) override { return 1; }

    std::string m_name;
    int m_vertex = 0;
    std::string m_hardness;
    std::string m_model;
    std::string m_actor;
    std::string m_material;
    std::string m_pixelmap;
    DataArray m_extents;
    uint32_t m_flags = 0;
    float m_angles[2] = {};
    ts_vector3 m_centre = {};
    ts_matrix34 m_volume = {};
};

class MemberEditorTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        page = std::make_unique<CDataPage>(*doc);
        page->resize(360, 640);
        page->show();
        doc->AddView(page.get());

        ts_actor* car = Actor("CAR");
        ts_model* box = TsModelAllocate("CHILDBOX", 8, 0);
        box->bounds = ts_bounds3{{{-1.0f, -1.0f, -1.0f}}, {{1.0f, 1.0f, 1.0f}}};
        TsModelAdd(box);
        ts_actor* child = Actor("CHILD", car, TS_ACTOR_MODEL);
        child->model = box;
        child->t.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34Translate(&child->t.t.mat, 1.0f, 0.0f, 0.0f);
        ts_actor* bare = Actor("BARE", car);
        Release(car);
        EXPECT_EQ(doc->AddActorObject(car), 1);
        carObject = doc->FindWorldObjectByActor(car);
        childObject = doc->FindWorldObjectByActor(child);
        bareObject = doc->FindWorldObjectByActor(bare);
        record = new CEditorTestRecord;
        CDataObject::ResizeArray(&record->m_extents, 3);
        const float extents[3] = {0.0f, 1.5f, 3.0f};
        std::copy(extents, extents + 3, record->m_extents.Elements<float>());
        record->m_flags = 0x101; // bit 0x100 has no option
        record->m_angles[0] = 0.1f;
        record->m_angles[1] = 2.0f;
        TsMatrix34Identity(&record->m_volume);
        record->m_volume.m[3][1] = 4.0f;
        carObject->SetDataObject(record);
        EXPECT_EQ(doc->SelectWorldObject(carObject), 1);
        page->RecordTree()->setCurrentItem(page->RecordTree()->topLevelItem(0));
        doc->SetModifiedFlag(0);
        recorder.Clear();
    }

    void TearDown() override
    {
        SetModelSelectionRunner({});
        SetMaterialSelectionRunner({});
        SetPixelmapSelectionRunner({});
        doc->RemoveView(page.get());
        page.reset();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DocumentTest::TearDown();
    }

    ts_actor* CarActor() const { return carObject->GetActor(); }

    QTreeWidgetItem* Row(const char* member)
    {
        const auto found =
            page->MemberList()->findItems(QString::fromUtf8(member), Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.front();
    }

    // Double-clicks the member's row and gives the editor that opened, of the class expected.
    template <typename Editor> Editor* Open(const char* member)
    {
        QTreeWidgetItem* row = Row(member);
        EXPECT_NE(row, nullptr) << member;
        if (row == nullptr)
            return nullptr;
        const QRect rect = page->MemberList()->visualItemRect(row);
        QTest::mouseDClick(page->MemberList()->viewport(), Qt::LeftButton, {}, rect.center());
        auto* editor = dynamic_cast<Editor*>(page->Model().OpenEditor());
        EXPECT_NE(editor, nullptr) << member;
        if (editor != nullptr) {
            EXPECT_TRUE(editor->isVisible());
        }
        return editor;
    }

    bool EditorOpen() const { return page->Model().OpenEditor() != nullptr; }

    // The member's value as the member list shows it.
    std::string Shown(const char* member)
    {
        QTreeWidgetItem* row = Row(member);
        return row != nullptr ? row->text(1).toStdString() : std::string("(no row)");
    }

    // Internal (editor) actors anywhere below actor.
    static int InternalActorsBelow(const ts_actor* actor)
    {
        int n = 0;
        for (const ts_actor* child = actor->children; child != nullptr; child = child->next)
            n += (IsInternalActor(child) ? 1 : 0) + InternalActorsBelow(child);
        return n;
    }

    // Makes the vertex the one selected (vertex of CHILD's model).
    void SelectVertex(uint16_t index)
    {
        engine->EditSelection(kSelectionVertices | kSelectionClear, nullptr);
        SelectionSet* items = AllocSelectionSet(kSelectVertices, 1);
        SelectionItem item = {};
        item.index = index;
        item.actor = childObject->GetActor();
        item.model = item.actor->model;
        ASSERT_EQ(AddToSelectionSet(items, &item), 1);
        engine->EditSelection(kSelectionVertices | kSelectionAdd, items);
        FreeSelectionSet(items);
    }

    // The texts and captions of the message boxes shown so far.
    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const platform::MessageBoxCall& call : ui.MessageBox().Calls())
            texts.push_back(call.text + " | " + call.caption);
        return texts;
    }

    // Lets deferred deletions run, as the event loop would after a close.
    static void Settle()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    OffscreenApplication application;
    std::unique_ptr<CDataPage> page;
    CWorldObject* carObject = nullptr;
    CWorldObject* childObject = nullptr;
    CWorldObject* bareObject = nullptr;
    CEditorTestRecord* record = nullptr;
};

} // namespace membereditor
