// The modules the editor starts before its first window and ends after its last, in one table:
// the engine (begun with the editor's diagnostic handler installed), the character rig tools, the
// progress interface and the undo stack. They start in table order and end in the same order (the
// engine first: it is ended after the last render engine, with the 3D view, has gone).
#pragma once

#include <vector>

struct AppModule
{
    const char* name;
    void (*start)(); // null: nothing to start yet
    void (*stop)();  // null: nothing to end
};

// The editor's table.
const std::vector<AppModule>& EditorModules();

// Starts every module once, in order; a start's result is not looked at.
void StartModules(const std::vector<AppModule>& modules);
// Ends every module once, in the same order; also after a start-up that failed later on.
void StopModules(const std::vector<AppModule>& modules);
