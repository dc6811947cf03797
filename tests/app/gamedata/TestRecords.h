// Game records made for the tests: one record with a member of every kind, a sub-record that
// tests its holder's switch, and a list entry that nests lists of itself.
#pragma once

#include "app/gamedata/DataObject.h"
#include "app/gamedata/MemberTransfer.h"
#include "app/gamedata/RootRecordFactory.h"

#include <string>

// "TestEntry": a labelled list entry whose "Children" list nests to any depth.
class CTestEntry : public CDataObject
{
public:
    // Runs the member transfer in Define mode when built, the same pass the other two test records
    // use to set their starting texts.
    CTestEntry() : CDataObject("TestEntry") { TransferMembers(TransferMode::Define, nullptr); }

    // Only "Children" is a list here; any other key gives null.
    CDataObject* CreateListEntry(ListOperation operation, const std::string& key,
                                 int* index) override
    {
        // Each child is again a CTestEntry with its own Children list, so entries can nest to any
        // depth.
        if (key == "Children")
            return OperateList<CTestEntry>(m_children, operation, index);
        return nullptr;
    }

    int TransferMembers(TransferMode mode, void* argument) override
    {
        MemberTransfer t(*this, mode, argument);
        t.Text("Actor", m_actor, kKindActorName | kTypeLabel);
        t.Float("Weight", m_weight);
        t.List("Children", m_children);
        return t.Result();
    }

    // Reports 1 without reading anything from the actor.
    int FromActor(ts_actor*) override { return 1; }

    std::string m_actor;
    float m_weight = 0.0f;
    DataList m_children;
};

// "TestSub": embedded in CTestRecord. "Level" belongs to it only while the holder's "Shape" is
// "polyhedron"; "Name" starts as "Sub Name Here".
class CTestSubRecord : public CDataObject
{
public:
    // Built in Define mode, so Name starts as "Sub Name Here" with no file read.
    CTestSubRecord() : CDataObject("TestSub") { TransferMembers(TransferMode::Define, nullptr); }

    CDataObject* CreateListEntry(ListOperation operation, const std::string& key,
                                 int* index) override
    {
        if (key == "Sub entries")
            return OperateList<CTestEntry>(m_entries, operation, index);
        return nullptr;
    }

    int TransferMembers(TransferMode mode, void* argument) override
    {
        MemberTransfer t(*this, mode, argument);
        t.Text("Name", m_name);
        t.Switch("Mode", m_mode, "on, off");
        // CompareSwitch gives 0 on a match, so Level takes part in a pass only while Shape reads
        // "polyhedron"; at any other value it is neither written nor read.
        if (t.Present(CompareSwitch("Shape", "polyhedron") == 0))
            t.Integer("Level", m_level, kKindInteger | kHintPercentage);
        t.List("Sub entries", m_entries);
        // Only the Define pass sets the starting name, so reading or writing never resets a name
        // already held.
        if (t.Defining())
            m_name = "Sub Name Here";
        return t.Result();
    }

    int FromActor(ts_actor*) override { return 1; }

    std::string m_name;
    std::string m_mode;
    int m_level = 0;
    DataList m_entries;
};

// "TestRecord": a root record with a member of every kind, in file order.
class CTestRecord : public CDataObject
{
public:
    CTestRecord() : CDataObject("TestRecord") { TransferMembers(TransferMode::Define, nullptr); }

    CDataObject* CreateListEntry(ListOperation operation, const std::string& key,
                                 int* index) override
    {
        if (key == "Entries")
            return OperateList<CTestEntry>(m_entries, operation, index);
        return nullptr;
    }

    int TransferMembers(TransferMode mode, void* argument) override
    {
        MemberTransfer t(*this, mode, argument);
        t.Float("Float value", m_float);
        t.Integer("Integer value", m_integer);
        t.Text("Text value", m_text);
        // The option text pairs each flag name with its bit value.
        t.Flags("Flags value", m_flags, "Steerable,0x0001,Driven,0x0002");
        t.Text("File value", m_file, kKindFileName);
        t.FloatPair("Pair value", m_pair);
        t.Vector("Vector value", m_vector, kKindVector | kHintPoint);
        t.FloatQuad("Quad value", m_quad);
        t.Matrix("Matrix value", m_matrix);
        // Same kind of matrix as the one before, told apart only by the rows type flag.
        t.Matrix("Rows matrix", m_rows, kKindMatrix | kTypeRows);
        t.Text("Pixelmap value", m_pixelmap, kKindPixelmapName);
        t.Text("Material value", m_material, kKindMaterialName);
        t.Text("Model value", m_model, kKindModelName);
        t.Text("Actor", m_actor, kKindActorName | kTypeLabel);
        t.Switch("Shape", m_shape, "box,wireframe,polyhedron");
        // Wire width is present only while this record's own Shape is "wireframe".
        if (t.Present(CompareSwitch("Shape", "wireframe") == 0))
            t.Float("Wire width", m_wireWidth);
        // The embedded sub record writes its lines here, between Shape and the Entries list.
        t.SubRecord("Detail", m_detail);
        t.List("Entries", m_entries);
        // Each array joins its element kind with the array type flag; the float array also carries
        // an extent hint.
        t.Array("Float array", m_floats, kKindFloat | kTypeArray | kHintExtentX);
        t.Array("Integer array", m_integers, kKindInteger | kTypeArray);
        t.Array("Text array", m_texts, kKindPixelmapName | kTypeArray);
        t.Array("Vector array", m_vectors, kKindVector | kTypeArray);
        t.Array("Rows array", m_matrices, kKindMatrix | kTypeArray | kTypeRows);
        // Starting text set once in the Define pass, after all members are laid down.
        if (t.Defining())
            m_text = "Default text";
        return t.Result();
    }

    int FromActor(ts_actor*) override { return 1; }

    float m_float = 0.0f;
    int m_integer = 0;
    std::string m_text;
    uint32_t m_flags = 0;
    std::string m_file;
    float m_pair[2] = {};
    ts_vector3 m_vector = {};
    float m_quad[4] = {};
    ts_matrix34 m_matrix = {};
    ts_matrix34 m_rows = {};
    std::string m_pixelmap;
    std::string m_material;
    std::string m_model;
    std::string m_actor;
    std::string m_shape;
    float m_wireWidth = 0.0f;
    // Held by value, so the sub record lives and dies with this record.
    CTestSubRecord m_detail;
    DataList m_entries;
    DataArray m_floats;
    DataArray m_integers;
    DataArray m_texts;
    DataArray m_vectors;
    DataArray m_matrices;
};

// "TestRecord" is a root type for every test of the program.
inline const bool kTestRecordIsRootType =
    RootRecordFactory::Register("TestRecord", MakeRootRecord<CTestRecord>);
