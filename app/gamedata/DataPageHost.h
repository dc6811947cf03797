// DataPageHost: what the data page's logic needs of the window and the document around it.
//
// The page's logic (DataPageModel) knows records, not the document: the scene objects whose
// records it shows are opaque handles here, which only the host turns into objects. The host also
// makes the member editors, since they are windows.
#pragma once

#include "app/gamedata/DataItemEditor.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataObject;

// A scene object (the document's world object) as the page knows it: the object's address and the
// serial number the object carries (never given again), compared by both, never read. The page
// keeps one across user actions; an object made later at the address of one gone carries another
// number, so the page never takes it for the one it kept. Only the host makes handles and turns
// them into objects, and only while the very object they name exists.
struct DataPageObject
{
    const void* address = nullptr;
    uint64_t serial = 0;

    // Whether the handle names an object (which may be gone since).
    bool IsSet() const { return address != nullptr; }
    friend bool operator==(const DataPageObject&, const DataPageObject&) = default;
};

class DataPageHost
{
public:
    virtual ~DataPageHost() = default;

    // [SECTION] Scene objects
    // Whether the very object the handle names is still part of the document's scene (false for
    // a handle of nothing, and for one whose object is gone, whatever now lives at its address).
    virtual bool ObjectExists(DataPageObject object) = 0;
    // The record the object carries itself, or null.
    virtual CDataObject* RecordOf(DataPageObject object) = 0;
    // The object itself when it carries a record, else its nearest ancestor that does, else a
    // handle of nothing.
    virtual DataPageObject DataOwnerOf(DataPageObject object) = 0;
    // The identifiers of the object's direct children in order, then, with includeSelf, the
    // object's own; an object without an identifier gives an empty text.
    virtual std::vector<std::string> ChildIdentifiers(DataPageObject object, bool includeSelf) = 0;

    // [SECTION] Editors and changes
    // Makes and shows the editor of request.kind with request.value in its m_value; null when
    // there is no editor of that kind. The page owns it until it calls Dispose().
    virtual DataItemEditor* CreateEditor(const DataEditorRequest& request) = 0;
    // A record of the shown object changed (an applied edit, an added or a removed entry).
    virtual void RecordModified() = 0;
};
