// CExplodeObjectDialog: "Explode object to view covered parts" (template 321), the modeless view
// with a slider that pulls an object's descendants away from their parents, to see parts that
// others cover.
//
// Controls by id: the track bar 1479 (1 to 75, at 1 on opening) and 1197 "&Reset". Opening saves
// the transforms of the object and its descendants; each slider move spreads them from that saved
// layout by ExplodeFactor of the position (1 is the saved layout) and sends Hint::ObjectChanged
// with the object. Reset puts the saved transforms back and the slider at 1. Closing the window
// emits Closed(186) (the main frame forgets the view and draws again), puts the saved transforms
// back, sends Hint::ObjectChanged, and the dialog deletes itself. The object's own transform is
// never changed.
//
// The object may be deleted while the view is open: every step first checks that that very
// object still exists (a new one made at its address is not it) and does nothing otherwise.
#pragma once

#include "app/document/WorldObject.h"

#include <QDialog>

class CTrellikDoc;
class QPushButton;
class QSlider;

// The code the explode view closes with.
inline constexpr unsigned kExplodeViewClosedCode = 186;

// The dialog and its controls by id (their object names).
enum ExplodeObjectControl : int {
    kExplodeTemplate = 321,
    kExplodeSlider = 1479,
    kExplodeReset = 1197,
};

class CExplodeObjectDialog : public QDialog
{
    Q_OBJECT

public:
    // Made with new; Create shows it and it deletes itself when closed.
    CExplodeObjectDialog(CWorldObject* object, CTrellikDoc* document, QWidget* parent = nullptr);

    // Saves the layout, shows the window modeless and centred on its parent. True.
    bool Create();

    // As the window opens: the slider at the first position and the layout saved. Run by Create.
    // True.
    bool OnInitDialog();
    // The slider moved to position (also its value-changed notification).
    void OnHScroll(int position);
    // Reset (1197).
    void OnReset();
    // The window closes: Closed(186), the saved layout put back, Hint::ObjectChanged (once).
    void OnClose();

    // The object while it exists, else null.
    CWorldObject* GetObject() const { return m_object.Get(); }
    QSlider* GetSlider() const { return m_slider; }

signals:
    // The view is closing; code is kExplodeViewClosedCode.
    void Closed(unsigned code);

public slots:
    // Escape closes the view as the window's close button does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_parentWindow;
    WorldObjectRef m_object;
    CTrellikDoc* m_document;
    QSlider* m_slider = nullptr;
    bool m_closing = false;
};
