/*
 * Drives the document's New, Open and Save and keeps the recent-file list in step with them. Open
 * and Save As first make the path absolute, and a path that opens or gets written moves to the
 * front of the list, which is saved straight away. A path that fails to open comes off the list.
 * ChangedObjectsText builds the "Save changes" wording from the document's changed objects.
 */
#include "app/document/DocumentManager.h"

#include "app/document/CommandLine.h"
#include "app/document/RecentFileList.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"

#include <filesystem>
#include <vector>

namespace {

constexpr const char* kUntitled = "Untitled";

// When absolute fails, the path is handed back as given; otherwise dot parts are folded, so
// "a/../b.kdf" becomes the current folder joined with "b.kdf".
std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return error ? path : full.lexically_normal().string();
}

} // namespace

bool DocumentManager::NewDocument()
{
    m_path.clear();
    return m_doc.OnNewDocument();
}

bool DocumentManager::OpenDocument(const std::string& path)
{
    // Made absolute first: opening makes the set's folder the current one.
    const std::string full = Absolute(path);
    // The path is taken off the recent list, and the document keeps no file.
    if (!m_doc.OnOpenDocument(full.c_str())) {
        m_path.clear();
        m_recent.Remove(full);
        m_recent.Save();
        return false;
    }
    m_path = full;
    m_recent.Add(full);
    m_recent.Save();
    return true;
}

bool DocumentManager::OpenRecentFile(size_t index)
{
    if (index >= m_recent.Files().size())
        return false;
    // A copy, because OpenDocument adds or removes entries and a reference into the list could be
    // left dangling.
    const std::string path = m_recent.Files()[index];
    return OpenDocument(path);
}

bool DocumentManager::SaveDocumentAs(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string full = Absolute(path);
    // firstWritten and complete can differ: once the first object's set is written, the path
    // becomes the document's file and goes on the list even when a later object failed.
    const CTrellikDoc::DocumentSave saved = m_doc.SaveDocumentObjects(full.c_str());
    if (saved.firstWritten) {
        m_path = full;
        m_recent.Add(full);
        m_recent.Save();
    }
    return saved.complete;
}

bool DocumentManager::SaveDocument()
{
    if (m_path.empty())
        return false;
    return SaveDocumentAs(m_path);
}

std::string DocumentManager::ChangedObjectsText() const
{
    // More than this many are counted, not named.
    constexpr size_t kNamed = 3;
    std::vector<std::string> names;
    const std::vector<CWorldObject*> tops = m_doc.GetRootWorldObject()->GetChildren();
    // The root and the first top object share the document's file; when both are changed, the root
    // is skipped so that the file is named once.
    const bool firstChanged = !tops.empty() && m_doc.IsObjectChanged(tops.front());
    for (const CWorldObject* object : m_doc.GetChangedObjects()) {
        const bool root = object == m_doc.GetRootWorldObject();
        // The root (the document itself) and the first object are one file, named once.
        if (root && firstChanged)
            continue;
        if (root || object == tops.front())
            names.push_back(m_path.empty() ? std::string(kUntitled)
                                           : std::filesystem::path(m_path).filename().string());
        else
            names.push_back(m_doc.ObjectSetName(*object));
    }
    if (names.empty())
        return std::string();
    // Five names, for example, keep the first three and add "2 more".
    if (names.size() > kNamed) {
        const size_t more = names.size() - kNamed;
        names.resize(kNamed);
        names.push_back(std::to_string(more) + " more");
    }
    std::string text = names.front();
    for (size_t i = 1; i < names.size(); ++i)
        text += (i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

bool DocumentManager::ProcessCommandLine(const CommandLineInfo& info)
{
    if (info.file.empty())
        return NewDocument();
    if (OpenDocument(info.file))
        return true;
    // A file that does not open leaves the editor up, with the document empty.
    NewDocument();
    return false;
}
