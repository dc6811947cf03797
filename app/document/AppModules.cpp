#include "app/document/AppModules.h"

#include "app/document/UndoStack.h"
#include "app/render/RenderEngine.h"

namespace {

void BeginEngine()
{
    RenderEngine::BeginTessera();
}

void EndEngine()
{
    RenderEngine::EndTessera();
}

} // namespace

const std::vector<AppModule>& EditorModules()
{
    static const std::vector<AppModule> kModules = {
        {"engine", BeginEngine, EndEngine},
        // TODO: the character rig tools register their draw hook here (InitBodyTools) and end
        // with ExitBodyTools.
        {"character rig tools", nullptr, nullptr},
        // TODO: the progress interface starts here (InitProgress) and ends with ExitProgress,
        // closing a progress dialog still open.
        {"progress", nullptr, nullptr},
        {"undo stack", InitUndoStack, ExitUndoStack},
    };
    return kModules;
}

void StartModules(const std::vector<AppModule>& modules)
{
    for (const AppModule& module : modules)
        if (module.start != nullptr)
            module.start();
}

void StopModules(const std::vector<AppModule>& modules)
{
    for (const AppModule& module : modules)
        if (module.stop != nullptr)
            module.stop();
}
