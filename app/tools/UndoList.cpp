/*
 * Collects one description line per undo record by walking the undo stack with AddUndoLine, which
 * appends each into the caller's vector.
 */
#include "app/tools/UndoList.h"

#include "app/document/UndoStack.h"

namespace {

int AddUndoLine(UndoRecord* record, void* lines)
{
    static_cast<std::vector<std::string>*>(lines)->emplace_back(DescribeUndoRecord(record));
    return 0;
}

} // namespace

std::vector<std::string> ListUndoSteps()
{
    std::vector<std::string> lines;
    ForEachUndoRecord(AddUndoLine, &lines);
    return lines;
}
