#include "model/MessageSummary.h"

#include "model/JsonFields.h"
#include "model/JsonText.h"

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>

#include <array>
#include <utility>

namespace solvane {
namespace {

// Sizes beyond 2^53 do not survive a JSON number; no real message comes near.
constexpr qint64 largestSize = qint64(1) << 53;

// The cache form's members. `fromJson` walks an object's members once and dispatches on this
// table rather than looking each key up; the names are in the order the JSON parser sorts an
// object's keys (code unit order), so the walk finds each one at the next place it looks.
enum Member : int {
    mAccountID, mCc, mDate, mFolder, mFrom, mHasAttachments, mInReplyTo, mIsAnswered, mIsBulk,
    mIsFlagged, mIsSeen, mKind, mListUnsubscribe, mMessageID, mOneClickUnsubscribe, mReferences,
    mReplyTo, mSignInCode, mSize, mSnippet, mSubject, mTo, mUid, mUidValidity, memberCount
};
constexpr QLatin1StringView memberNames[memberCount] = {
    QLatin1StringView("accountID"), QLatin1StringView("cc"), QLatin1StringView("date"),
    QLatin1StringView("folder"), QLatin1StringView("from"), QLatin1StringView("hasAttachments"),
    QLatin1StringView("inReplyTo"), QLatin1StringView("isAnswered"), QLatin1StringView("isBulk"),
    QLatin1StringView("isFlagged"), QLatin1StringView("isSeen"), QLatin1StringView("kind"),
    QLatin1StringView("listUnsubscribe"), QLatin1StringView("messageID"),
    QLatin1StringView("oneClickUnsubscribe"), QLatin1StringView("references"),
    QLatin1StringView("replyTo"), QLatin1StringView("signInCode"), QLatin1StringView("size"),
    QLatin1StringView("snippet"), QLatin1StringView("subject"), QLatin1StringView("to"),
    QLatin1StringView("uid"), QLatin1StringView("uidValidity"),
};
constexpr quint32 bit(Member m)
{
    return quint32(1) << m;
}
// Optional members may be missing or null; every other one must be there.
constexpr quint32 optionalMembers = bit(mMessageID) | bit(mFrom) | bit(mSnippet)
    | bit(mInReplyTo) | bit(mIsBulk) | bit(mListUnsubscribe) | bit(mOneClickUnsubscribe)
    | bit(mSignInCode);
constexpr quint32 requiredMembers = ((quint32(1) << memberCount) - 1) & ~optionalMembers;

QJsonArray addressArray(const QList<MailAddress> &addresses)
{
    QJsonArray a;
    for (const MailAddress &address : addresses)
        a.append(address.toJson());
    return a;
}

bool readAddresses(QJsonValueConstRef v, QList<MailAddress> &out)
{
    if (!v.isArray())
        return false;
    const QJsonArray array = v.toArray(); // const: iterating must not detach from the document
    QList<MailAddress> list;
    list.reserve(array.size());
    for (const QJsonValueConstRef entry : array) {
        if (!entry.isObject())
            return false;
        auto address = MailAddress::fromJson(entry.toObject());
        if (!address)
            return false;
        list.append(std::move(*address));
    }
    out = std::move(list);
    return true;
}

bool readStrings(QJsonValueConstRef v, QStringList &out)
{
    if (!v.isArray())
        return false;
    const QJsonArray array = v.toArray();
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValueConstRef entry : array) {
        if (!entry.isString())
            return false;
        list.append(entry.toString());
    }
    out = std::move(list);
    return true;
}

// The members held in one JSON scalar; V is a QJsonValue or a JsonText::Scalar. False for
// a value of the wrong type and for the members read elsewhere.
template <typename V>
bool readScalarMember(MessageSummary &s, Member member, const V &v)
{
    using namespace json;
    qint64 n = 0;
    switch (member) {
    case mUidValidity:
    case mUid:
        if (!readInteger(v, 0, 0xFFFFFFFF, n))
            return false;
        (member == mUid ? s.uid : s.uidValidity) = quint32(n);
        return true;
    case mMessageID: return readOptionalString(v, s.messageID);
    case mSubject: return readString(v, s.subject);
    case mDate: return readDate(v, s.date);
    case mIsSeen: return readBool(v, s.isSeen);
    case mIsFlagged: return readBool(v, s.isFlagged);
    case mIsAnswered: return readBool(v, s.isAnswered);
    case mHasAttachments: return readBool(v, s.hasAttachments);
    case mSize: return readInteger(v, -largestSize, largestSize, s.size);
    case mSnippet: return readOptionalString(v, s.snippet);
    case mInReplyTo: return readOptionalString(v, s.inReplyTo);
    case mIsBulk: return readOptionalBool(v, s.isBulk);
    case mListUnsubscribe: return readOptionalString(v, s.listUnsubscribe);
    case mOneClickUnsubscribe: return readOptionalBool(v, s.oneClickUnsubscribe);
    case mSignInCode: return readOptionalString(v, s.signInCode);
    default: return false;
    }
}

bool readMember(MessageSummary &s, Member member, QJsonValueConstRef v)
{
    switch (member) {
    case mFrom:
        if (v.isNull())
            return true;
        if (!v.isObject())
            return false;
        s.from = MailAddress::fromJson(v.toObject());
        return s.from.has_value();
    case mTo: return readAddresses(v, s.to);
    case mCc: return readAddresses(v, s.cc);
    case mReplyTo: return readAddresses(v, s.replyTo);
    case mReferences: return readStrings(v, s.references);
    default: return readScalarMember(s, member, v);
    }
}

// The kinds' raw values as CBOR strings, in `MailboxKind` order.
const std::array<QCborValue, 5> &cborKinds()
{
    static const std::array<QCborValue, 5> kinds = [] {
        std::array<QCborValue, 5> values;
        for (MailboxKind kind : allMailboxKinds())
            values[size_t(kind)] = QCborValue(rawValue(kind));
        return values;
    }();
    return kinds;
}

bool readKind(QCborValueConstRef v, MailboxKind &out)
{
    const auto &kinds = cborKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (v == kinds[i]) {
            out = MailboxKind(i);
            return true;
        }
    }
    return false;
}

// Every summary of an account carries the same account id: keep the last one read, so that
// the rest cost one comparison instead of a copy of the text and a parse.
bool readAccountID(QCborValueConstRef v, QUuid &out)
{
    thread_local QCborValue lastText;
    thread_local QUuid lastID;
    if (v == lastText) { // never equal to a non-string: lastText is text or undefined
        out = lastID;
        return true;
    }
    if (!v.isString())
        return false;
    const QString text = v.toString();
    const auto id = json::uuidFromText(text);
    if (!id)
        return false;
    lastText = QCborValue(text);
    lastID = *id;
    out = *id;
    return true;
}

// A list's summaries all name the same folder: share the text of the last one read instead of
// allocating a copy per summary (which also keeps a large cache smaller in memory).
bool readFolder(QCborValueConstRef v, QString &out)
{
    thread_local QCborValue lastText;
    thread_local QString lastFolder;
    if (v == lastText) { // never equal to a non-string: lastText is text or undefined
        out = lastFolder;
        return true;
    }
    if (!v.isString())
        return false;
    out = v.toString();
    lastText = QCborValue(out);
    lastFolder = out;
    return true;
}

const std::array<QCborValue, memberCount> &cborMemberNames()
{
    static const std::array<QCborValue, memberCount> names = [] {
        std::array<QCborValue, memberCount> values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = QCborValue(memberNames[i]);
        return values;
    }();
    return names;
}

// The position of `name` in the member table, or -1. The search starts at `hint` and leaves it
// just past the match: members come in sorted order, as the table does.
qsizetype memberIndex(const QCborValue &name, qsizetype &hint)
{
    const auto &names = cborMemberNames();
    for (qsizetype tried = 0, i = hint; tried < memberCount; ++tried) {
        if (name == names[size_t(i)]) {
            hint = i + 1 == memberCount ? 0 : i + 1;
            return i;
        }
        if (++i == memberCount)
            i = 0;
    }
    return -1;
}

// --- reading straight from JSON text ---------------------------------------------------------
// The same rules as the readers above, on JsonText. Every false hands the whole text to the
// document reader, so a repeated member or anything else unusual is never decided here.

// As MailAddress::fromJson: "email" a string, "name" a string or null, other members ignored.
bool readAddressText(JsonText &text, MailAddress &out)
{
    bool hasEmail = false;
    bool hasName = false;
    MailAddress address;
    const bool read = text.members([&](QByteArrayView name) {
        if (name == "email") {
            return !std::exchange(hasEmail, true) && text.string(address.email);
        }
        if (name == "name") {
            return !std::exchange(hasName, true) && text.optionalString(address.name);
        }
        return text.skip();
    });
    if (!read || !hasEmail)
        return false;
    out = std::move(address);
    return true;
}

bool readAddressesText(JsonText &text, QList<MailAddress> &out)
{
    QList<MailAddress> list;
    if (!text.elements([&] { return readAddressText(text, list.emplace_back()); }))
        return false;
    list.squeeze(); // held as long as the summary: no room left over from growing
    out = std::move(list);
    return true;
}

bool readStringsText(JsonText &text, QStringList &out)
{
    QStringList list;
    if (!text.elements([&] { return text.string(list.emplace_back()); }))
        return false;
    list.squeeze();
    out = std::move(list);
    return true;
}

// As readAccountID: the id text repeats in every summary, so the last one is kept.
bool readAccountIDText(JsonText &text, QUuid &out)
{
    thread_local QByteArray lastText;
    thread_local QUuid lastID;
    QByteArrayView content;
    bool plain = false;
    if (!text.stringView(content, plain))
        return false;
    if (plain && !lastText.isEmpty() && content == lastText) {
        out = lastID;
        return true;
    }
    const auto id = json::uuidFromText(JsonText::decode(content, plain));
    if (!id)
        return false;
    if (plain) {
        lastText = content.toByteArray();
        lastID = *id;
    }
    out = *id;
    return true;
}

// As readFolder: one shared text for a list's folder name.
bool readFolderText(JsonText &text, QString &out)
{
    thread_local std::optional<QByteArray> lastText;
    thread_local QString lastFolder;
    QByteArrayView content;
    bool plain = false;
    if (!text.stringView(content, plain))
        return false;
    if (plain && lastText && content == *lastText) {
        out = lastFolder;
        return true;
    }
    out = JsonText::decode(content, plain);
    if (plain) {
        lastText = content.toByteArray();
        lastFolder = out;
    }
    return true;
}

bool readKindText(JsonText &text, MailboxKind &out)
{
    QString raw;
    if (!text.string(raw))
        return false;
    const auto kind = mailboxKindFromRaw(raw);
    if (kind)
        out = *kind;
    return kind.has_value();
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
    MessageSummary s;
    if (!fromJson(value, s))
        return std::nullopt;
    return s;
}

bool MessageSummary::fromJson(const QJsonValue &value, MessageSummary &s)
{
    if (!value.isObject())
        return false;
    const QJsonObject o = value.toObject();
    // Member names are compared through the CBOR view of the same object, which shares the
    // JSON object's storage: the JSON iterator hands out each key as a new QString (an
    // allocation per member), the CBOR comparison reads it in place. Both walk the same
    // members in the same order.
    const QCborMap cbor = QCborMap::fromJsonObject(o);
    if (cbor.size() != o.size())
        return false;
    // Object members are unique (the parser keeps the last of repeated keys), so one walk sees
    // each key at most once; unknown keys are ignored.
    quint32 seen = 0;
    qsizetype hint = 0;
    auto c = cbor.constBegin();
    for (auto it = o.constBegin(), end = o.constEnd(); it != end; ++it, ++c) {
        const qsizetype index = memberIndex(c.key(), hint);
        if (index < 0)
            continue;
        const Member member = Member(index);
        bool read = false;
        switch (member) {
        case mAccountID: read = readAccountID(c.value(), s.accountID); break;
        case mFolder: read = readFolder(c.value(), s.folder); break;
        case mKind: read = readKind(c.value(), s.kind); break;
        default: read = readMember(s, member, it.value()); break;
        }
        if (!read)
            return false;
        seen |= bit(member);
    }
    return (seen & requiredMembers) == requiredMembers;
}

bool MessageSummary::fromJsonText(JsonText &text, MessageSummary &s)
{
    quint32 seen = 0;
    const bool read = text.namedMembers(memberNames, seen, [&](qsizetype index) {
        const Member member = Member(index);
        switch (member) {
        case mAccountID: return readAccountIDText(text, s.accountID);
        case mFolder: return readFolderText(text, s.folder);
        case mKind: return readKindText(text, s.kind);
        case mFrom:
            return text.nullOr(s.from, [&](MailAddress &from) { return readAddressText(text, from); });
        case mTo: return readAddressesText(text, s.to);
        case mCc: return readAddressesText(text, s.cc);
        case mReplyTo: return readAddressesText(text, s.replyTo);
        case mReferences: return readStringsText(text, s.references);
        default: {
            JsonText::Scalar value;
            return text.scalar(value) && readScalarMember(s, member, value);
        }
        }
    });
    return read && (seen & requiredMembers) == requiredMembers;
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
