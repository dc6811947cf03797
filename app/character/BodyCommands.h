// The character commands: what the main frame's handlers, the tool buttons and the Character bar
// call. Each checks its preconditions, asks for files through the platform's file dialog, runs the
// body operations and announces changes to the views through the document (BodyDocument.h).
// Messages go through the platform's message box; a caption of "" shows the application's title.
#pragma once

#include "app/character/BodyDocument.h"

#include <cstdint>

// [SECTION] Command ids and the Character bar

inline constexpr uint32_t kCmdToggleDefaultBody = 33243;
inline constexpr uint32_t kCmdSaveSkeletonFile = 33250;
inline constexpr uint32_t kCmdImportSkeletonFile = 33251;
inline constexpr uint32_t kCmdQuickSliceActiveBody = 33281;
inline constexpr uint32_t kCmdQuickExportActiveBody = 33282;
inline constexpr uint32_t kCmdBodyModeBit2 = 2043;
inline constexpr uint32_t kCmdBodyModeBit4 = 2044;
inline constexpr uint32_t kCmdBodyModeBit1 = 2045;
inline constexpr uint32_t kCmdBodyMirroring = 2046; // its handler does nothing
inline constexpr uint32_t kCmdOpenBodyFile = 2047;
inline constexpr uint32_t kCmdSaveBodyFile = 2050;
inline constexpr uint32_t kCmdExportActiveBody = 2051;
inline constexpr uint32_t kCmdSliceActiveBody = 2052;
inline constexpr uint32_t kBodyBarTemplate = 536;
inline constexpr uint32_t kBodyBoneCombo = 1042;

// The combo's labels, in joint order (the item index is the joint index).
inline constexpr const char* kBodyComboLabels[] = {
    "Pelvis",    "R Hip",     "L Hip",      "R Knee",   "R Ankle",  "L Knee",     "L Ankle",
    "Mid Spine", "Neck Base", "R Shoulder", "R Elbow",  "R Wrist",  "L Shoulder", "L Elbow",
    "L Wrist",   "Head Base", "Head Top",   "R Finger", "L Finger", "R Toe",      "L Toe"};

// File dialog filters and default extensions.
inline constexpr const char* kSkeletonFileFilter = "Korvane Skeleton Files (*.skl)|*.skl||";
inline constexpr const char* kSkeletonFileExtension = "skl";
inline constexpr const char* kBodyModelFileFilter = "Tessera Model Files (*.dat)|*.dat||";
inline constexpr const char* kBodyModelFileExtension = "dat";
inline constexpr const char* kBoneTextFileFilter = "Fendrel Data Files (*.txt)|*.txt||";
inline constexpr const char* kBoneTextFileExtension = "txt";

// [SECTION] Commands

// Destroys the active body (Hint::BodyDestroyed, Hint::Redraw), or builds a biped under the
// selected object (Hint::BodyCreated, Hint::Redraw).
void ToggleDefaultBody(BodyDocument& document);

// Load a skeleton file under the selected object. The file is chosen first; with a body active the
// user is asked to replace it (No: nothing is read). A file that is refused shows "Load failed!"
// and the active body stays. Otherwise the old body goes (OpenBodyFile: Hint::Redraw; Import:
// Hint::BodyDestroyed, Hint::Redraw) and the new one hangs under the object (Open: Hint::Redraw;
// Import: Hint::BodyCreated, Hint::Redraw).
void OpenBodyFile(BodyDocument& document);
void ImportSkeletonFile(BodyDocument& document);

// Save the active body to a chosen skeleton file; without one, "No active body." (SaveBodyFile) or
// "No active skeleton." (SaveSkeletonFile) and no dialog. A failed save shows "Error saving body!".
void SaveBodyFile(BodyDocument& document);
void SaveSkeletonFile(BodyDocument& document);

// Slice the selected object's mesh by the active body ("No active body!" without one, "Error
// munging the body!" when the slicing fails), then Hint::Redraw. The quick form says nothing and
// sends no hint.
void SliceActiveBody(BodyDocument& document);
void QuickSliceActiveBody(BodyDocument& document);

// Export the active body's models and bone text to two chosen files ("No active body!" without a
// body; cancelling either dialog stops there). The quick form chooses the model file only and
// writes the bone text beside it, same name, ".txt". A failed write shows "Error exporting body!".
void ExportActiveBody(BodyDocument& document);
void QuickExportActiveBody(BodyDocument& document);

// The combo's selection changed to index: the joint actor of that index becomes the object
// selection, highlighted (Hint::Redraw). "No active body!" without a body; nothing for an index
// that is no joint's (-1: no item chosen).
void SelectBodyBoneFromCombo(BodyDocument& document, int index);

// The tool buttons: the mode word becomes exactly that bit. Nothing else reads it.
void SetBodyModeBit1();
void SetBodyModeBit2();
void SetBodyModeBit4();
uint32_t GetBodyMode();
