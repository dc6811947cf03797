// Parsing is strict: a line that is not blank, a comment, a "[key]" or a well-formed
// "name=kind:data" under a key makes the whole file corrupt, so a damaged file is never half read.
#include "platform/SettingsText.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// Lowercase digits, so written hex is always lowercase; HexValue still reads either case.
constexpr char kHexDigits[] = "0123456789abcdef";
// Written as the first line of every file; parsing skips it because it starts with '#'.
constexpr const char* kHeader = "# Trellik settings. Keys in [brackets], values as name=kind:data; "
                                "text escapes bytes as %XX.\n";
constexpr const char* kKindString = "string:";
constexpr const char* kKindBinary = "binary:";
constexpr const char* kKindDword = "dword:";
// A dword is exactly eight hex digits, four bytes; any other length makes the line malformed.
constexpr size_t kDwordDigits = 8;

// ASCII only: bytes outside 'A'..'Z' pass through unchanged, so other letters match only byte for
// byte.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// High nibble first, so the byte 0x3a becomes "3a".
void AppendHexByte(std::string* out, unsigned char byte)
{
    *out += kHexDigits[byte >> 4];
    *out += kHexDigits[byte & 15];
}

// "%", control bytes and the characters of `special` become %XX.
std::string Escape(const std::string& text, const char* special)
{
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Besides '%' and control bytes, the caller's specials are escaped; with "=[]#;" the name
        // "a=b" becomes "a%3db".
        if (u < 0x20 || u == 0x7f || c == '%' || (c != '\0' && std::strchr(special, c))) {
            out += '%';
            AppendHexByte(&out, u);
        } else {
            out += c;
        }
    }
    return out;
}

bool Unescape(const std::string& text, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        // A '%' needs two hex digits after it, so "%4" at the end or "%zz" fails; out may then
        // hold a partial result, which callers discard.
        if (text.size() - i < 3 || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
            return false;
        *out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        // Skips the two digits; the loop's own increment moves past the last one.
        i += 2;
    }
    return true;
}

bool ParseHexBytes(const std::string& hex, std::string* out)
{
    // An odd count of digits is rejected before out is touched.
    if (hex.size() % 2 != 0)
        return false;
    out->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        if (HexValue(hex[i]) < 0 || HexValue(hex[i + 1]) < 0)
            return false;
        *out += char(HexValue(hex[i]) * 16 + HexValue(hex[i + 1]));
    }
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Parses "kind:data" into a kind and stored bytes.
bool ParseData(const std::string& text, SettingKind* kind, std::string* data)
{
    // The three prefixes cannot overlap, so at most one branch matches; an unknown kind fails.
    if (StartsWith(text, kKindString)) {
        *kind = SettingKind::String;
        return Unescape(text.substr(std::strlen(kKindString)), data);
    }
    if (StartsWith(text, kKindBinary)) {
        *kind = SettingKind::Binary;
        return ParseHexBytes(text.substr(std::strlen(kKindBinary)), data);
    }
    if (StartsWith(text, kKindDword)) {
        *kind = SettingKind::Dword;
        std::string bigEndian;
        const std::string digits = text.substr(std::strlen(kKindDword));
        // "dword:0000002a" parses to the bytes 00 00 00 2a, and the reversal stores 2a 00 00 00,
        // low byte first.
        if (digits.size() != kDwordDigits || !ParseHexBytes(digits, &bigEndian))
            return false;
        *data = std::string(bigEndian.rbegin(), bigEndian.rend());
        return true;
    }
    return false;
}

std::string FormatData(const SettingsValue& value)
{
    std::string out;
    switch (value.kind) {
    case SettingKind::String:
        // Data needs no '=' escape: ParseLine splits at the first '=', and names always escape
        // theirs.
        return kKindString + Escape(value.data, "");
    case SettingKind::Dword:
        out = kKindDword;
        // Writes the stored bytes last to first, undoing ParseData: 2a 00 00 00 becomes
        // "0000002a".
        for (size_t i = value.data.size(); i-- > 0;)
            AppendHexByte(&out, static_cast<unsigned char>(value.data[i]));
        return out;
    // None has no text form of its own, so it is written as binary and reads back as Binary.
    case SettingKind::Binary:
    case SettingKind::None:
        break;
    }
    out = kKindBinary;
    for (const char c : value.data)
        AppendHexByte(&out, static_cast<unsigned char>(c));
    return out;
}

// Parses one line; *key is the path of the last "[key]" line, null before the first.
bool ParseLine(const std::string& line, SettingsDocument* doc, std::optional<std::string>* key)
{
    // Blank lines, '#' and ';' comments are skipped, which includes the header.
    if (line.empty() || line[0] == '#' || line[0] == ';')
        return true;
    std::string text;
    if (line[0] == '[') {
        // A lone "[" ends in '[' and fails the ']' test, so the size - 2 below is only reached
        // with at least two characters.
        if (line.back() != ']' || !Unescape(line.substr(1, line.size() - 2), &text))
            return false;
        *key = NormaliseKeyPath(text);
        return true;
    }
    // The first '=' ends the name; later ones belong to the data.
    const size_t equals = line.find('=');
    SettingKind kind;
    std::string data;
    // A value line before any key line has nowhere to go and makes the file corrupt.
    if (!key->has_value() || equals == std::string::npos ||
        !Unescape(line.substr(0, equals), &text) ||
        !ParseData(line.substr(equals + 1), &kind, &data))
        return false;
    // Through Set, a name repeated later under the same key overwrites the earlier value in place.
    doc->Set(**key, text, kind, data);
    return true;
}

} // namespace

std::string NormaliseKeyPath(const std::string& path)
{
    std::string out;
    size_t pos = 0;
    // Runs until pos passes the end, so the last component is taken. "\A\\b\" yields "A" at 1..2,
    // skips the empty run at 3, then takes "b" at 4..5, giving "A\b".
    while (pos <= path.size()) {
        // min turns npos into the text's end, closing the last component there.
        const size_t sep = std::min(path.find('\\', pos), path.size());
        if (sep > pos) {
            if (!out.empty())
                out += '\\';
            out.append(path, pos, sep - pos);
        }
        pos = sep + 1;
    }
    return out;
}

const SettingsValue* SettingsDocument::Find(const std::string& key, const std::string& name) const
{
    // Only the key path is normalised; the name is compared as given, without regard to ASCII
    // case.
    const std::string path = NormaliseKeyPath(key);
    for (const SettingsKey& k : keys) {
        if (!EqualNoCase(k.path, path))
            continue;
        for (const SettingsValue& v : k.values)
            if (EqualNoCase(v.name, name))
                return &v;
    }
    return nullptr;
}

void SettingsDocument::Set(const std::string& key, const std::string& name, SettingKind kind,
                           const std::string& data)
{
    const std::string path = NormaliseKeyPath(key);
    auto k = std::find_if(keys.begin(), keys.end(),
                          [&](const SettingsKey& x) { return EqualNoCase(x.path, path); });
    // A new key goes at the end under the normalised spelling of its first Set, so written order
    // follows first use.
    if (k == keys.end())
        k = keys.insert(keys.end(), SettingsKey{path, {}});
    for (SettingsValue& v : k->values) {
        if (EqualNoCase(v.name, name)) {
            v.kind = kind;
            v.data = data;
            return;
        }
    }
    // New values are appended, so a key's values stay in the order first set.
    k->values.push_back({name, kind, data});
}

bool ParseSettingsText(const std::string& text, SettingsDocument* doc)
{
    // Emptied first, so the document holds only what this text gives.
    doc->keys.clear();
    std::optional<std::string> key;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // One trailing '\r' is dropped, so files with CRLF line ends parse alike.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!ParseLine(line, doc, &key)) {
            // Cleared on any failure, so a corrupt file never leaves part of its values behind.
            doc->keys.clear();
            return false;
        }
        // Text ending in '\n' stops here with no empty extra line; a last line without '\n' is
        // still parsed.
        pos = end + 1;
    }
    return true;
}

std::string FormatSettingsText(const SettingsDocument& doc)
{
    std::string out = kHeader;
    for (const SettingsKey& key : doc.keys) {
        // A blank line before each key; the header already ends in a newline.
        out += "\n[";
        // Brackets inside a path are escaped, so the ']' closing the line is the only one there.
        out += Escape(key.path, "[]");
        out += "]\n";
        for (const SettingsValue& value : key.values) {
            // Escaping '=' keeps the first '=' as the separator, and escaping '#', ';' and '['
            // keeps a name from being read back as a comment or a key line.
            out += Escape(value.name, "=[]#;");
            out += '=';
            out += FormatData(value);
            out += '\n';
        }
    }
    return out;
}

} // namespace platform
