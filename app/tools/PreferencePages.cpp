/*
 * Converts between the Preferences pages' values and the global option words they edit. Each page
 * has a Read step that turns a word, or an engine query, into page values. A Flags step builds the
 * word back from those values, and Apply stores it. Apply fetches the current word again at that
 * moment and replaces only the page's bits, so bits that other code changed in the meantime
 * survive. The loading word is the exception: it is built from zero. Colours and transparency use
 * engine calls instead of a word.
 */
#include "app/tools/PreferencePages.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/MaterialLocate.h"
#include "app/render/RenderEngine.h"

namespace {

// Per extension row (actors, models, materials, pixelmaps): the force and the strip bit of the
// engine layer's option word.
constexpr uint32_t kForceBits[kSavingRows] = {BSF_FORCE_ACT_EXT, BSF_FORCE_DAT_EXT,
                                              BSF_FORCE_MAT_EXT, BSF_FORCE_PIX_EXT};
// Indexed like kForceBits, one entry per row. ReadSavingPage tests the force bit first, so a row
// with both bits set reads as "Force ext".
constexpr uint32_t kStripBits[kSavingRows] = {BSF_STRIP_ACT_EXT, BSF_STRIP_DAT_EXT,
                                              BSF_STRIP_MAT_EXT, BSF_STRIP_PIX_EXT};

// The union of the three redraw bits. OptimisationsPageFlags clears all of them before adding the
// page's bit. A redrawBit of 0 therefore leaves none set, and masking keeps any other bit from
// leaking in.
constexpr uint32_t kRedrawMask = kRedrawBits[0] | kRedrawBits[1] | kRedrawBits[2];
// Both rotation bits. InterfacePageFlags replaces them as a pair, so at most the page's one bit
// ends set.
constexpr uint32_t kRotationMask = kInterfaceRotateFirst | kInterfaceRotateSecond;

// Every viewport.
constexpr uint32_t kAllViewports = 0;

// For example, flags 0b1010 with bit 0b0010 and set false gives 0b1000; with set true, 0b0001
// gives 0b0011.
uint32_t SetOrClear(uint32_t flags, uint32_t bit, bool set)
{
    return set ? flags | bit : flags & ~bit;
}

} // namespace

// [SECTION] Colours

uint32_t ColourTo565(uint32_t rgb)
{
    // Keeps the top five bits of each channel. For 0x00FF8040, r 0xFF gives 0xF800, g 0x80 gives
    // 0x0400 and b 0x40 gives 0x08, so the word is 0xFC08.
    const uint32_t r = (rgb >> 16) & 0xFF;
    const uint32_t g = (rgb >> 8) & 0xFF;
    const uint32_t b = rgb & 0xFF;
    return ((r << 8) & 0xF800) | ((g << 3) & 0x07C0) | ((b >> 3) & 0x1F);
}

uint32_t ColourFrom565(uint32_t word)
{
    // The reverse of ColourTo565; the low three bits of each channel come back as 0. For 0xFC08, r
    // is 0xF8, g is 0x80 and b is 0x40, giving 0x00F88040.
    const uint32_t r = (word & 0xF800) >> 8;
    const uint32_t g = (word & 0x07C0) >> 3;
    const uint32_t b = (word & 0x1F) << 3;
    return r << 16 | g << 8 | b;
}

ColoursPageValues ReadColoursPage(const RenderEngine* engine)
{
    ColoursPageValues values;
    // Without an engine the default background of 0 stays.
    if (engine != nullptr)
        values.background = engine->GetBackgroundColour();
    return values;
}

void ApplyColoursPage(RenderEngine* engine, const ColoursPageValues& values)
{
    if (engine == nullptr)
        return;
    engine->SetBackgroundColour(values.background);
    // Renders at once so the views show the new colour without waiting for another redraw.
    engine->RenderViews(kAllViewports);
}

// [SECTION] Loading

LoadingPageValues ReadLoadingPage(uint32_t hookFlags)
{
    LoadingPageValues values;
    // For hookFlags 0x21, row 0 reads as Prompt with keep 0, row 1 as use-default with keep 1, and
    // rows 2 and 3 as use-default with keep 0.
    for (int row = 0; row < kLoadingRows; row++) {
        values.radio[row] =
            (hookFlags & kLoadingPromptBits[row]) != 0 ? kLoadingPrompt : kLoadingUseDefault;
        values.keep[row] = (hookFlags & kLoadingKeepBits[row]) != 0 ? 1 : 0;
    }
    return values;
}

// Only a radio of kLoadingPrompt sets a prompt bit, so an unread radio of -1 counts as
// use-default. Prompt on row 0 with keep on row 1 gives 0x01 | 0x20 = 0x21.
uint32_t LoadingPageFlags(const LoadingPageValues& values)
{
    uint32_t flags = 0;
    for (int row = 0; row < kLoadingRows; row++) {
        if (values.radio[row] == kLoadingPrompt)
            flags |= kLoadingPromptBits[row];
        if (values.keep[row] != 0)
            flags |= kLoadingKeepBits[row];
    }
    return flags;
}

void ApplyLoadingPage(const LoadingPageValues& values)
{
    RenderEngine::SetHookOptionFlags(LoadingPageFlags(values));
}

// [SECTION] Saving

SavingPageValues ReadSavingPage(uint32_t stateFlags)
{
    SavingPageValues values;
    for (int row = 0; row < kSavingRows; row++) {
        // The force bit is tested before the strip bit, and upper case before lower case below.
        if ((stateFlags & kForceBits[row]) != 0)
            values.extension[row] = kSavingForceExtension;
        else if ((stateFlags & kStripBits[row]) != 0)
            values.extension[row] = kSavingForceNoExtension;
        else
            values.extension[row] = kSavingDoNothing;
    }
    if ((stateFlags & BSF_UPPER_CASE) != 0)
        values.letterCase = kSavingCaseUpper;
    else if ((stateFlags & BSF_LOWER_CASE) != 0)
        values.letterCase = kSavingCaseLower;
    else
        values.letterCase = kSavingCaseDoNothing;
    return values;
}

uint32_t SavingPageFlags(const SavingPageValues& values, uint32_t flags)
{
    for (int row = 0; row < kSavingRows; row++) {
        // Both of a row's bits are rewritten from its choice. A row at kSavingDoNothing therefore
        // clears both, and the other two choices set exactly one.
        flags = SetOrClear(flags, kForceBits[row], values.extension[row] == kSavingForceExtension);
        flags =
            SetOrClear(flags, kStripBits[row], values.extension[row] == kSavingForceNoExtension);
    }
    flags = SetOrClear(flags, BSF_UPPER_CASE, values.letterCase == kSavingCaseUpper);
    flags = SetOrClear(flags, BSF_LOWER_CASE, values.letterCase == kSavingCaseLower);
    return flags;
}

void ApplySavingPage(const SavingPageValues& values)
{
    // The word is fetched now rather than when the page was read, so naming bits outside the page
    // keep their current values.
    SetTesseraStateFlags(SavingPageFlags(values, GetTesseraStateFlags()));
}

// [SECTION] Optimisations

OptimisationsPageValues ReadOptimisationsPage(uint32_t stateFlags)
{
    OptimisationsPageValues values;
    // The bits are tested in button order and the loop stops at the first one set.
    for (uint32_t bit : kRedrawBits)
        if ((stateFlags & bit) != 0) {
            values.redrawBit = bit;
            break;
        }
    return values;
}

uint32_t OptimisationsPageFlags(const OptimisationsPageValues& values, uint32_t flags)
{
    // With flags holding kStateDragBoxes and a redrawBit of kStateDragNormal, the result has
    // kStateDragNormal in place of kStateDragBoxes; every other bit is kept.
    return (flags & ~kRedrawMask) | (values.redrawBit & kRedrawMask);
}

void ApplyOptimisationsPage(const OptimisationsPageValues& values)
{
    // The state word is also written by ApplyInterfacePage; each apply reads it fresh, so one
    // page's bits do not undo the other's.
    RenderEngine::SetStateFlags(OptimisationsPageFlags(values, RenderEngine::GetStateFlags()));
}

// [SECTION] Interface

InterfacePageValues ReadInterfacePage(uint32_t stateFlags)
{
    InterfacePageValues values;
    // When the first rotation bit is clear, the second button is chosen even if its bit is clear
    // too. Writing the page back then sets the second bit.
    if ((stateFlags & kInterfaceRotateFirst) != 0) {
        values.radio = 0;
        values.rotationBit = kInterfaceRotateFirst;
    } else {
        values.radio = 1;
        values.rotationBit = kInterfaceRotateSecond;
    }
    values.firstCheck = (stateFlags & kInterfaceFirstCheck) != 0 ? 1 : 0;
    values.secondCheck = (stateFlags & kInterfaceSecondCheck) != 0 ? 1 : 0;
    return values;
}

uint32_t InterfacePageFlags(const InterfacePageValues& values, uint32_t flags)
{
    // A rotationBit of 0, meaning the page was never read, clears both rotation bits.
    flags = (flags & ~kRotationMask) | (values.rotationBit & kRotationMask);
    flags = SetOrClear(flags, kInterfaceFirstCheck, values.firstCheck != 0);
    flags = SetOrClear(flags, kInterfaceSecondCheck, values.secondCheck != 0);
    return flags;
}

void ApplyInterfacePage(const InterfacePageValues& values)
{
    RenderEngine::SetStateFlags(InterfacePageFlags(values, RenderEngine::GetStateFlags()));
}

// [SECTION] Transparency

TransparencyPageValues ReadTransparencyPage()
{
    TransparencyPageValues values;
    // The colour is written through the pointer, and a nonzero return is read as transparency
    // allowed.
    const int allow = GetTransparencyOptions(&values.colour);
    values.radio = allow != 0 ? kTransparencyAllow : kTransparencyReplace;
    return values;
}

void ApplyTransparencyPage(const TransparencyPageValues& values)
{
    // Every radio value other than kTransparencyAllow, including one never set, is written as
    // allow 0.
    SetTransparencyOptions(values.radio == kTransparencyAllow ? 1 : 0, values.colour);
}
