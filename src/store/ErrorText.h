#pragma once

#include <QString>

#include <exception>

namespace solvane {

// The user-facing text of a failure that came back from a session or the keychain: a mail
// error's fixed text, a platform error's own text, or what any other exception says.
QString errorText(const std::exception_ptr &error);

} // namespace solvane
