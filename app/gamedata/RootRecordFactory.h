// RootRecordFactory: makes the root record named by a data file's "File Type Identifier" line.
//
// The root record classes list themselves in RootRecordFactory.cpp (kRootRecordTypes), one row
// per class: "Car", "Track", "CharacterBone", "Ped". "NONE" is never a record type: a file
// written without a record names it. Identifiers compare exactly, case-sensitively.
#pragma once

#include <memory>
#include <string>

class CDataObject;

using RootRecordMaker = std::unique_ptr<CDataObject> (*)();

class RootRecordFactory
{
public:
    // A new record of the type the identifier names; null for "NONE", an empty or unknown
    // identifier. The record belongs to the caller.
    static std::unique_ptr<CDataObject> Create(const std::string& identifier);

    // Adds a root type besides the listed ones (tests add their own records). An identifier that
    // is already known, "NONE", an empty one or a null maker is refused with false.
    static bool Register(const std::string& identifier, RootRecordMaker maker);

    // Takes a type added by Register away again; false when it was not added so.
    static bool Unregister(const std::string& identifier);
};

// The maker of a record class with a default constructor.
template <class Record> std::unique_ptr<CDataObject> MakeRootRecord()
{
    return std::unique_ptr<CDataObject>(new Record());
}
