// The folders the find hooks search first, within one operation that reads files from elsewhere
// than the current folder (an import of a set, a model, an actor or a 3D Studio file beside what
// the document holds). What those files name lies beside them as a rule: each folder is searched
// as the current folder is when the set is opened with File > Open (the folder itself and its
// "Material\", "Models\" and "Pixelmap\" folders, the texture folders below it), before the
// folders the hooks search anyway. The current folder stays as it is.
//
// A scope opens a folder for its life; scopes nest, the innermost folder first. Outside any scope
// there are none.
#pragma once

#include <string>
#include <vector>

class FindHookFolders
{
public:
    class Scope
    {
    public:
        // folder: an absolute path (a relative one would follow the current folder).
        explicit Scope(std::string folder);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The open scopes' folders, the innermost first.
    static std::vector<std::string> Folders();
};
