#pragma once

#include <QSslConfiguration>

namespace solvane {

// The TLS configuration every connection uses: the system's CA set, plus the PEM certificates
// of the file named by SOLVANE_EXTRA_CA_CERTS (read once, on first use; Qt ignores
// SSL_CERT_FILE). Peer verification is always on.
QSslConfiguration tlsConfiguration();

} // namespace solvane
