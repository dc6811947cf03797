// Fixture of the material dialogs' window tests: the material tools' fixture (engine, renderer,
// document, hint recorder, scripted facades) with an application object, and a stand-in for the
// main frame that records what the dialogs tell it.
#pragma once

#include "app/dialogs/ToolDialogFrame.h"
#include "app/tools/MaterialToolsFixture.h"
#include "support/qt/OffscreenApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <vector>

class FakeFrame : public QWidget, public ToolDialogFrame
{
public:
    void ToolDialogClosed(unsigned code) override { closed.push_back(code); }
    void SetMaterialStatusText(CMaterialObject* material) override { status.push_back(material); }

    std::vector<unsigned> closed;
    std::vector<CMaterialObject*> status;
};

class MaterialDialogTest : public MaterialToolsTest
{
protected:
    void SetUp() override
    {
        app = std::make_unique<OffscreenApplication>();
        MaterialToolsTest::SetUp();
        frame = std::make_unique<FakeFrame>();
    }
    void TearDown() override
    {
        frame.reset(); // its child dialogs go with it
        DeleteLaterNow();
        MaterialToolsTest::TearDown();
        app.reset();
    }

    // Runs the deletions windows asked for.
    static void DeleteLaterNow()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<OffscreenApplication> app;
    std::unique_ptr<FakeFrame> frame;
};
