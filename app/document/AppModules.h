// The modules the editor starts before its first window and ends after its last, in one table:
// the engine (begun with the editor's diagnostic handler installed), the character rig tools, the
// progress interface and the undo stack. They start in table order and end in the same order (the
// engine first: it is ended after the last render engine, with the 3D view, has gone).
//
// The character rig tools sit above this library: their place in the table is empty here and the
// application fills it (WithModuleFunctions) before it starts the modules.
#pragma once

#include <vector>

struct AppModule
{
    const char* name;
    void (*start)(); // null: nothing to start yet
    void (*stop)();  // null: nothing to end
};

// The editor's table.
inline constexpr const char* kCharacterModuleName = "character rig tools";
inline constexpr const char* kProgressModuleName = "progress";
const std::vector<AppModule>& EditorModules();

// A copy of modules in which the place named name starts and ends with the functions given;
// the copy is unchanged when no place has that name.
std::vector<AppModule> WithModuleFunctions(std::vector<AppModule> modules, const char* name,
                                           void (*start)(), void (*stop)());

// Starts every module once, in order; a start's result is not looked at.
void StartModules(const std::vector<AppModule>& modules);
// Ends every module once, in the same order; also after a start-up that failed later on.
void StopModules(const std::vector<AppModule>& modules);
