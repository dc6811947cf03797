// ModelessPropertySheet: the base of the property sheets the main frame keeps open beside its
// windows (light, camera, object, face-or-vertex, pixelmap and material sheets). Such a sheet has
// no OK or Cancel: its pages write every change at once. Its parent is the main frame, which gives
// it the active document and hears its close code.
//
// Life cycle: constructed by the frame, shown by Create. Closing it (its close box, Escape, or
// its object going from the document) reports the close code to the frame once, and the sheet
// deletes itself once its window is gone; its pages go with it.
//
// The sheet listens to the document: when the object it shows is no longer the document's (a
// light deleted, a world object removed, the document cleared), it closes rather than edit what
// was freed.
#pragma once

#include "app/dialogs/PropertySheet.h"
#include "app/document/DocumentView.h"

class CTrellikDoc;
class PropertySheetFrame;

class ModelessPropertySheet : public CPropertySheet, public DocumentView
{
    Q_OBJECT

public:
    // parent: the main frame (required; it must implement PropertySheetFrame). selectPage: the
    // page shown first. closeCode: what the sheet reports to the frame when it closes.
    ModelessPropertySheet(const QString& caption, QWidget* parent, int selectPage,
                          unsigned closeCode);
    ~ModelessPropertySheet() override;

    // Initialises the sheet (OnInitDialog) and shows it under its frame: centred on it for a
    // negative x, else at (x, y) with its size kept. Returns 1.
    int Create(int x, int y);

    PropertySheetFrame* GetFrame() const { return m_frame; }
    // The frame's active document when the sheet was made (null without one).
    CTrellikDoc* GetDocument() const { return m_document; }
    unsigned GetCloseCode() const { return m_closeCode; }
    void SetCloseCode(unsigned code) { m_closeCode = code; }

    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override;

public slots:
    // Every way of closing ends here: the close code is reported once, then the window goes.
    void done(int result) override;

protected:
    // The sheet's own start, as its window is created (the sheets set their titles here).
    virtual void OnInitDialog() {}
    // Whether the object the sheet shows is still the document's (asked after every hint).
    virtual bool IsTargetAlive() const { return true; }
    // Called once as the sheet closes, before its window goes.
    virtual void OnClosing() {}

private:
    void StopListening();

    PropertySheetFrame* m_frame = nullptr;
    CTrellikDoc* m_document = nullptr;
    unsigned m_closeCode;
    bool m_listening = false;
    bool m_closed = false;
};
