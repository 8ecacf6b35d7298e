#pragma once

#include <QString>

namespace solvane {

// The user's full name from the account database: the GECOS field of the running user up to
// its first ","; empty when the database has none.
QString userFullName();
// The name part of a GECOS field ("Jane Doe,Room 4,,," gives "Jane Doe").
QString gecosFullName(const char *gecos);

} // namespace solvane
