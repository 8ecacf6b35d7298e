#include "model/MessageSummary.h"

#include "model/JsonFields.h"

#include <QJsonArray>

namespace solvane {
namespace {

using json::readBool;
using json::readInteger;
using json::readOptionalBool;
using json::readOptionalString;
using json::readString;

// Sizes beyond 2^53 do not survive a JSON number; no real message comes near.
constexpr qint64 largestSize = qint64(1) << 53;

QJsonArray addressArray(const QList<MailAddress> &addresses)
{
    QJsonArray a;
    for (const MailAddress &address : addresses)
        a.append(address.toJson());
    return a;
}

bool readAddresses(const QJsonObject &o, QLatin1StringView key, QList<MailAddress> &out)
{
    QJsonArray array;
    if (!json::readArray(o, key, array))
        return false;
    QList<MailAddress> list;
    list.reserve(array.size());
    for (const QJsonValue &v : array) {
        if (!v.isObject())
            return false;
        auto address = MailAddress::fromJson(v.toObject());
        if (!address)
            return false;
        list.append(std::move(*address));
    }
    out = std::move(list);
    return true;
}

bool readStrings(const QJsonObject &o, QLatin1StringView key, QStringList &out)
{
    QJsonArray array;
    if (!json::readArray(o, key, array))
        return false;
    QStringList list;
    for (const QJsonValue &v : array) {
        if (!v.isString())
            return false;
        list.append(v.toString());
    }
    out = std::move(list);
    return true;
}

bool isLineBreakOrSpace(QChar c)
{
    switch (c.unicode()) {
    case '\t': case '\n': case 0x0B: case 0x0C: case '\r': case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return c.category() == QChar::Separator_Space;
    }
}

} // namespace

QString MessageSummary::key(const QUuid &accountID, const QString &folder, quint32 uidValidity,
                            quint32 uid)
{
    return json::uuidText(accountID) + QLatin1Char('|') + folder + QLatin1Char('|')
        + QString::number(uidValidity) + QLatin1Char('|') + QString::number(uid);
}

QString MessageSummary::id() const
{
    return key(accountID, folder, uidValidity, uid);
}

QString MessageSummary::displaySubject() const
{
    qsizetype begin = 0;
    qsizetype end = subject.size();
    while (begin < end && isLineBreakOrSpace(subject[begin]))
        ++begin;
    while (end > begin && isLineBreakOrSpace(subject[end - 1]))
        --end;
    if (begin == end)
        return QStringLiteral("(no subject)");
    return subject.mid(begin, end - begin);
}

std::optional<MailAddress> MessageSummary::correspondent() const
{
    if (kind == MailboxKind::sent && !to.isEmpty())
        return to.first();
    return from;
}

QDateTime MessageSummary::distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

QJsonObject MessageSummary::toJson() const
{
    QJsonObject o{
        {QLatin1String("accountID"), json::uuidText(accountID)},
        {QLatin1String("folder"), folder},
        {QLatin1String("kind"), rawValue(kind)},
        {QLatin1String("uidValidity"), qint64(uidValidity)},
        {QLatin1String("uid"), qint64(uid)},
        {QLatin1String("to"), addressArray(to)},
        {QLatin1String("cc"), addressArray(cc)},
        {QLatin1String("replyTo"), addressArray(replyTo)},
        {QLatin1String("subject"), subject},
        {QLatin1String("date"), json::dateValue(date)},
        {QLatin1String("isSeen"), isSeen},
        {QLatin1String("isFlagged"), isFlagged},
        {QLatin1String("isAnswered"), isAnswered},
        {QLatin1String("hasAttachments"), hasAttachments},
        {QLatin1String("size"), size},
        {QLatin1String("references"), QJsonArray::fromStringList(references)},
    };
    json::putOptional(o, QLatin1String("messageID"), messageID);
    if (from)
        o.insert(QLatin1String("from"), from->toJson());
    json::putOptional(o, QLatin1String("snippet"), snippet);
    json::putOptional(o, QLatin1String("inReplyTo"), inReplyTo);
    json::putOptional(o, QLatin1String("isBulk"), isBulk);
    json::putOptional(o, QLatin1String("listUnsubscribe"), listUnsubscribe);
    json::putOptional(o, QLatin1String("oneClickUnsubscribe"), oneClickUnsubscribe);
    json::putOptional(o, QLatin1String("signInCode"), signInCode);
    return o;
}

std::optional<MessageSummary> MessageSummary::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    MessageSummary s;
    QString kind;
    qint64 uidValidity = 0;
    qint64 uid = 0;
    if (!json::readUuid(o, QLatin1String("accountID"), s.accountID)
        || !readString(o, QLatin1String("folder"), s.folder)
        || !readString(o, QLatin1String("kind"), kind)
        || !readInteger(o, QLatin1String("uidValidity"), 0, 0xFFFFFFFF, uidValidity)
        || !readInteger(o, QLatin1String("uid"), 0, 0xFFFFFFFF, uid)
        || !readOptionalString(o, QLatin1String("messageID"), s.messageID)
        || !readAddresses(o, QLatin1String("to"), s.to)
        || !readAddresses(o, QLatin1String("cc"), s.cc)
        || !readAddresses(o, QLatin1String("replyTo"), s.replyTo)
        || !readString(o, QLatin1String("subject"), s.subject)
        || !json::readDate(o, QLatin1String("date"), s.date)
        || !readBool(o, QLatin1String("isSeen"), s.isSeen)
        || !readBool(o, QLatin1String("isFlagged"), s.isFlagged)
        || !readBool(o, QLatin1String("isAnswered"), s.isAnswered)
        || !readBool(o, QLatin1String("hasAttachments"), s.hasAttachments)
        || !readInteger(o, QLatin1String("size"), -largestSize, largestSize, s.size)
        || !readOptionalString(o, QLatin1String("snippet"), s.snippet)
        || !readOptionalString(o, QLatin1String("inReplyTo"), s.inReplyTo)
        || !readStrings(o, QLatin1String("references"), s.references)
        || !readOptionalBool(o, QLatin1String("isBulk"), s.isBulk)
        || !readOptionalString(o, QLatin1String("listUnsubscribe"), s.listUnsubscribe)
        || !readOptionalBool(o, QLatin1String("oneClickUnsubscribe"), s.oneClickUnsubscribe)
        || !readOptionalString(o, QLatin1String("signInCode"), s.signInCode))
        return std::nullopt;
    const auto parsedKind = mailboxKindFromRaw(kind);
    if (!parsedKind)
        return std::nullopt;
    s.kind = *parsedKind;
    s.uidValidity = quint32(uidValidity);
    s.uid = quint32(uid);
    const QJsonValue from = o.value(QLatin1String("from"));
    if (!from.isUndefined() && !from.isNull()) {
        if (!from.isObject())
            return std::nullopt;
        s.from = MailAddress::fromJson(from.toObject());
        if (!s.from)
            return std::nullopt;
    }
    return s;
}

size_t qHash(const MessageSummary &s, size_t seed) noexcept
{
    // Equal summaries hash alike; the key and the fields that change on a kept message
    // (flags, snippet, code) spread the rest.
    return qHashMulti(seed, s.id(), s.subject, s.date.toMSecsSinceEpoch(), s.isSeen, s.isFlagged,
                      s.isAnswered, s.hasAttachments, s.size, s.snippet.value_or(QString()),
                      s.signInCode.value_or(QString()));
}

} // namespace solvane
