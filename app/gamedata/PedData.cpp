// CPedData: the ped file's parts, vectors and kept sections.
#include "app/gamedata/PedData.h"

#include "app/gamedata/DataFile.h"
#include "app/gamedata/MemberTransfer.h"
#include "app/gamedata/PedPartData.h"

// Appends data lines to section, each after a line break, up to and including endLine (to the end
// of the file when endLine is null).
static void ReadSection(CDataFile& file, std::string& section, const char* endLine)
{
    std::string line;
    for (;;) {
        // The closing section runs to the end of the file: meeting the end is not damage there.
        if (endLine == nullptr && file.PeekValueText(line) == 0)
            return;
        if (file.ReadString(&line) == 0)
            return;
        section += '\n';
        section += line;
        if (endLine != nullptr && line == endLine)
            return;
    }
}

// The last line of a section ("\nA\nB" gives "B").
static std::string LastLine(const std::string& section)
{
    const size_t lastBreak = section.rfind('\n');
    return lastBreak == std::string::npos ? section : section.substr(lastBreak + 1);
}

// Writes a section's lines, an empty line first. An empty section, and one that holds only its
// end line, is endLine alone (nothing when endLine is null), so a new record's file reads and
// writes back to the same bytes. A section that lacks its end line gets it, or the lines after it
// in the file would join it on the next read.
static void WriteSection(CDataFile& file, const std::string& section, const char* endLine)
{
    if (section.empty() || (endLine != nullptr && section == std::string("\n") + endLine)) {
        if (endLine != nullptr)
            file.WriteString(endLine, nullptr);
        return;
    }
    size_t start = 0;
    for (;;) {
        const size_t lineBreak = section.find('\n', start);
        const size_t end = lineBreak == std::string::npos ? section.size() : lineBreak;
        file.WriteString(section.substr(start, end - start), nullptr);
        if (lineBreak == std::string::npos)
            break;
        start = lineBreak + 1;
    }
    if (endLine != nullptr && LastLine(section) != endLine)
        file.WriteString(endLine, nullptr);
}

CPedData::CPedData() : CDataObject("Ped")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CPedData::~CPedData() = default;

CDataObject* CPedData::CreateListEntry(ListOperation operation, const std::string& listKey,
                                       int* index)
{
    if (listKey == "Parts")
        return OperateList<CPedPartData>(m_parts, operation, index);
    return nullptr;
}

int CPedData::TransferMembers(TransferMode mode, void* argument)
{
    MemberTransfer t(*this, mode, argument);
    CDataFile* file = t.File();
    const bool reading = mode == TransferMode::Read && file != nullptr;
    const bool writing = mode == TransferMode::Write && file != nullptr;

    if (t.Defining() || reading) {
        m_boneLines.clear();
        m_preMoveLines.clear();
        m_moveLines.clear();
        m_closingLines.clear();
    }
    if (reading) {
        // The three fixed lines are taken whatever they hold; a file without them is read as
        // far as it goes, as every data file is.
        std::string fixedLine;
        for (int i = 0; i < 3; ++i)
            file->ReadString(&fixedLine);
    } else if (writing) {
        file->WriteString(kBipedLine, nullptr);
        file->WriteString(kDefaultBipedLine, nullptr);
        file->WriteString(kStartOfBonesLine, nullptr);
    }

    t.List("Parts", m_parts);

    if (reading) {
        ReadSection(*file, m_boneLines, kEndOfBonesLine);
        ReadSection(*file, m_preMoveLines, kStartOfMovesLine);
        ReadSection(*file, m_moveLines, kEndOfMovesLine);
    } else if (writing) {
        WriteSection(*file, m_boneLines, kEndOfBonesLine);
        WriteSection(*file, m_preMoveLines, kStartOfMovesLine);
        WriteSection(*file, m_moveLines, kEndOfMovesLine);
    }

    t.Vector("Simple bounds min", m_boundsMin);
    t.Vector("Simple bounds max", m_boundsMax);
    t.Vector("Simple centre", m_centre);

    if (reading)
        ReadSection(*file, m_closingLines, nullptr);
    else if (writing)
        WriteSection(*file, m_closingLines, nullptr);

    return t.Result();
}

int CPedData::FromActor(ts_actor*)
{
    return 1;
}
