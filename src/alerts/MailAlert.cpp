/*
 * Writes an alert as a JSON object and reads one back, all or nothing. The two functions spell the
 * keys separately, so a renamed or added key has to change in both.
 */
#include "alerts/MailAlert.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace solvane {

QByteArray MailAlert::toJson() const
{
    QJsonObject object{
        {QStringLiteral("version"), version},
        {QStringLiteral("id"), id},
        {QStringLiteral("sender"), sender},
        {QStringLiteral("senderEmail"), senderEmail},
        {QStringLiteral("initials"), initials},
        {QStringLiteral("inbox"), inbox},
        {QStringLiteral("provider"), provider},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("snippet"), snippet},
        {QStringLiteral("codeCopied"), codeCopied},
        {QStringLiteral("more"), more},
        {QStringLiteral("canArchive"), canArchive},
    };
    if (code)
        object.insert(QStringLiteral("code"), *code);
    // A "/" can only stand inside a string in JSON text, so escaping every one is exact.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).replace("/", "\\/");
}

std::optional<MailAlert> MailAlert::fromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Malformed text parses to a null document, so this check turns it away along with arrays.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    // The three readers return false for a missing key as well as for a wrong type, because a
    // missing key reads as an undefined value. `out` is then left untouched.
    const auto text = [&](const char *key, QString &out) {
        const QJsonValue value = o.value(QLatin1String(key));
        if (!value.isString())
            return false;
        out = value.toString();
        return true;
    };
    const auto flag = [&](const char *key, bool &out) {
        const QJsonValue value = o.value(QLatin1String(key));
        if (!value.isBool())
            return false;
        out = value.toBool();
        return true;
    };
    const auto integer = [&](const char *key, int &out) {
        const QJsonValue value = o.value(QLatin1String(key));
        // toInt() gives 0 for a fraction or a number outside int, so comparing it with the double
        // exposes both: 2.5 becomes 0 and is refused, while 2.0 passes as 2.
        if (!value.isDouble() || value.toDouble() != double(value.toInt()))
            return false;
        out = value.toInt();
        return true;
    };
    MailAlert alert;
    if (!integer("version", alert.version) || !text("id", alert.id) || !text("sender", alert.sender)
        || !text("senderEmail", alert.senderEmail) || !text("initials", alert.initials)
        || !text("inbox", alert.inbox) || !text("provider", alert.provider)
        || !text("subject", alert.subject) || !text("snippet", alert.snippet)
        || !flag("codeCopied", alert.codeCopied) || !integer("more", alert.more)
        || !flag("canArchive", alert.canArchive))
        return std::nullopt;
    // The code is the one optional key, but once present it has to be a string: null or a number
    // rejects the whole alert.
    if (o.contains(QLatin1String("code"))) {
        QString code;
        if (!text("code", code))
            return std::nullopt;
        alert.code = code;
    }
    return alert;
}

} // namespace solvane
