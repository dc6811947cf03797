// CCarData: the car file's three blocks, the kept preamble and the fixed lines.
#include "app/gamedata/CarData.h"

#include "app/gamedata/DataFile.h"
#include "app/gamedata/MemberTransfer.h"

// Appends data lines to the preamble, each after a line break, up to and including the start
// line (to the end of the file when there is none).
static void ReadPreamble(CDataFile& file, std::string& preamble)
{
    std::string line;
    while (file.ReadString(&line) != 0) {
        preamble += '\n';
        preamble += line;
        if (line == CCarData::kStartOfMechanicsLine)
            return;
    }
}

// Writes the preamble's lines, an empty line first, and the start line after them when they lack
// it. An empty preamble, and one holding only the start line, is the start line alone, so a new
// record's file reads and writes back to the same bytes.
static void WritePreamble(CDataFile& file, const std::string& preamble)
{
    const std::string startOnly = std::string("\n") + CCarData::kStartOfMechanicsLine;
    if (preamble.empty() || preamble == startOnly) {
        file.WriteString(CCarData::kStartOfMechanicsLine, nullptr);
        return;
    }
    size_t start = 0;
    std::string line;
    for (;;) {
        const size_t lineBreak = preamble.find('\n', start);
        const size_t end = lineBreak == std::string::npos ? preamble.size() : lineBreak;
        line = preamble.substr(start, end - start);
        file.WriteString(line, nullptr);
        if (lineBreak == std::string::npos)
            break;
        start = lineBreak + 1;
    }
    if (line != CCarData::kStartOfMechanicsLine)
        file.WriteString(CCarData::kStartOfMechanicsLine, nullptr);
}

CCarData::CCarData() : CDataObject("Car")
{
    TransferMembers(TransferMode::Define, nullptr);
}

CDataObject* CCarData::CreateListEntry(ListOperation, const std::string&, int*)
{
    return nullptr;
}

int CCarData::TransferMembers(TransferMode mode, void* argument)
{
    // A car record is never held by another record.
    SetParent(nullptr);
    MemberTransfer t(*this, mode, argument);
    CDataFile* file = t.File();
    const bool reading = mode == TransferMode::Read && file != nullptr;
    const bool writing = mode == TransferMode::Write && file != nullptr;

    t.SubRecord("Damage data", m_damage);

    if (t.Defining() || reading)
        m_preamble.clear();
    if (reading)
        ReadPreamble(*file, m_preamble);
    else if (writing)
        WritePreamble(*file, m_preamble);

    t.SubRecord("Mechanics data", m_mechanics);

    if (reading) {
        std::string line;
        if (file->PeekValueText(line) != 0 && line == kEndOfMechanicsLine)
            file->ReadValueText(line);
    } else if (writing) {
        file->WriteString(kEndOfMechanicsLine, nullptr);
    }

    t.SubRecord("Master-crush data", m_masterCrush);
    return t.Result();
}

int CCarData::FromActor(ts_actor*)
{
    return 1;
}
