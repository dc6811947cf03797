// CSmoothingGroupsDialog: the modeless dialog in which the user sees and edits the smoothing
// groups of the faces selected in the 3D view. Sixteen three-state boxes, "1" to "16", show for
// each bit of the smoothing word whether no selected face has it (unchecked), every one has it
// (checked) or some have it (partly checked). A click moves a box on (unchecked, checked, partly
// checked) but a bit that is on every selected face or on none never becomes partly checked.
// Apply sets the checked bits, clears the unchecked ones and leaves the partly checked ones on
// each selected face, then redraws the views (Hint::Redraw) and refreshes. Refresh reads the
// selection again.
//
// The frame keeps one such dialog; closing it emits Closed(kSmoothingGroupsClosedCode) and
// deletes the dialog. Controls carry the original numbers as object names: "check1441" for bit 0,
// "check1443" to "check1457" for bits 1 to 15, "refresh1518", "apply1106".
#pragma once

#include "app/tools/SmoothingGroupStates.h"

#include <QDialog>

class CTrellikDoc;
class QCheckBox;

// The code the dialog gives the frame when it closes.
inline constexpr unsigned kSmoothingGroupsClosedCode = 262;

// The controls by id (their object names are the id after the kind, as above): bit 0's box, then
// bits 1 to 15 from the next number but one.
enum SmoothingGroupsControl : int {
    kSmoothingFirstBitBox = 1441,
    kSmoothingSecondBitBox = 1443,
    kSmoothingRefresh = 1518,
    kSmoothingApply = 1106,
};

class CSmoothingGroupsDialog : public QDialog
{
    Q_OBJECT

public:
    // The document (its render engine holds the face selection) and the frame that keeps the
    // dialog; the window is made by Create.
    CSmoothingGroupsDialog(CTrellikDoc* document, QWidget* frame, QWidget* parent);

    // Shows the dialog modelessly, centred over its parent. Returns 1.
    int Create();
    // Counts the selected faces' bits and shows their states; with no face selected, "No faces
    // are selected." (caption "Error") and the boxes stay as they are.
    void RefreshFromSelection();

    const SmoothingGroupStates& States() const { return m_states; }
    // The box of bit 0 to 15.
    QCheckBox* GroupBox(int bit) const { return m_boxes[bit]; }
    QWidget* GetFrame() const { return m_frame; }

signals:
    void Closed(unsigned code);

public slots:
    void OnApply();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnBoxClicked(int bit);
    // States to boxes.
    void PushStates();

    CTrellikDoc* m_document;
    QWidget* m_frame;
    SmoothingGroupStates m_states;
    QCheckBox* m_boxes[kSmoothingDialogBits] = {};
    bool m_closed = false;
};
