#pragma once

#include <QSslConfiguration>

namespace solvane {

// The TLS configuration every connection uses: the system's CA set, plus the PEM certificates
// of the file named by SOLVANE_EXTRA_CA_CERTS (read once, on first use; Qt ignores
// SSL_CERT_FILE). Peer verification is always on.
QSslConfiguration tlsConfiguration();

// Loads the TLS library and the CA set now, so the first connection does not pay for them.
void warmUpTLS();

} // namespace solvane
