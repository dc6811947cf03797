/*
 * Sets engine identifier strings: the new one is copied under its owner, and the old one is freed
 * only when the owner's resource children include it.
 */
#include "app/document/EngineStrings.h"

#include "tessera.h"

// Nonzero when the child being enumerated is the very block being looked for.
static uint32_t IsThisBlock(void* child, void* arg)
{
    return child == arg ? 1 : 0;
}

bool OwnsEngineString(void* owner, const char* text)
{
    return owner != nullptr && text != nullptr &&
           TsResChildEnum(owner, IsThisBlock, const_cast<char*>(text)) != 0;
}

char* ReplaceEngineString(void* owner, const char* old, const char* text)
{
    // The copy is made before old is freed, so text may be the same string as old.
    char* copy = text != nullptr ? TsResStrDup(owner, text) : nullptr;
    if (OwnsEngineString(owner, old))
        TsResFree(const_cast<char*>(old));
    return copy;
}
