// FindHookFolders: the folders of the open scopes (see the header).
#include "app/render/FindHookFolders.h"

#include <utility>

namespace {

std::vector<std::string>& OpenFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

} // namespace

FindHookFolders::Scope::Scope(std::string folder)
{
    OpenFolders().push_back(std::move(folder));
}

FindHookFolders::Scope::~Scope()
{
    OpenFolders().pop_back();
}

std::vector<std::string> FindHookFolders::Folders()
{
    const std::vector<std::string>& open = OpenFolders();
    return std::vector<std::string>(open.rbegin(), open.rend());
}
