// The values of the two preprocessor option dialogs that no command opens (templates 518 and
// 522), and how their typed text is read.
#pragma once

#include <string>

// "Track Preprocessor Options" (template 518).
struct TrackPreprocessorOptions
{
    std::string baseName = "Track";
    unsigned columnsX = 16; // 1 to 100
    unsigned columnsY = 16; // 1 to 100
    float buffer = 0.0f;    // "Extra buffer room around scene:"
    float maxAspect = 100.0f;
    float kerbHeight = 0.05f;
    std::string kerbMaterial = "Mat";
};
inline constexpr unsigned kTrackPreprocessorMinColumns = 1;
inline constexpr unsigned kTrackPreprocessorMaxColumns = 100;

// "Preprocessor..." (template 522): a type, a maximum tree depth and a maximum of faces per node.
struct PreprocessorOptions
{
    int typeIndex = -1; // no entry chosen
    unsigned maxDepth = 1;
    unsigned maxFaces = 0;
};
inline constexpr unsigned kPreprocessorMinDepth = 1;
inline constexpr unsigned kPreprocessorMaxDepth = 8;
inline constexpr unsigned kPreprocessorMaxFaces = 65535;

// The text a refused number shows.
inline constexpr const char* kEnterANumber = "Please enter a number.";

// A float typed in a dialog, read in the C locale, blanks around it allowed; false for anything
// else (nothing, letters after the number, a value too large for a float).
bool ReadDialogFloat(const std::string& text, float* value);

// The text a float is shown with in an edit box: in the C locale, with the fewest decimals (up to
// nine) that read back as the same float, else in exponent form.
std::string DialogFloatText(float value);
