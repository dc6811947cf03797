// The texts the game reads from actor identifiers: the column method's root ("PP01") and the
// quadtree's nodes ("PP02" root, "I" inner node, "L" leaf).
//
// Numbers are written and read in the C locale, whatever the user's locale is. Reading takes the
// fields as whitespace-separated words, each read whole and of its own width: a float as C reads
// one ("inf" and "nan" included), an index and a face count as unsigned decimal numbers (a face
// count above 65,535 is held there), the split kind and a leaf's last field as any decimal integer.
// Words after the last field are ignored.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kColumnRootTag = "PP01";
inline constexpr const char* kQuadtreeRootTag = "PP02";
inline constexpr const char* kInnerNodeTag = "I";
inline constexpr const char* kLeafNodeTag = "L";

// The fields of a quadtree node's identifier.
struct NodeIdentifier
{
    float centre[3];
    float radius;
    uint32_t index;
    uint16_t faceCount;
    int64_t kind;   // root and inner nodes: the split kind; leaves: the last field (written 0)
    float split[2]; // root and inner nodes: split x, split z
};

// "PP01 %d %d %.3f %u": columns in x and z, the buffer space, the number of renamed ampersand
// actors.
std::string FormatColumnRootIdentifier(int columnsX, int columnsZ, float buffer, uint32_t renamed);

// "PP02 %f %f %f %f %u %u %u %f %f" (tag kQuadtreeRootTag) or "I ..." (kInnerNodeTag).
std::string FormatInnerIdentifier(const char* tag, const NodeIdentifier& node);
// "L %f %f %f %f %u %u %i".
std::string FormatLeafIdentifier(const NodeIdentifier& node);

// Read an identifier written by the functions above with the given tag as its first word; false,
// with *out unspecified, when the text is not of that form.
bool ParseInnerIdentifier(const char* text, const char* tag, NodeIdentifier* out);
bool ParseLeafIdentifier(const char* text, NodeIdentifier* out);
