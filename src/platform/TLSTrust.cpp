#include "platform/TLSTrust.h"

#include <QSslCertificate>
#include <QSslSocket>

#include <dlfcn.h>

namespace solvane {

QSslConfiguration tlsConfiguration()
{
    static const QSslConfiguration configuration = [] {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        const QString extra = qEnvironmentVariable("SOLVANE_EXTRA_CA_CERTS");
        if (!extra.isEmpty())
            c.addCaCertificates(QSslCertificate::fromPath(extra, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString));
        c.setPeerVerifyMode(QSslSocket::VerifyPeer);
        return c;
    }();
    return configuration;
}

namespace {

// The address sanitizer's runtime refuses deep binding.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOLVANE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SOLVANE_ADDRESS_SANITIZER)
constexpr bool deepBinding = false;
#else
constexpr bool deepBinding = true;
#endif

// Qt's TLS backend opens libcrypto and libssl by name at its first use. Opened that way, each
// of their symbol references is looked up through every library this program links (about a
// hundred): some 5 ms of the first sync's wait, with the loader's lock held all along, which
// the keyring's threads wait for as well. Bound to their own dependencies first they load in
// about 1.5 ms, and the backend's own opening then finds them loaded. They stay loaded for the
// life of the process, as the backend keeps them; where they are missing or named otherwise,
// the backend loads what it finds as before.
void preloadOpenSSL()
{
    if (!deepBinding)
        return;
    for (const char *name : {"libcrypto.so.3", "libssl.so.3"})
        ::dlopen(name, RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND);
}

} // namespace

void warmUpTLS()
{
    preloadOpenSSL();
    QSslSocket::supportsSsl();
    tlsConfiguration().caCertificates();
}

} // namespace solvane
