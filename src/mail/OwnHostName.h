#pragma once

namespace solvane {

// The name the program gives itself on the wire: the SMTP EHLO argument and the host of a
// Message-ID whose sender address has no domain. Fixed, so the machine's name never leaks.
inline constexpr char ownHostName[] = "solvane.local";

} // namespace solvane
