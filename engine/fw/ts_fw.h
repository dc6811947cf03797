// Tessera Framework: diagnostics, resource memory, allocators, lists, registries, files, tokens, devices.
// Public API of this subsystem; reached through tessera.h.
#pragma once

// [SECTION] Assertions
// Engine functions check their arguments and their own state with these. The condition text is
// part of the report ("ASSERTION FAILED pool:12: \"pool != NULL\"\n"), so conditions may carry a
// message: TS_UASSERT("NULL pointer to an actor" && root != NULL).
// _TsAssert checks the engine's own state; _TsUAssert checks what a caller passed in.
void _TsAssert(const char* condition, const char* source, int line);
void _TsUAssert(const char* condition, const char* source, int line);

#define TS_ASSERT(e) ((e) ? (void)0 : _TsAssert(#e, __FILE__, __LINE__))
#define TS_UASSERT(e) ((e) ? (void)0 : _TsUAssert(#e, __FILE__, __LINE__))
