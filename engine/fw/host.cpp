// Host services: the host record with the processor identification, the refusals of the host
// library loader and of the DOS-extender services, and the configuration reads (settings store and
// INI files) for the system configuration.
//
// On x86-64 the processor is identified with CPUID; every x86-64 processor has a floating-point
// unit and MMX, and its family is at least 6. Other machines report fixed values.
#include "host_private.h"
#include "image_private.h"

#include "platform/Paths.h"
#include "platform/SettingsStore.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define HOST_HAS_CPUID 1
#endif

// [SECTION] Host record

static const ts_host_info host_info_fixed = {
    TS_HOST_INFO_SIZE, "Microsoft WIN32", 0, TS_TOKEN_INTEL, TS_TOKEN_INTEL_386,
};

// The record in its documented 56-byte layout (size, identifier[40], capabilities, family, type),
// in host byte order.
static void host_info_pack(const ts_host_info* info, unsigned char* out)
{
    TsMemCpy(out + 0, &info->size, 4);
    TsMemCpy(out + 4, info->identifier, 40);
    TsMemCpy(out + 44, &info->capabilities, 4);
    TsMemCpy(out + 48, &info->processor_family, 4);
    TsMemCpy(out + 52, &info->processor_type, 4);
}

static_assert(sizeof(ts_host_info) == TS_HOST_INFO_SIZE, "the host record has no padding");

// The processor type and capability flags of this machine.
static void host_identify(ts_token* ptype, uint32_t* pcaps)
{
#if defined(HOST_HAS_CPUID)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    *ptype = TS_TOKEN_INTEL_486;
    *pcaps = 0;
    if (__get_cpuid_max(0, NULL) < 1 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return;
    unsigned family = (eax >> 8) & 0xF;
    if (family <= 3)
        *ptype = TS_TOKEN_INTEL_386;
    else if (family == 4)
        *ptype = TS_TOKEN_INTEL_486;
    else if (family == 5)
        *ptype = TS_TOKEN_INTEL_PENTIUM;
    else // 6 and the families beyond the table
        *ptype = TS_TOKEN_INTEL_PENTIUM_PRO;
    if (edx & (1u << 0))
        *pcaps |= TS_HOST_CAPS_FPU;
    if (edx & (1u << 23))
        *pcaps |= TS_HOST_CAPS_MMX;
#else
    *ptype = TS_TOKEN_INTEL_PENTIUM_PRO;
    *pcaps = TS_HOST_CAPS_FPU;
#endif
}

uint32_t HostInfo(void* buffer, size_t size)
{
    FW_UCHECK(buffer != NULL || size == 0, TS_RESULT_FAIL);
    unsigned char packed[TS_HOST_INFO_SIZE];
    if (size < TS_HOST_INFO_SIZE) {
        host_info_pack(&host_info_fixed, packed);
        TsMemCpy(buffer, packed, size);
        return TS_RESULT_TOO_SMALL;
    }
    ts_host_info info = host_info_fixed;
    ts_token type;
    uint32_t caps;
    host_identify(&type, &caps);
    info.processor_type = type;
    info.capabilities |= caps;
    TsMemCpy(buffer, &info, sizeof info);
    return TS_RESULT_OK;
}

// [SECTION] Begin and end

// Whether the host services have begun (in place of the real-mode selector word, which has no
// meaning here and stays 0).
static bool host_begun;
static uint16_t host_real_selector;

// Begin adds the static image "TSHOST1" to the image list and end removes it.
uint32_t HostBegin(void)
{
    if (host_begun)
        return TS_RESULT_ALREADY_BEGUN;
    host_begun = true;
    fw_host_image_add();
    return TS_RESULT_OK;
}

uint32_t HostEnd(void)
{
    if (host_begun)
        fw_host_image_remove();
    host_begun = false;
    return TS_RESULT_OK;
}

// [SECTION] Host libraries
// Nothing is loaded from the host: the editor's drivers are built in.

void* HostImageLoad(const char*)
{
    return NULL;
}

void HostImageUnload(void*) {}

void* HostImageLookupName(void*, const char*, uint32_t)
{
    return NULL;
}

void* HostImageLookupOrdinal(void*, uint32_t)
{
    return NULL;
}

// [SECTION] DOS-extender services
// Meaningless on this host: each refuses (or, for those with a fixed answer, gives it).

uint32_t HostLock(uint32_t, uint32_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostUnlock(uint32_t, uint32_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorAllocate(uint16_t*)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorAllocateLinear(uint16_t*, uint32_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorAllocateAlias(uint16_t*, uint16_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorAllocatePhysical(uint16_t*, uint32_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorFree(uint16_t selector)
{
    return selector == host_real_selector ? TS_RESULT_OK : TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorBaseSet(uint16_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorLimitSet(uint16_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorBaseQuery(uint32_t*, uint16_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorLimitQuery(uint32_t*, uint16_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostSelectorReal(uint16_t* pselector)
{
    FW_UCHECK(pselector != NULL, TS_RESULT_FAIL);
    *pselector = host_real_selector;
    return TS_RESULT_OK;
}

#if defined(__x86_64__) || defined(__i386__)
#define HOST_SEGMENT(name) \
    [] { \
        uint16_t v; \
        __asm__ volatile("mov %%" name ", %0" : "=r"(v)); \
        return v; \
    }()
#else
#define HOST_SEGMENT(name) ((uint16_t)0)
#endif

uint32_t HostSelectorCS(uint16_t* pselector)
{
    FW_UCHECK(pselector != NULL, TS_RESULT_FAIL);
    *pselector = HOST_SEGMENT("cs");
    return TS_RESULT_OK;
}

uint32_t HostSelectorDS(uint16_t* pselector)
{
    FW_UCHECK(pselector != NULL, TS_RESULT_FAIL);
    *pselector = HOST_SEGMENT("ds");
    return TS_RESULT_OK;
}

uint32_t HostSelectorES(uint16_t* pselector)
{
    FW_UCHECK(pselector != NULL, TS_RESULT_FAIL);
    *pselector = HOST_SEGMENT("es");
    return TS_RESULT_OK;
}

uint32_t HostSelectorSS(uint16_t* pselector)
{
    FW_UCHECK(pselector != NULL, TS_RESULT_FAIL);
    *pselector = HOST_SEGMENT("ss");
    return TS_RESULT_OK;
}

uint32_t HostRegistersGet(ts_host_registers* r)
{
    FW_UCHECK(r != NULL, TS_RESULT_FAIL);
    std::memset(r, 0, sizeof *r);
#if defined(__x86_64__)
    uint64_t g[8];
    __asm__ volatile("mov %%rax, 0(%0)\n\t"
                     "mov %%rbx, 8(%0)\n\t"
                     "mov %%rcx, 16(%0)\n\t"
                     "mov %%rdx, 24(%0)\n\t"
                     "mov %%rsi, 32(%0)\n\t"
                     "mov %%rdi, 40(%0)\n\t"
                     "mov %%rbp, 48(%0)\n\t"
                     "mov %%rsp, 56(%0)\n\t"
                     :
                     : "r"(g)
                     : "memory");
    uint64_t flags = __builtin_ia32_readeflags_u64();
    r->eax = (uint32_t)g[0];
    r->ebx = (uint32_t)g[1];
    r->ecx = (uint32_t)g[2];
    r->edx = (uint32_t)g[3];
    r->esi = (uint32_t)g[4];
    r->edi = (uint32_t)g[5];
    r->ebp = (uint32_t)g[6];
    r->esp = (uint32_t)g[7];
    r->eflags = (uint32_t)flags;
#endif
    r->cs = HOST_SEGMENT("cs");
    r->ds = HOST_SEGMENT("ds");
    r->es = HOST_SEGMENT("es");
    r->fs = HOST_SEGMENT("fs");
    r->gs = HOST_SEGMENT("gs");
    r->ss = HOST_SEGMENT("ss");
    return TS_RESULT_OK;
}

uint32_t HostRealAllocate(void**, uint16_t*, uint16_t*, uint32_t)
{
    return TS_RESULT_OK; // nothing allocated, nothing written
}

uint32_t HostRealFree(void*)
{
    return TS_RESULT_OK;
}

uint32_t HostInterruptHook(void*, uint8_t, void (*)(void))
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostInterruptUnhook(void*)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostExceptionHook(void*, uint8_t, void (*)(void))
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostExceptionUnhook(void*)
{
    return TS_RESULT_NOT_FOUND;
}

// [SECTION] Interrupt calls and memory transfers
// None of them can be served here; each answers with the failure value of its kind, so a driver
// that finds one by name never calls a null pointer.

uint32_t HostInterruptCall(uint8_t, const ts_host_registers*, ts_host_registers*)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostRealInterruptCall(uint8_t, const ts_host_registers*, ts_host_registers*)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostRealInterruptGet(uint8_t, uint16_t*, uint16_t*)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostRealInterruptSet(uint8_t, uint16_t, uint16_t)
{
    return TS_RESULT_NOT_FOUND;
}

// A string read that moves nothing leaves an empty text behind.
static uint32_t host_string_read_none(char* buffer, uint32_t count)
{
    if (buffer != NULL && count > 0)
        buffer[0] = '\0';
    return 0;
}

uint32_t HostRealBlockRead(void*, uint16_t, uint16_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostRealBlockWrite(uint16_t, uint16_t, const void*, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostRealBlockFill(uint16_t, uint16_t, uint8_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostRealStringRead(char* buffer, uint16_t, uint16_t, uint32_t count)
{
    return host_string_read_none(buffer, count);
}

uint32_t HostRealStringWrite(uint16_t, uint16_t, const char*, uint32_t)
{
    return 0;
}

uint8_t HostRealByteRead(uint16_t, uint16_t)
{
    return 0;
}

uint32_t HostRealByteWrite(uint16_t, uint16_t, uint8_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint16_t HostRealWordRead(uint16_t, uint16_t)
{
    return 0;
}

uint32_t HostRealWordWrite(uint16_t, uint16_t, uint16_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostRealDWordRead(uint16_t, uint16_t)
{
    return 0;
}

uint32_t HostRealDWordWrite(uint16_t, uint16_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostFarBlockRead(void*, uint32_t, uint16_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostFarBlockWrite(uint32_t, uint16_t, const void*, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostFarBlockFill(uint32_t, uint16_t, uint8_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostFarStringRead(char* buffer, uint32_t, uint16_t, uint32_t count)
{
    return host_string_read_none(buffer, count);
}

uint32_t HostFarStringWrite(uint32_t, uint16_t, const char*, uint32_t)
{
    return 0;
}

uint8_t HostFarByteRead(uint32_t, uint16_t)
{
    return 0;
}

uint32_t HostFarByteWrite(uint32_t, uint16_t, uint8_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint16_t HostFarWordRead(uint32_t, uint16_t)
{
    return 0;
}

uint32_t HostFarWordWrite(uint32_t, uint16_t, uint16_t)
{
    return TS_RESULT_NOT_FOUND;
}

uint32_t HostFarDWordRead(uint32_t, uint16_t)
{
    return 0;
}

uint32_t HostFarDWordWrite(uint32_t, uint16_t, uint32_t)
{
    return TS_RESULT_NOT_FOUND;
}

// [SECTION] Configuration reads

const char* fw_host_default_device(void)
{
    return "DDRAW";
}

// Copies text into buffer, cut to size - 1 characters; returns the number stored.
static size_t copy_cut(const std::string& text, char* buffer, size_t size)
{
    if (size == 0)
        return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    TsMemCpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

uint32_t fw_host_registry_read(const char* key, const char* name, char* buffer, size_t size,
                               uint16_t* plength)
{
    FW_UCHECK(key != NULL && name != NULL && buffer != NULL && size >= 1, TS_RESULT_FAIL);
    platform::SettingKind kind = platform::SettingsStore::ValueKind(key, name);
    if (kind == platform::SettingKind::None)
        return TS_RESULT_NOT_FOUND;
    std::string value;
    if (kind != platform::SettingKind::String ||
        !platform::SettingsStore::ReadString(key, name, &value)) {
        TsFailure("Registry entry type is not a string");
        return TS_RESULT_NOT_FOUND;
    }
    size_t n = copy_cut(value, buffer, size);
    if (plength != NULL)
        *plength = (uint16_t)(n + 1);
    return TS_RESULT_OK;
}

static std::string ini_path(const char* file_name)
{
    std::string name = file_name;
    if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos)
        return platform::SettingsStore::Folder() + "/" + name;
    return platform::ResolvePath(name);
}

static std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        b++;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        e--;
    return s.substr(b, e - b);
}

static bool same_ignoring_case(const std::string& a, const char* b)
{
    return TsStrICmp(a.c_str(), b) == 0;
}

// Calls entry(key, value) for every entry of the first section of that name, in file order, until
// it returns true; false when the file cannot be read.
template <typename Entry>
static bool ini_walk(const char* file_name, const char* section, Entry entry)
{
    FILE* f = platform::OpenResolved(ini_path(file_name), "rb");
    if (f == NULL)
        return false;
    std::string line;
    bool in_section = false;
    bool done = false;
    int c;
    do {
        c = fgetc(f);
        if (c != EOF && c != '\n') {
            line += (char)c;
            continue;
        }
        std::string text = trim(line);
        line.clear();
        if (!text.empty() && text[0] == '[') {
            if (in_section)
                break; // only the first section of the name counts
            size_t close = text.find(']');
            std::string name =
                trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            in_section = same_ignoring_case(name, section);
        } else if (in_section && !text.empty() && text[0] != ';') {
            size_t eq = text.find('=');
            if (eq == std::string::npos)
                continue;
            done = entry(trim(text.substr(0, eq)), trim(text.substr(eq + 1)));
        }
    } while (c != EOF && !done);
    fclose(f);
    return true;
}

uint16_t fw_host_ini_read(const char* file_name, const char* section, const char* name,
                          char* buffer, size_t size)
{
    FW_UCHECK(file_name != NULL && section != NULL && name != NULL && buffer != NULL && size >= 1,
              0);
    std::string value;
    ini_walk(file_name, section, [&](const std::string& key, const std::string& v) {
        if (!same_ignoring_case(key, name))
            return false;
        value = v;
        return true;
    });
    return (uint16_t)copy_cut(value, buffer, size);
}

bool fw_host_ini_section_exists(const char* file_name, const char* section)
{
    FW_UCHECK(file_name != NULL && section != NULL, false);
    bool any = false;
    ini_walk(file_name, section, [&](const std::string&, const std::string&) {
        any = true;
        return true;
    });
    return any;
}
