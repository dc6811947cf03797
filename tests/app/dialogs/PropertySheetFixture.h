// Fixture of the property sheet tests: a document with its hint recorder, the application, and a
// stand-in for the main frame that gives the sheets the document and records their close codes.
#pragma once

#include "app/dialogs/PropertySheetFrame.h"

#include "app/document/DocumentFixture.h"
#include "support/qt/Controls.h"
#include "support/qt/OffscreenApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace sheet_test {

class FakeFrame : public QWidget, public PropertySheetFrame
{
public:
    explicit FakeFrame(CTrellikDoc* document) : m_document(document) { resize(800, 600); }
    CTrellikDoc* GetDocument() const override { return m_document; }
    void ToolDialogClosed(unsigned code) override { closed.push_back(code); }
    void SetMaterialStatusText(CMaterialObject*) override {}

    std::vector<unsigned> closed;

private:
    CTrellikDoc* m_document;
};

// The user replaces a box's text by typing (each key a change the page hears).
inline void Type(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Deletes the windows waiting to be deleted (a closed sheet deletes itself).
inline void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class SheetTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        frame = std::make_unique<FakeFrame>(doc.get());
    }
    void TearDown() override
    {
        // The frame takes its open sheets with it, before the document goes.
        frame.reset();
        RunDeferredDeletes();
        DocumentTest::TearDown();
    }

    OffscreenApplication app;
    std::unique_ptr<FakeFrame> frame;
};

} // namespace sheet_test
