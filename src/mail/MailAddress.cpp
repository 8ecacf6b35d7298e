/*
 * Reads address text into MailAddress values and turns those into display text, JSON and hash
 * values. parseAddressList walks the text once, lets ListSplitter decide where a separator counts,
 * and gives each piece to parseAddress. That function strips a group label, then tries the
 * angle-bracket form, the comment form and the bare form in that order. A piece that gives no
 * address is skipped, so one bad entry doesn't cost its neighbours.
 */
#include "mail/MailAddress.h"

#include "mail/MIMEDecoding.h"
#include "mail/MIMEHeaders.h"

#include <QCborMap>
#include <QCborValue>
#include <QHashFunctions>
#include <QJsonValue>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace solvane {

namespace {

// Cuts at the first grapheme boundary, so a surrogate pair or a letter with its combining mark
// stays whole. For empty text the finder gives -1 and the text comes back as it is.
QString firstGrapheme(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.first(end) : text;
}

} // namespace

QString MailAddress::shortName() const
{
    if (name && !name->isEmpty()) {
        const QStringList words = name->split(u' ', Qt::SkipEmptyParts);
        return words.isEmpty() ? *name : words.front();
    }
    const QStringList pieces = email.split(u'@', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? email : pieces.front();
}

QString MailAddress::formatted() const
{
    if (!name || name->isEmpty())
        return email;
    QString namePart = *name;
    static const QRegularExpression special(QStringLiteral("[,;<>\"]"), QRegularExpression::UseUnicodePropertiesOption);
    // Without quotes, the comma in "Doe, Ann" would split the entry in parseAddressList. Inner
    // quotes get a backslash, which parseAddress takes off again.
    if (namePart.contains(special))
        namePart = u'"' + QString(namePart).replace(QStringLiteral("\""), QStringLiteral("\\\"")) + u'"';
    return namePart + QStringLiteral(" <") + email + u'>';
}

QString MailAddress::initials() const
{
    const QString &source = name && !name->isEmpty() ? *name : email;
    static const QRegularExpression separators(QStringLiteral("[ .@_\\-]"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList pieces = source.split(separators, Qt::SkipEmptyParts);
    QString letters;
    for (qsizetype i = 0; i < pieces.size() && i < 2; ++i)
        letters += firstGrapheme(pieces[i]);
    return letters.toUpper();
}

QJsonObject MailAddress::toJson() const
{
    QJsonObject object;
    if (name)
        object.insert(QStringLiteral("name"), *name);
    object.insert(QStringLiteral("email"), email);
    return object;
}

std::optional<MailAddress> MailAddress::fromJson(const QJsonObject &object)
{
    // One walk over the members (keys are unique) instead of two lookups, with the keys compared
    // through the CBOR view of the same storage: the JSON iterator would copy each key into a
    // new QString. Summaries carry several addresses each, and a cache holds thousands.
    static const QCborValue emailKey(QLatin1StringView("email"));
    static const QCborValue nameKey(QLatin1StringView("name"));
    const QCborMap keys = QCborMap::fromJsonObject(object);
    // The loop below moves both iterators in step and tests only the JSON one for the end, so the
    // two maps must have equal sizes.
    if (keys.size() != object.size())
        return std::nullopt;
    MailAddress address;
    bool hasEmail = false;
    auto k = keys.constBegin();
    for (auto it = object.constBegin(), end = object.constEnd(); it != end; ++it, ++k) {
        const QCborValue key = k.key();
        const QJsonValueConstRef value = it.value();
        if (key == emailKey) {
            if (!value.isString())
                return std::nullopt;
            address.email = value.toString();
            hasEmail = true;
        } else if (key == nameKey) {
            // A null name counts as no name; a number or other non-string value rejects the whole
            // object.
            if (value.isString())
                address.name = value.toString();
            else if (!value.isNull())
                return std::nullopt;
        }
    }
    if (!hasEmail)
        return std::nullopt;
    return address;
}

size_t qHash(const MailAddress &address, size_t seed)
{
    // Hashes the same two fields that equality compares. The has_value flag sets a missing name
    // apart from an empty one, since those compare unequal.
    return qHashMulti(seed, address.name.has_value(), address.name.value_or(QString()), address.email);
}

namespace {

// Where an address list splits: separators count only outside quotes, angle brackets and
// comments. Fed one user-perceived character at a time.
struct ListSplitter {
    bool quoted = false;
    bool afterBackslash = false;
    int angle = 0, paren = 0;

    // Updates the state for one character, then tells whether it ends an entry, so characters must
    // be fed once each and in order. Depths stop at zero: a stray ">" would otherwise leave -1,
    // and no later comma would count until a "<" made up for it.
    bool separates(QStringView c)
    {
        // A character carrying a combining mark is none of these.
        const char16_t ch = c.size() == 1 ? c.front().unicode() : 0;
        if (ch == u'"' && !afterBackslash)
            quoted = !quoted;
        else if (!quoted && ch == u'<')
            ++angle;
        else if (!quoted && ch == u'>')
            angle = qMax(0, angle - 1);
        else if (!quoted && ch == u'(')
            ++paren;
        else if (!quoted && ch == u')')
            paren = qMax(0, paren - 1);
        afterBackslash = ch == u'\\';
        return (ch == u',' || ch == u';') && !quoted && angle == 0 && paren == 0;
    }
};

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QList<MailAddress> parseAddressList(const QString &text)
{
    // Characters are user-perceived ones: a quote carrying a combining mark is not a quote. In
    // ASCII text (nearly every header) each code unit is one, a CR LF pair aside, which is no
    // separator either way.
    QStringList pieces;
    ListSplitter splitter;
    qsizetype pieceStart = 0;
    // The separator belongs to neither piece: in "a@x, b@y" the comma at index 3 closes "a@x" and
    // the next piece starts at 4.
    auto feed = [&](qsizetype start, qsizetype end) {
        if (splitter.separates(QStringView(text).sliced(start, end - start))) {
            pieces.append(text.sliced(pieceStart, start - pieceStart));
            pieceStart = end;
        }
    };
    if (isAscii(text)) {
        for (qsizetype i = 0; i < text.size(); ++i)
            feed(i, i + 1);
    } else {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = finder.toNextBoundary();
            // If the finder reports no further boundary, the rest is fed as one character, so the
            // loop still moves on and ends.
            if (end <= start)
                end = text.size();
            feed(start, end);
            start = end;
        }
    }
    // The last entry has no separator after it. Empty text leaves one empty piece here, which
    // parseAddress turns down.
    pieces.append(text.sliced(pieceStart));

    QList<MailAddress> addresses;
    for (const QString &p : std::as_const(pieces))
        if (std::optional<MailAddress> address = parseAddress(p))
            addresses.append(*address);
    return addresses;
}

std::optional<MailAddress> parseAddress(const QString &input)
{
    QString text = input.trimmed();

    // A group name ("Team: a@x, b@y;") is dropped; a colon inside the brackets is not one.
    const qsizetype colon = text.indexOf(u':');
    const qsizetype firstAngle = text.indexOf(u'<');
    if (colon >= 0 && (firstAngle < 0 || colon < firstAngle)) {
        const QStringView before = QStringView(text).first(colon);
        // "Team: a@x" becomes "a@x". An "@" or a quote before the colon means that the colon may
        // belong to an address or to a quoted name such as "Re: Ann", so the text stays whole.
        if (!before.contains(u'@') && !before.contains(u'"'))
            text = trimmedHorizontal(QStringView(text).sliced(colon + 1)).toString();
    }
    if (text.isEmpty())
        return std::nullopt;

    // The last "<" is taken, so a bracket inside a quoted name, as in "a<b" <c@d>, does not start
    // the address.
    const qsizetype open = text.lastIndexOf(u'<');
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open + 1);
    if (open >= 0 && close >= 0) {
        const QString email = trimmedHorizontal(QStringView(text).sliced(open + 1, close - open - 1)).toString();
        QString rawName = trimmedHorizontal(QStringView(text).first(open)).toString();
        // The length test keeps a lone quote from counting as both ends, which would ask for a
        // slice of length -1.
        if (rawName.size() >= 2 && rawName.startsWith(u'"') && rawName.endsWith(u'"'))
            rawName = rawName.sliced(1, rawName.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        const QString name = trimmedHorizontal(decodeEncodedWords(rawName)).toString();
        if (email.isEmpty())
            return std::nullopt;
        return MailAddress{name.isEmpty() ? std::nullopt : std::optional<QString>(name), email};
    }

    const qsizetype commentOpen = text.indexOf(u'(');
    const qsizetype commentClose = text.lastIndexOf(u')');
    // Reads "a@x (Ann Lee)" as address and name. Going from the first "(" to the last ")" keeps
    // nested parentheses in the name.
    if (commentOpen >= 0 && commentClose > commentOpen) {
        const QString email = trimmedHorizontal(QStringView(text).first(commentOpen)).toString();
        const QString name = decodeEncodedWords(text.sliced(commentOpen + 1, commentClose - commentOpen - 1));
        if (!email.contains(u'@'))
            return std::nullopt;
        return MailAddress{name.isEmpty() ? std::nullopt : std::optional<QString>(name), email};
    }

    if (text.contains(u'@'))
        return MailAddress{std::nullopt, text};
    return std::nullopt;
}

} // namespace solvane
