#include "platform/TLSTrust.h"

#include <QSslCertificate>
#include <QSslSocket>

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

void warmUpTLS()
{
    QSslSocket::supportsSsl();
    tlsConfiguration().caCertificates();
}

} // namespace solvane
