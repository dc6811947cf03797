// Every game record class through the generic record test kit: one row per class.
#include "RecordTestKit.h"
#include "TestRecords.h"

#include <gtest/gtest.h>

namespace {

template <class Record> std::unique_ptr<CDataObject> Make()
{
    return std::unique_ptr<CDataObject>(new Record());
}

// One row per record class: type name, maker, whether files name it as their root type.
const recordkit::RecordClass kRecordClasses[] = {
    {"TestRecord", Make<CTestRecord>, true},
    {"TestSub", Make<CTestSubRecord>, false},
    {"TestEntry", Make<CTestEntry>, false},
};

class RecordTable : public testing::TestWithParam<recordkit::RecordClass>
{
};

std::string RowName(const testing::TestParamInfo<recordkit::RecordClass>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(RecordTable, NewRecordKeepsItsFile)
{
    recordkit::CheckNewRecord(GetParam());
}

TEST_P(RecordTable, EverySwitchChoiceKeepsItsFile)
{
    recordkit::SweepSwitches(GetParam());
}

TEST_P(RecordTable, ListEntriesKeepTheirFile)
{
    recordkit::SweepLists(GetParam());
}

TEST_P(RecordTable, FilledValuesReadBack)
{
    recordkit::FillValues(GetParam());
}

TEST_P(RecordTable, TruncatedFilesReadWithoutHarm)
{
    recordkit::ReadTruncated(GetParam());
}

INSTANTIATE_TEST_SUITE_P(GameRecords, RecordTable, testing::ValuesIn(kRecordClasses), RowName);
