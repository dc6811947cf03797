// What the user answered the find hooks within one operation that reads files (opening an object's
// file set, importing one, loading a material file). One damaged or missing file can make the
// engine look the same name up many times in one operation (once per model that names a
// material, once per material that names a texture); the user is asked for a name once, and the
// answer stands for the rest of the operation: a chosen file has been read (what it held is
// registered and found by name from then on), and after Cancel the name stays unfound without
// asking again.
//
// An operation is a scope: FindHookAnswers::Operation opens the memory and closing it forgets
// every answer. Operations nest: an inner one (a material file read while an object's set loads)
// is part of the outer one. Outside any operation nothing is remembered and a hook asks every
// time it is allowed to. Names are told apart without regard to letter case, as the engine's
// registries match them, and each kind of item has its own names.
#pragma once

class FindHookAnswers
{
public:
    enum class Kind { Model, Material, ShadeTable, Image };

    // Opens the memory for the life of the object (or joins the operation already open).
    class Operation
    {
    public:
        Operation();
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;
    };

    // Whether an operation is open.
    static bool InOperation();
    // Whether the user has been asked for the name of that kind in the open operation; always
    // false outside one. A null name was never asked for.
    static bool WasAsked(Kind kind, const char* name);
    // Notes that the user has been asked for the name (whatever the answer); outside an
    // operation nothing is noted.
    static void NoteAsked(Kind kind, const char* name);
};
