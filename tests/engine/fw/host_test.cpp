// Host services: the host record, the processor identification against /proc/cpuinfo, a short
// buffer, begin twice, and the refused services.
#include "token_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The value of the first "name : value" line of /proc/cpuinfo; empty when there is none.
std::string CpuInfo(const std::string& name)
{
    // The file is read one line at a time. If /proc/cpuinfo cannot be opened, the first getline
    // fails and the function returns "".
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Lines with no colon are skipped, such as the blank lines between processor blocks.
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        // Trailing spaces and tabs are trimmed from the key, so "cpu family\t: 6" gives the key
        // "cpu family". If the key is all blanks, find_last_not_of gives npos, npos + 1 wraps to
        // 0, and the whole key is erased.
        key.erase(key.find_last_not_of(" \t") + 1);
        // The first match returns, so only the first processor block is read. The value starts
        // after the colon, minus one leading space if there is one: "cpu family\t: 6" gives "6".
        if (key == name)
            return line.substr(colon + 1 + (colon + 1 < line.size() && line[colon + 1] == ' '));
    }
    return "";
}

// The flags are split at whitespace and each word is compared whole, so asking for "mmx" does not
// match a word such as "mmxext".
bool HasFlag(const std::string& flags, const std::string& flag)
{
    std::istringstream words(flags);
    std::string w;
    while (words >> w)
        if (w == flag)
            return true;
    return false;
}

} // namespace

TEST(Host, InfoDescribesThisMachine)
{
    ts_host_info info;
    // The record is filled with 0xAA first, so any byte HostInfo leaves unwritten shows up in the
    // checks below.
    std::memset(&info, 0xAA, sizeof info);
    ASSERT_EQ(HostInfo(&info, sizeof info), 0u);
    // With the full buffer the call succeeds and the record reports its own size, 56.
    EXPECT_EQ(info.size, 56u);
    EXPECT_STREQ(info.identifier, "Microsoft WIN32");
    // Every byte after the identifier's terminator, up to the end of the array, must be zero; the
    // 0xAA fill would show through if HostInfo left any padding unwritten.
    for (size_t i = std::strlen(info.identifier); i < sizeof info.identifier; i++)
        EXPECT_EQ(info.identifier[i], 0) << i;
    EXPECT_EQ(info.processor_family, (ts_token)TS_TOKEN_INTEL);

#if defined(__x86_64__)
    std::string family = CpuInfo("cpu family");
    std::string flags = CpuInfo("flags");
    // The processor checks are skipped when /proc/cpuinfo is missing or lacks either line.
    if (family.empty() || flags.empty())
        GTEST_SKIP() << "no /proc/cpuinfo";
    int f = std::stoi(family);
    // The expected type comes from the reported family: 3 or below gives 386, 4 gives 486, 5 gives
    // Pentium, and anything else gives Pentium Pro. For example, family 6 and family 23 both
    // expect TS_TOKEN_INTEL_PENTIUM_PRO.
    ts_token expect = f <= 3   ? TS_TOKEN_INTEL_386
                      : f == 4 ? TS_TOKEN_INTEL_486
                      : f == 5 ? TS_TOKEN_INTEL_PENTIUM
                               : TS_TOKEN_INTEL_PENTIUM_PRO;
    // cpuinfo reports the extended family too (15 + extended): anything from 6 on is a Pentium Pro.
    EXPECT_EQ(info.processor_type, expect);
    // Only the fpu and mmx words count, and all other flags are ignored; a flags line of "fpu vme
    // mmx" expects TS_HOST_CAPS_FPU | TS_HOST_CAPS_MMX.
    uint32_t caps = (HasFlag(flags, "fpu") ? TS_HOST_CAPS_FPU : 0u) |
                    (HasFlag(flags, "mmx") ? TS_HOST_CAPS_MMX : 0u);
    EXPECT_EQ(info.capabilities, caps);
#else
    // On other builds the answer is fixed: a Pentium Pro with only the FPU capability.
    EXPECT_EQ(info.processor_type, (ts_token)TS_TOKEN_INTEL_PENTIUM_PRO);
    EXPECT_EQ(info.capabilities, (uint32_t)TS_HOST_CAPS_FPU);
#endif
}

TEST(Host, ShortBufferGetsTheFixedRecordOnly)
{
    // The buffer is 24 bytes but only 20 are offered, so the 4 spare 0xAA bytes reveal any write
    // past the stated size.
    unsigned char buffer[24];
    std::memset(buffer, 0xAA, sizeof buffer);
    // A buffer that is too small still gets the first 20 bytes written, even though the call
    // returns TS_RESULT_TOO_SMALL.
    EXPECT_EQ(HostInfo(buffer, 20), (uint32_t)TS_RESULT_TOO_SMALL);
    uint32_t size;
    // The size field is copied out with memcpy because the byte buffer has no alignment for a
    // uint32_t. It holds 56, the full record size, even though only 20 bytes were accepted.
    std::memcpy(&size, buffer, 4);
    EXPECT_EQ(size, 56u);
    // Bytes 4 to 18 hold the 15-character identifier, and byte 19 holds its terminator.
    EXPECT_EQ(std::string((const char*)buffer + 4, 15), "Microsoft WIN32");
    EXPECT_EQ(buffer[19], 0);
    EXPECT_EQ(buffer[20], 0xAA); // nothing past the 20 bytes

    ts_host_info info;
    std::memset(&info, 0xAA, sizeof info);
    // A buffer one byte short of 56 is still too small. The fields that fit get the fixed record's
    // values, so capabilities is 0 rather than the detected flags.
    EXPECT_EQ(HostInfo(&info, 55), (uint32_t)TS_RESULT_TOO_SMALL);
    EXPECT_EQ(info.capabilities, 0u); // the fixed record: no processor flags
    EXPECT_EQ(info.processor_family, (ts_token)TS_TOKEN_INTEL);
}

TEST(Host, BeginsOnce)
{
    // A second HostBegin before HostEnd is refused with ALREADY_BEGUN. After HostEnd the services
    // can begin again, so the begun state is cleared by HostEnd.
    ASSERT_EQ(HostBegin(), 0u);
    EXPECT_EQ(HostBegin(), (uint32_t)TS_RESULT_ALREADY_BEGUN);
    EXPECT_EQ(HostEnd(), 0u);
    EXPECT_EQ(HostBegin(), 0u);
    EXPECT_EQ(HostEnd(), 0u);
}

TEST(Host, RefusesWhatHasNoMeaningHere)
{
    // The selector starts at 0xFFFF so that the check further down can show none of the refused
    // allocators wrote to it.
    uint16_t selector = 0xFFFF;
    uint32_t word = 0;
    // Image loading and lookup answer null, while the lock and selector services answer
    // TS_RESULT_NOT_FOUND.
    EXPECT_EQ(HostImageLoad("softrend.dll"), nullptr);
    EXPECT_EQ(HostImageLookupName(NULL, "TsDrv1Begin", 0), nullptr);
    EXPECT_EQ(HostImageLookupOrdinal(NULL, 1), nullptr);
    EXPECT_EQ(HostLock(0, 0, 16), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostUnlock(0, 0, 16), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostSelectorAllocate(&selector), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostSelectorAllocateLinear(&selector, 0, 16), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostSelectorAllocateAlias(&selector, 1), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostSelectorAllocatePhysical(&selector, 0, 16), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostSelectorBaseSet(1, 0), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostSelectorLimitSet(1, 0), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostSelectorBaseQuery(&word, 1), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostSelectorLimitQuery(&word, 1), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostInterruptHook(NULL, 0x10, NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostInterruptUnhook(NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostExceptionHook(NULL, 0x0E, NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(HostExceptionUnhook(NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(selector, 0xFFFF);
    // HostSelectorReal succeeds and hands back a selector that HostSelectorFree accepts. The value
    // one above it is refused with NOT_FOUND.
    EXPECT_EQ(HostSelectorReal(&selector), 0u);
    EXPECT_EQ(HostSelectorFree(selector), 0u);
    EXPECT_EQ(HostSelectorFree((uint16_t)(selector + 1)), (uint32_t)TS_RESULT_NOT_FOUND);
    // Real-mode allocation and freeing report success even when given null pointers.
    EXPECT_EQ(HostRealAllocate(NULL, NULL, NULL, 16), 0u);
    EXPECT_EQ(HostRealFree(NULL), 0u);
    // The segment registers are read as they stand; code and stack segments are never 0 on the
    // processors that have them, and the registers record agrees with the single queries.
    uint16_t cs = 0, ds = 0xFFFF, es = 0xFFFF, ss = 0;
    EXPECT_EQ(HostSelectorCS(&cs), 0u);
    EXPECT_EQ(HostSelectorDS(&ds), 0u);
    EXPECT_EQ(HostSelectorES(&es), 0u);
    EXPECT_EQ(HostSelectorSS(&ss), 0u);
    ts_host_registers regs;
    // The registers record must agree with the single CS, DS and SS queries; ES is not compared.
    EXPECT_EQ(HostRegistersGet(&regs), 0u);
    EXPECT_EQ(regs.cs, cs);
    EXPECT_EQ(regs.ds, ds);
    EXPECT_EQ(regs.ss, ss);
#if defined(__x86_64__) || defined(__i386__)
    // On x86 builds the code segment register read back is never 0.
    EXPECT_NE(cs, 0);
#endif
}

// The interrupt calls and the real-mode and far-pointer transfers answer with the failure value
// of their kind and touch nothing (a string read leaves an empty text).
TEST(Host, TransfersAndInterruptCallsAreNotSupported)
{
    const uint32_t kNo = TS_RESULT_NOT_FOUND;
    // The block holds 7s, the out record's eax holds 0xAAAA, and seg:off holds 0x1234:0x5678. Each
    // refused call must leave these values unchanged.
    uint8_t block[4] = {7, 7, 7, 7};
    char text[4] = "abc";
    uint16_t seg = 0x1234, off = 0x5678;
    ts_host_registers in = {}, out = {};
    out.eax = 0xAAAA;
    EXPECT_EQ(HostInterruptCall(0x10, &in, &out), kNo);
    EXPECT_EQ(HostRealInterruptCall(0x10, &in, &out), kNo);
    EXPECT_EQ(out.eax, 0xAAAAu);
    // The interrupt vector query is refused and leaves seg and off untouched.
    EXPECT_EQ(HostRealInterruptGet(0x10, &seg, &off), kNo);
    EXPECT_EQ(seg, 0x1234);
    EXPECT_EQ(off, 0x5678);
    EXPECT_EQ(HostRealInterruptSet(0x10, 0, 0), kNo);

    EXPECT_EQ(HostRealBlockRead(block, 0xA000, 0, 4), kNo);
    EXPECT_EQ(HostRealBlockWrite(0xA000, 0, block, 4), kNo);
    EXPECT_EQ(HostRealBlockFill(0xA000, 0, 1, 4), kNo);
    EXPECT_EQ(HostRealByteWrite(0xA000, 0, 1), kNo);
    EXPECT_EQ(HostRealWordWrite(0xA000, 0, 1), kNo);
    EXPECT_EQ(HostRealDWordWrite(0xA000, 0, 1), kNo);
    // Reads that return a value give 0 instead of a result code. String writes and reads also
    // return 0.
    EXPECT_EQ(HostRealByteRead(0xA000, 0), 0);
    EXPECT_EQ(HostRealWordRead(0xA000, 0), 0);
    EXPECT_EQ(HostRealDWordRead(0xA000, 0), 0u);
    EXPECT_EQ(HostRealStringWrite(0xA000, 0, "abc", 4), 0u);
    // The refused real-mode string read still writes a terminator at text[0], so "abc" becomes "".
    EXPECT_EQ(HostRealStringRead(text, 0xA000, 0, 4), 0u);
    EXPECT_STREQ(text, "");

    // text is restored to "abc" so the far-pointer string read can be seen clearing it as well.
    std::memcpy(text, "abc", 4);
    EXPECT_EQ(HostFarBlockRead(block, 0, 0x28, 4), kNo);
    EXPECT_EQ(HostFarBlockWrite(0, 0x28, block, 4), kNo);
    EXPECT_EQ(HostFarBlockFill(0, 0x28, 1, 4), kNo);
    EXPECT_EQ(HostFarByteWrite(0, 0x28, 1), kNo);
    EXPECT_EQ(HostFarWordWrite(0, 0x28, 1), kNo);
    EXPECT_EQ(HostFarDWordWrite(0, 0x28, 1), kNo);
    EXPECT_EQ(HostFarByteRead(0, 0x28), 0);
    EXPECT_EQ(HostFarWordRead(0, 0x28), 0);
    EXPECT_EQ(HostFarDWordRead(0, 0x28), 0u);
    EXPECT_EQ(HostFarStringWrite(0, 0x28, "abc", 4), 0u);
    EXPECT_EQ(HostFarStringRead(text, 0, 0x28, 4), 0u);
    EXPECT_STREQ(text, "");
    // A null destination with a zero length is accepted and returns 0.
    EXPECT_EQ(HostFarStringRead(NULL, 0, 0x28, 0), 0u);
    // None of the block reads above wrote into block.
    EXPECT_EQ(block[0], 7);
}

TEST(Host, CoreBeginBeginsTheHostServices)
{
    // The global fw is zeroed so TsCoreBegin starts from a blank framework, and the recording
    // diagnostic handler is installed.
    std::memset(&fw, 0, sizeof fw);
    TsDiagHandlerSet(&kRecordingHandler);
    ASSERT_EQ(TsCoreBegin(), 0u);
    // TsCoreBegin begins the host services itself, so a direct HostBegin is refused. TsCoreEnd
    // ends them, so afterwards HostBegin succeeds.
    EXPECT_EQ(HostBegin(), (uint32_t)TS_RESULT_ALREADY_BEGUN);
    ASSERT_EQ(TsCoreEnd(), 0u);
    EXPECT_EQ(HostBegin(), 0u);
    // The host services are ended and fw is zeroed again so the next test starts clean.
    HostEnd();
    std::memset(&fw, 0, sizeof fw);
}
