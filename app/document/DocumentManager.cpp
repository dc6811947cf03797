#include "app/document/DocumentManager.h"

#include "app/document/CommandLine.h"
#include "app/document/RecentFileList.h"
#include "app/document/TrellikDoc.h"

#include <filesystem>

namespace {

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
    const std::string path = m_recent.Files()[index];
    return OpenDocument(path);
}

bool DocumentManager::SaveDocumentAs(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string full = Absolute(path);
    if (!m_doc.OnSaveDocument(full.c_str()))
        return false;
    m_path = full;
    m_recent.Add(full);
    m_recent.Save();
    return true;
}

bool DocumentManager::SaveDocument()
{
    if (m_path.empty())
        return false;
    return SaveDocumentAs(m_path);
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
