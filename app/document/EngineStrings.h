// Engine identifiers set by the document's items: a new copy under the owning engine object, the
// old one freed only when it is the owner's own string block (a constant or a string shared with
// another object is left alone).
#pragma once

// Whether text is one of owner's own resource blocks; text's memory is never read.
bool OwnsEngineString(void* owner, const char* text);
// A copy of text under owner (null for a null text), after freeing old when owner owns it.
char* ReplaceEngineString(void* owner, const char* old, const char* text);
