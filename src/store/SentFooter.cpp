#include "store/SentFooter.h"

namespace solvane {

QString SentFooter::line()
{
    return QStringLiteral("Sent with Solvane, free mail for every inbox: https://solvane.app");
}

QString SentFooter::append(const QString &body, bool enabled)
{
    if (!enabled)
        return body;
    const bool hasTextSignature = body.startsWith(QLatin1String("-- \n"))
        || body.contains(QLatin1String("\n-- \n"));
    // "--" without the space on purpose: it is not the "-- " signature delimiter, and the
    // writer places a hand-signature image above exactly this separator.
    const QLatin1String separator = hasTextSignature ? QLatin1String("\n\n") : QLatin1String("\n\n--\n");
    return body + separator + line();
}

} // namespace solvane
