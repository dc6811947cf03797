/*
 * Holds the editor's module table and the helpers that run it. EditorModules builds the table
 * once, as a function-local static, and returns it. WithModuleFunctions works on a copy, so the
 * shared table itself is never altered. StartModules and StopModules walk a table front to back
 * and skip any null function.
 */
#include "app/document/AppModules.h"

#include "app/document/UndoStack.h"
#include "app/render/RenderEngine.h"
#include "platform/Progress.h"

#include <cstring>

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
        // Filled by the application: the rig tools register their draw hook when they start.
        {kCharacterModuleName, nullptr, nullptr},
        // Ends closing a progress window still open.
        {kProgressModuleName, InitProgress, ExitProgress},
        {"undo stack", InitUndoStack, ExitUndoStack},
    };
    return kModules;
}

std::vector<AppModule> WithModuleFunctions(std::vector<AppModule> modules, const char* name,
                                           void (*start)(), void (*stop)())
{
    for (AppModule& module : modules)
        if (name != nullptr && std::strcmp(module.name, name) == 0) {
            module.start = start;
            module.stop = stop;
        }
    return modules;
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
