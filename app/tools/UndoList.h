// The lines of the undo list: one per step that Undo can take back, newest first, each the step's
// description ("Translation of 'wheel'"; an empty line for a step that is not an actor's
// transform).
#pragma once

#include <string>
#include <vector>

// Walks the whole undo stack; an empty stack gives no lines.
std::vector<std::string> ListUndoSteps();
