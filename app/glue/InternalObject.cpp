// Internal identifiers. The readers measure an identifier only as far as they need it, so a short
// one is never read past its end.
#include "app/glue/InternalObject.h"

#include <cstdio>
#include <cstring>

// The digits of the sub-index that stands for "any".
static constexpr uint32_t kAnySubIndex = 0xFFFFFFFFu;
static constexpr int kFieldDigits = 8;

void MakeInternalIdentifier(std::string& out, uint32_t type, int32_t subIndex, const char* name)
{
    char fields[2 * kFieldDigits + 3];
    std::snprintf(fields, sizeof fields, "%08X_%08X_", type,
                  subIndex == -1 ? 0u : uint32_t(subIndex));
    out = kInternalPrefix;
    out += fields;
    if (name != nullptr)
        out += name;
}

static int has_internal_prefix(const char* identifier)
{
    return identifier != nullptr &&
                   std::strncmp(identifier, kInternalPrefix, kInternalPrefixLength) == 0
               ? 1
               : 0;
}

int IsInternalActor(const ts_actor* actor)
{
    TS_UASSERT("NULL pointer to an actor" && actor != nullptr);
    return actor != nullptr ? has_internal_prefix(actor->identifier) : 0;
}

int IsInternalModel(const ts_model* model)
{
    TS_UASSERT("NULL pointer to a model" && model != nullptr);
    return model != nullptr ? has_internal_prefix(model->identifier) : 0;
}

int IsInternalMaterial(const ts_material* material)
{
    TS_UASSERT("NULL pointer to a material" && material != nullptr);
    return material != nullptr ? has_internal_prefix(material->identifier) : 0;
}

// The characters from position at on, or null when the text ends before it.
static const char* text_at(const char* text, size_t at)
{
    if (text == nullptr)
        return nullptr;
    for (size_t i = 0; i < at; i++)
        if (text[i] == '\0')
            return nullptr;
    return text + at;
}

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Up to eight hexadecimal digits from position at; 0 when there are none.
static uint32_t hex_field(const char* identifier, size_t at)
{
    const char* p = text_at(identifier, at);
    if (p == nullptr)
        return 0;
    uint32_t value = 0;
    for (int i = 0; i < kFieldDigits; i++) {
        int digit = hex_digit(p[i]); // stops at the terminator, which is no digit
        if (digit < 0)
            break;
        value = value << 4 | uint32_t(digit);
    }
    return value;
}

uint32_t GetInternalTypeCode(const ts_actor* actor)
{
    TS_UASSERT("NULL pointer to an actor" && actor != nullptr);
    return actor != nullptr ? hex_field(actor->identifier, kInternalTypeCodeAt) : 0;
}

uint32_t GetInternalSubIndex(const ts_actor* actor)
{
    TS_UASSERT("NULL pointer to an actor" && actor != nullptr);
    return actor != nullptr ? hex_field(actor->identifier, kInternalSubIndexAt) : 0;
}

const char* GetInternalDisplayName(const ts_actor* actor)
{
    TS_UASSERT("NULL pointer to an actor" && actor != nullptr);
    if (actor == nullptr)
        return nullptr;
    const char* name = text_at(actor->identifier, kInternalDisplayNameAt);
    return name != nullptr && *name != '\0' ? name : nullptr;
}

static bool matches(const ts_actor* actor, uint32_t type, uint32_t subIndex)
{
    return has_internal_prefix(actor->identifier) && GetInternalTypeCode(actor) == type &&
           (subIndex == kAnySubIndex || GetInternalSubIndex(actor) == subIndex);
}

// A walk without recursion: trees read from files may be deep.
ts_actor* FindInternalActor(ts_actor* actor, uint32_t type, uint32_t subIndex)
{
    TS_UASSERT("NULL pointer to an actor" && actor != nullptr);
    ts_actor* a = actor;
    while (a != nullptr) {
        if (matches(a, type, subIndex))
            return a;
        if (a->children != nullptr) {
            a = a->children;
            continue;
        }
        // Up to the first ancestor below the start that has a next sibling.
        while (a != nullptr && a != actor && a->next == nullptr)
            a = a->parent;
        a = a == nullptr || a == actor ? nullptr : a->next;
    }
    return nullptr;
}
