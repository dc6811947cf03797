// Small helpers for the tests of single record classes: golden listings as CRLF files, a record
// written alone or read from text, and member access by key.
#pragma once

#include "RecordTestKit.h"

#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace recordtext {

// A listing as written in LF lines becomes the CRLF text a data file holds.
inline std::string Crlf(const char* listing)
{
    std::string text;
    for (const char* p = listing; *p != '\0'; ++p) {
        if (*p == '\n')
            text += '\r';
        text += *p;
    }
    return text;
}

// The record's own lines (no header, no identifier), in comment mode.
inline std::string Written(CDataObject& record)
{
    return recordkit::WriteRecord(record, false);
}

// Reads the record from text; gives the number of data lines it left unread.
inline int ReadFrom(CDataObject& record, const std::string& text)
{
    CDataFile file;
    EXPECT_TRUE(file.OpenReadText(text));
    EXPECT_EQ(record.Read(&file), 1);
    int left = 0;
    while (file.ReadDataLine() != 0)
        ++left;
    return left;
}

inline void SetText(CDataObject& record, const std::string& key, const std::string& value)
{
    EXPECT_EQ(record.SetMemberValue(key, &value), 1) << key;
}

inline std::string GetText(CDataObject& record, const std::string& key)
{
    std::string value;
    EXPECT_EQ(record.GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

inline void SetInt(CDataObject& record, const std::string& key, int value)
{
    EXPECT_EQ(record.SetMemberValue(key, &value), 1) << key;
}

inline int GetInt(CDataObject& record, const std::string& key)
{
    int value = 0;
    EXPECT_EQ(record.GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

inline void SetFloat(CDataObject& record, const std::string& key, float value)
{
    EXPECT_EQ(record.SetMemberValue(key, &value), 1) << key;
}

inline float GetFloat(CDataObject& record, const std::string& key)
{
    float value = 0.0f;
    EXPECT_EQ(record.GetMember(key, kMemberValue, &value, nullptr, nullptr), 1) << key;
    return value;
}

inline CDataObject* AddEntry(CDataObject& record, const std::string& list)
{
    int index = -1;
    return record.CreateListEntry(ListOperation::Add, list, &index);
}

inline CDataObject* Sub(CDataObject& record, const std::string& key)
{
    return recordkit::SubRecordOf(record, key);
}

// 1 when the key names one of the record's current members (the name test).
inline int IsMember(CDataObject& record, const std::string& key)
{
    DataMember asked;
    asked.key = key;
    return record.TransferMembers(TransferMode::NameTest, &asked);
}

// The lines as the CRLF text of a file.
inline std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// The lines of a, then those of b.
inline std::vector<std::string> Concat(std::vector<std::string> a,
                                       const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace recordtext
