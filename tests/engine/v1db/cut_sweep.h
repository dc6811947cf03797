// Files cut at every byte: a cut file either loads exactly what the whole file holds (only where
// nothing of its content was lost) or loads nothing, reports that it was cut short with the file's
// name, leaves no memory behind and looks nothing up by a name cut in its middle.
#pragma once

#include "fake_renderer.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>

namespace cut_sweep {

// Names the registries' find hooks were asked for during a load.
inline std::vector<std::string> asked;
inline void* Record(const char* name)
{
    asked.push_back(name);
    return NULL;
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Where the first object's chunk begins: after FILE_INFO (binary: its 8-byte header and 8-byte
// body; text: the second line that begins a chunk).
inline size_t FirstObject(const std::string& file, bool text)
{
    if (!text)
        return 16;
    size_t at = file.find("\n*");
    return at == std::string::npos ? file.size() : at + 1;
}

// The first cut that keeps all the file holds: binary the whole file; text once the END line's
// length is there (what follows is the line end).
inline size_t Complete(const std::string& file, bool text)
{
    if (!text)
        return file.size();
    size_t end = file.rfind("*END");
    return file.find_first_of("0123456789", end) + 1;
}

// Loads path; returns a description of what loaded ("" for nothing) after freeing it.
typedef std::function<std::string(const std::string& path)> Loader;

// Cuts `whole` (one object in `text` or binary form) at every byte, writes each cut to path and
// loads it. names: every name the file refers to (a lookup must ask for one of these).
inline void Run(const std::string& whole, bool text, const std::string& path, const Loader& load,
                const std::set<std::string>& names)
{
    ts_find_failed_cbfn hooks[4] = {v1db.reg_models.find_failed, v1db.reg_materials.find_failed,
                                    v1db.reg_textures.find_failed, v1db.reg_tables.find_failed};
    v1db.reg_models.find_failed = Record;
    v1db.reg_materials.find_failed = Record;
    v1db.reg_textures.find_failed = Record;
    v1db.reg_tables.find_failed = Record;

    WriteFile(path, whole);
    const std::string full = load(path);
    ASSERT_NE(full, "") << "the whole file must load";
    const size_t first = FirstObject(whole, text);
    const size_t complete = Complete(whole, text);
    const std::string cut_short = "Unexpected end of file in '" + path + "'";
    const size_t memory = TsResSizeTotal(v1db.res);
    for (size_t cut = 0; cut < whole.size(); cut++) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()));
        WriteFile(path, whole.substr(0, cut));
        V1dbDiag::warnings.clear();
        asked.clear();
        std::string got = load(path);
        if (cut >= complete) {
            EXPECT_EQ(got, full);
        } else {
            EXPECT_EQ(got, "");
            // A file of FILE_INFO alone holds nothing; shorter than 8 bytes it is no data file.
            if (cut > first) {
                ASSERT_FALSE(V1dbDiag::warnings.empty());
                EXPECT_EQ(V1dbDiag::warnings.back(), cut_short);
            }
        }
        for (const std::string& name : asked)
            EXPECT_TRUE(names.count(name)) << "looked up \"" << name << "\"";
        ASSERT_EQ(TsResSizeTotal(v1db.res), memory) << "a load left memory behind";
    }
    EXPECT_TRUE(V1dbDiag::failures.empty()) << V1dbDiag::failures[0];

    v1db.reg_models.find_failed = hooks[0];
    v1db.reg_materials.find_failed = hooks[1];
    v1db.reg_textures.find_failed = hooks[2];
    v1db.reg_tables.find_failed = hooks[3];
}

} // namespace cut_sweep
