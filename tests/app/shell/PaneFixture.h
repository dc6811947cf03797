// Fixture of the panes' window tests: the live frame (see LiveFrameFixture.h), made when a test
// asks (MakeFrame), so the project pane, the 3D view with its render engine and the material pane
// exist and hear the document's hints; and helpers that build objects and materials and drive
// the mouse.
#pragma once

#include "LiveFrameFixture.h"

#include "app/document/MaterialObject.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/InternalObject.h"
#include "app/render/RenderConstants.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ProjectView.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pane_test {

class PaneTest : public LiveFrameTest
{
protected:
    // The main frame over the document, shown.
    void MakeFrame(std::vector<FrameCommand> table = CMainFrame::CommandTable())
    {
        LiveFrameTest::MakeFrame(std::move(table), 900, 700);
    }

    // [SECTION] Scene

    // A one-triangle model named name (registered).
    static ts_model* Triangle(const char* name)
    {
        ts_model* m = TsModelAllocate(name, 3, 1);
        m->flags = TS_MODF_UPDATEABLE;
        m->vertices[0].p = ts_vector3{{0, 0, 0}};
        m->vertices[1].p = ts_vector3{{1, 0, 0}};
        m->vertices[2].p = ts_vector3{{0, 0, 1}};
        for (int k = 0; k < 3; k++)
            m->faces[0].vertices[k] = uint16_t(k);
        TsModelUpdate(m, TS_MODU_ALL);
        TsModelAdd(m);
        return m;
    }

    // A new actor named name with the model (none for null).
    static ts_actor* Actor(const char* name, ts_model* model = nullptr)
    {
        ts_actor* actor =
            TsActorAllocate(model != nullptr ? TS_ACTOR_MODEL : TS_ACTOR_NONE, nullptr);
        actor->identifier = TsResStrDup(actor, name);
        actor->model = model;
        return actor;
    }

    // An object named name under parent (null: the root), added through the document
    // (Hint::WorldObjectAdded).
    CWorldObject* AddObject(const char* name, CWorldObject* parent = nullptr,
                            ts_model* model = nullptr)
    {
        auto* object = new CWorldObject(Actor(name, model));
        doc->AddWorldObject(parent, object);
        return object;
    }

    // An internal child actor of the object's actor with the type code and display name.
    static ts_actor* AddInternalActor(CWorldObject* object, uint32_t type, const char* name)
    {
        std::string identifier;
        MakeInternalIdentifier(identifier, type, 0, name);
        ts_actor* actor = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        actor->identifier = TsResStrDup(actor, identifier.c_str());
        TsActorAdd(object->GetActor(), actor);
        return actor;
    }

    // A material folder named name under the material root (Hint::MaterialAdded).
    CMaterialObject* MaterialFolder(const char* name)
    {
        auto* folder = new CMaterialObject;
        folder->MakeFolder();
        folder->SetName(name);
        doc->AddMaterial(nullptr, folder);
        return folder;
    }

    // A leaf named name under folder (null: the root), of colour (Hint::MaterialAdded).
    CMaterialObject* Material(const char* name, CMaterialObject* folder = nullptr,
                              uint32_t colour = 0x808080)
    {
        CMaterialObject* item = doc->CreateMaterial(name, folder);
        item->GetMaterial()->colour = colour;
        return item;
    }

    // [SECTION] Mouse

    // Sends a mouse event of type to the widget at point, with buttons held.
    static void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& point,
                          Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // A left-button drag from one point to another in the widget, through a point halfway.
    static void Drag(QWidget* widget, const QPoint& from, const QPoint& to)
    {
        SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};

} // namespace pane_test
