/*
 * Looks up the running user's account record and cuts the display name out of its GECOS field.
 */
#include "screens/setup/UserFullName.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace solvane {

QString gecosFullName(const char *gecos)
{
    if (!gecos)
        return {};
    const QString field = QString::fromLocal8Bit(gecos);
    // Without a comma indexOf gives -1, and left(-1) keeps the whole field.
    return field.left(field.indexOf(QLatin1Char(',')));
}

QString userFullName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    // The strings of entry point into this buffer, so it must live until the name is copied out.
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd *found = nullptr;
    // The re-entrant call: getpwuid's static record may be overwritten by any other thread.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found ? gecosFullName(found->pw_gecos) : QString();
}

} // namespace solvane
