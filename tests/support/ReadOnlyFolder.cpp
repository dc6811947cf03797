/*
 * Takes a folder's write bits away and, when running as root, drops CAP_DAC_OVERRIDE from the
 * thread's effective set, since root passes permission checks through it. The destructor puts the
 * capability back, then the saved mode; Refuses tests the result by trying to create a file.
 */
#include "support/ReadOnlyFolder.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// The override of file permissions among the calling thread's effective capabilities; false
// when it cannot be changed.
bool SetPermissionOverride(bool on)
{
    // Version 3 fills two data words; capabilities 0 to 31, CAP_DAC_OVERRIDE among them, sit in
    // data[0].
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    const __u32 bit = 1u << CAP_DAC_OVERRIDE;
    // Raising only what the permitted set holds keeps capset from refusing a capability the thread
    // may not have.
    if (on)
        data[0].effective |= bit & data[0].permitted;
    else
        data[0].effective &= ~bit;
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::filesystem::path& folder) : m_folder(folder)
{
    m_perms = std::filesystem::status(folder).permissions();
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                    std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    if (geteuid() == 0)
        m_overrideSetAside = SetPermissionOverride(false);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_overrideSetAside)
        SetPermissionOverride(true);
    // The error_code form keeps a destructor from throwing.
    std::error_code error;
    std::filesystem::permissions(m_folder, m_perms, error);
}

bool ReadOnlyFolder::Refuses() const
{
    const std::string probe = (m_folder / "probe").string();
    // A file that opens means writes still go through; it is removed so the folder is left as
    // found.
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr)
        return true;
    std::fclose(file);
    std::remove(probe.c_str());
    return false;
}
