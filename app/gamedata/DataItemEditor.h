// DataItemEditor: the data page's side of a member editor, the protocol every editor follows.
//
// The data page opens at most one editor at a time, for the member double-clicked in its member
// list, and takes the editor's value back into the record when the editor closes:
//
// 1. The page builds a DataEditorRequest (which editor, the member's type code, option text or
//    array, and the value handed over) and asks its host to make the editor. The host constructs
//    the editor of the request's kind, copies request.value into the editor's m_value and shows
//    it at the row. A kind the host has no editor for opens nothing.
// 2. While open, the editor keeps in m_value what the page is to read back: the typed text of
//    the string, actor and material editors, the chosen option of the switch editor, the floats of
//    the two-float, vector and matrix editors, the flags value, and for the array editor the text
//    of each row's first column (kept up to date as rows change, since Cancel applies them too).
// 3. An editor that closes itself (OK reads its controls into m_value first, Cancel does not)
//    calls the page's EditorDone with the mask kCloseApply, destroys its window, then calls
//    EditorDone with kCloseDelete | kCloseForget; after that second call the page has let go of
//    it and asked it to Dispose(), and the editor touches nothing of the page.
// 4. The page closes an editor itself with kCloseAll: CommitPending(), apply, Finish(false)
//    (destroy the window without calling back), Dispose(), forget.
//
// The page writes a value back only when it differs from the one it handed over, so opening and
// cancelling an editor never changes a record. The array editor changes the array in place; the
// page then resizes it to the row count and reads back only the rows whose text is no longer the
// "%.3f" of their element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DataArray;

// The nine editors, in the order the page tests for an open one.
enum class DataEditorKind {
    None,
    String,   // float, integer, text, file name
    Vector2,  // float pair
    Vector3,  // vector
    Switch,   // switch
    Array,    // array of float
    Actor,    // model name, actor name
    Flags,    // flags
    Matrix34, // matrix
    Material, // pixelmap name, material name
};

// The close mask of CDataPage::CloseEditor and CDataPage::EditorDone.
constexpr uint32_t kCloseApply = 8;   // take the editor's value into the edited member
constexpr uint32_t kCloseDestroy = 4; // destroy the editor's window (Finish without call-back)
constexpr uint32_t kCloseDelete = 1;  // dispose of the editor object
constexpr uint32_t kCloseForget = 2;  // let go of the editor
constexpr uint32_t kCloseAll = 15;

// A member's value as an editor holds it.
struct DataEditorValue
{
    std::string text;              // string, actor, material editors; the switch's chosen option
    float floats[12] = {};         // two-float (2), vector (3) and matrix (12, storage order)
    uint32_t flags = 0;            // flags editor
    std::vector<std::string> rows; // array editor: the first column of each row
};

// What the page asks its host to open.
struct DataEditorRequest
{
    DataEditorKind kind = DataEditorKind::None;
    uint32_t type = 0;          // the member's full type code
    std::string optionText;     // flags and switch: the member's option text
    DataArray* array = nullptr; // array editor: the member's array (owned by the record)
    DataEditorValue value;      // handed over: "%.3f" of a float, "%i" of an integer, ...
};

class DataItemEditor
{
public:
    virtual ~DataItemEditor() = default;

    virtual DataEditorKind Kind() const = 0;
    // Brings into m_value what the editor holds elsewhere (markers placed in the scene); the page
    // calls it before it reads m_value. Must be safe to call more than once.
    virtual void CommitPending() {}
    // Closes the editor's window; with notify, calls the page back as described above. Returns
    // whether the window was destroyed.
    virtual int Finish(bool notify) = 0;
    // The page is done with the editor: free it (a window toolkit may defer this until control
    // has left the editor's own code).
    virtual void Dispose() = 0;

    DataEditorValue m_value;
};
