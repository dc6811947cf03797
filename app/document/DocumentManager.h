// DocumentManager: the editor's File New, Open and Save over its one document. The document, the
// main frame and the 3D view are made once for the run; New and Open clear the document and fill
// it again. A file that opens goes to the front of the recent files; one that fails is taken off
// them, and the editor goes on with the document empty. Save writes the first object under the
// document's file and every other object that holds edits under its own.
#pragma once

#include <string>

class CTrellikDoc;
class RecentFileList;
struct CommandLineInfo;

class DocumentManager
{
public:
    DocumentManager(CTrellikDoc& doc, RecentFileList& recent) : m_doc(doc), m_recent(recent) {}

    // Clears the document; the document has no file afterwards.
    bool NewDocument();
    // Opens any file of an object's set. True when it opened.
    bool OpenDocument(const std::string& path);
    // Opens the recent file of the index; false for an index beyond the list.
    bool OpenRecentFile(size_t index);
    // File > Save under path (CTrellikDoc::SaveDocumentObjects): the first object's set, then
    // every other object marked changed. Path becomes the document's file once the first
    // object's set is there. True when everything that was to be written was written.
    bool SaveDocumentAs(const std::string& path);
    // Saves under the document's file; false (nothing written) when it has none: the caller
    // asks for a name and calls SaveDocumentAs.
    bool SaveDocument();
    // The start-up's document: an empty one, or the command line's file opened.
    bool ProcessCommandLine(const CommandLineInfo& info);

    // The objects that hold edits, as "Save changes" names them: "TRACK.KDF", "TRACK.KDF and
    // car.kdf", "a, b and c", "a, b, c and 2 more". The first object goes by the document's
    // file ("Untitled" without one), the others by ObjectSetName. "" when nothing is changed.
    std::string ChangedObjectsText() const;

    // The document's file ("" when it has none).
    const std::string& GetPathName() const { return m_path; }
    CTrellikDoc& GetDocument() { return m_doc; }

private:
    CTrellikDoc& m_doc;
    RecentFileList& m_recent;
    std::string m_path;
};
