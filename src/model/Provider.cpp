/*
 * Builds the table of mail-service presets on first use and answers lookups on it. An address
 * typed by a user is reduced to a lower-case domain, detect() finds the row that lists this
 * domain, and servers() called on that row gives the IMAP and SMTP endpoints, with other hosts for
 * regional domains. Two orders matter: the identifier texts follow the enum, because identifiers
 * are cast to and from array indexes, and the "other" row stays last, because preset() falls back
 * to the last row.
 */
#include "model/Provider.h"

namespace solvane {
namespace {

constexpr auto tls = ConnectionSecurity::tls;
constexpr auto startTLS = ConnectionSecurity::startTLS;

// The index is the numeric value of the ID, so a new enumerator needs its text at the same
// position. Changing a text makes providerIDFromRaw() refuse strings made with the old one.
const char *const rawIDs[] = {"gmail", "icloud",  "outlook", "yahoo", "zoho", "fastmail",
                              "gmx",   "onet",    "wp",      "interia", "o2", "other"};

// Shared by the Zoho hint and its regional table, so the text shown and the host used cannot drift
// apart.
const QString zohoEuImap = QStringLiteral("imap.zoho.eu");

// Fills the fields that rows have in common. IMAP is fixed at port 993 with TLS, so only SMTP
// takes a port and a security mode; comingSoon, triesLocalPart and regionalServers keep their
// defaults unless makeTable() sets them afterwards.
Provider row(Provider::ID id, const char *name, Provider::Mark mark, QStringList domains,
             const char *imapHost, const char *smtpHost, qint64 smtpPort,
             ConnectionSecurity smtpSecurity, bool savesSentMail, const char *appPasswordURL,
             QString hint)
{
    Provider p;
    p.id = id;
    p.name = QString::fromUtf8(name);
    p.mark = std::move(mark);
    p.domains = std::move(domains);
    p.imap = {QString::fromLatin1(imapHost), 993, tls};
    p.smtp = {QString::fromLatin1(smtpHost), smtpPort, smtpSecurity};
    p.savesSentMail = savesSentMail;
    // A null pointer must leave the optional empty; converting it anyway would store an empty QUrl
    // that still counts as a value.
    if (appPasswordURL)
        p.appPasswordURL = QUrl(QString::fromLatin1(appPasswordURL));
    p.hint = std::move(hint);
    return p;
}

Provider::Mark glyph(const char *t) { return {Provider::Mark::Kind::glyph, QString::fromUtf8(t)}; }
Provider::Mark monogram(const char *t) { return {Provider::Mark::Kind::monogram, QString::fromUtf8(t)}; }
Provider::Mark symbol(const char *t) { return {Provider::Mark::Kind::symbol, QString::fromUtf8(t)}; }

// The services' published IMAP/SMTP settings.
QList<Provider> makeTable()
{
    using ID = Provider::ID;
    // Lines using t.last() change the row appended just before them, so they must stay directly
    // below it.
    QList<Provider> t;
    t << row(ID::gmail, "Gmail", glyph("mark-gmail"), {"gmail.com", "googlemail.com"},
             "imap.gmail.com", "smtp.gmail.com", 465, tls, true,
             "https://myaccount.google.com/apppasswords",
             QStringLiteral("Turn on 2-Step Verification, then make an app password for Solvane. "
                            "Works for Google Workspace too."));
    t << row(ID::icloud, "iCloud", glyph("mark-icloud"), {"icloud.com", "me.com", "mac.com"},
             "imap.mail.me.com", "smtp.mail.me.com", 587, startTLS, false,
             "https://account.apple.com",
             QStringLiteral("Make an app-specific password under Sign-In and Security."));
    t.last().triesLocalPart = true;
    t << row(ID::outlook, "Outlook", monogram("O"),
             {"outlook.com", "hotmail.com", "live.com", "msn.com"}, "outlook.office365.com",
             "smtp-mail.outlook.com", 587, startTLS, true, nullptr,
             QStringLiteral("Outlook needs Microsoft sign-in. Coming soon."));
    t.last().comingSoon = true;
    t << row(ID::yahoo, "Yahoo", monogram("Y!"), {"yahoo.com", "ymail.com"},
             "imap.mail.yahoo.com", "smtp.mail.yahoo.com", 465, tls, false,
             "https://login.yahoo.com/account/security",
             QStringLiteral("Generate an app password in Yahoo's account security."));
    t << row(ID::zoho, "Zoho", monogram("zoho"), {"zoho.com", "zohomail.com", "zoho.eu", "zohomail.eu"},
             "imap.zoho.com", "smtp.zoho.com", 465, tls, false,
             "https://accounts.zoho.com/home#security/app_password",
             QStringLiteral("Turn on IMAP access in Zoho Mail's settings. With two-factor sign-in, "
                            "use an app password. Accounts in Zoho's EU data centre use ")
                 + zohoEuImap + QStringLiteral(" (Server settings)."));
    // Keys are matched against addressDomain(), so they must be lower case, and they must also
    // appear in the row's domains or detect() would not lead here. A zoho.eu mailbox gets
    // imap.zoho.eu on 993 and smtp.zoho.eu on 465; zoho.com keeps the row's hosts.
    t.last().regionalServers = {{"zoho.eu", {zohoEuImap, "smtp.zoho.eu"}},
                                {"zohomail.eu", {zohoEuImap, "smtp.zoho.eu"}}};
    t << row(ID::fastmail, "Fastmail", monogram("F"), {"fastmail.com", "fastmail.fm"},
             "imap.fastmail.com", "smtp.fastmail.com", 465, tls, false,
             "https://app.fastmail.com/settings/security/apppasswords",
             QStringLiteral("Make an app password with IMAP and SMTP access."));
    t << row(ID::gmx, "GMX", glyph("mark-gmx"),
             {"gmx.de", "gmx.net", "gmx.at", "gmx.ch", "gmx.com", "gmx.us"}, "imap.gmx.net",
             "mail.gmx.net", 587, startTLS, false, nullptr,
             QStringLiteral("Allow POP3/IMAP access in GMX's settings first."));
    t.last().regionalServers = {{"gmx.com", {"imap.gmx.com", "mail.gmx.com"}},
                                {"gmx.us", {"imap.gmx.com", "mail.gmx.com"}}};
    t << row(ID::onet, "Onet", monogram("onet"),
             {"onet.pl", "op.pl", "onet.eu", "vp.pl", "poczta.onet.pl"}, "imap.poczta.onet.pl",
             "smtp.poczta.onet.pl", 465, tls, false, nullptr,
             QStringLiteral("Allow mail apps (IMAP) in Onet Poczta's settings first."));
    t << row(ID::wp, "WP", monogram("WP"), {"wp.pl"}, "imap.wp.pl", "smtp.wp.pl", 465, tls, false,
             nullptr, QStringLiteral("Allow mail apps (IMAP) in WP Poczta's settings first."));
    t << row(ID::interia, "Interia", monogram("int"), {"interia.pl", "interia.eu", "poczta.fm"},
             "poczta.interia.pl", "poczta.interia.pl", 465, tls, false, nullptr,
             QStringLiteral("Allow mail apps (IMAP) in Interia's settings first."));
    t << row(ID::o2, "o2", monogram("o2"), {"o2.pl", "tlen.pl", "go2.pl"}, "poczta.o2.pl",
             "poczta.o2.pl", 465, tls, false, nullptr,
             QStringLiteral("Allow mail apps (IMAP) in o2 Poczta's settings first."));
    // With no domains this row cannot come out of detect(); it is reached by identifier or as the
    // fallback of preset().
    t << row(ID::other, "Other", symbol("at"), {}, "", "", 465, tls, false, nullptr,
             QStringLiteral("Any mailbox with IMAP and SMTP."));
    return t;
}

} // namespace

QString rawValue(Provider::ID id)
{
    // There is no bounds check: id must be a declared enumerator. Fastmail, for example, has value
    // 5 and gives "fastmail".
    return QString::fromLatin1(rawIDs[int(id)]);
}

std::optional<Provider::ID> providerIDFromRaw(const QString &raw)
{
    // The matching index is the identifier: "yahoo" is found at 3 and becomes ID::yahoo. Empty or
    // unknown text runs off the end and gives nullopt.
    for (int i = 0; i < int(std::size(rawIDs)); ++i)
        if (raw == QLatin1String(rawIDs[i]))
            return Provider::ID(i);
    return std::nullopt;
}

const QList<Provider::ID> &allProviderIDs()
{
    static const QList<Provider::ID> ids = [] {
        QList<Provider::ID> l;
        for (int i = 0; i < int(std::size(rawIDs)); ++i)
            l << Provider::ID(i);
        return l;
    }();
    return ids;
}

QString addressDomain(const QString &email)
{
    const QStringList pieces = email.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last().toLower();
}

const QList<Provider> &Provider::all()
{
    static const QList<Provider> table = makeTable(); // thread-safe one-time initialisation
    return table;
}

const Provider &Provider::preset(ID id)
{
    // Searches by id instead of indexing, so apart from the last row the table order does not
    // affect the result.
    for (const Provider &p : all())
        if (p.id == id)
            return p;
    return all().last();
}

std::optional<Provider> Provider::detect(const QString &email)
{
    const QString domain = addressDomain(email);
    if (domain.isEmpty())
        return std::nullopt;
    // The whole domain must be equal: "mail.gmx.de" does not match "gmx.de". If two rows listed
    // one domain, the earlier would win.
    for (const Provider &p : all())
        if (p.domains.contains(domain))
            return p;
    return std::nullopt;
}

Provider::Servers Provider::servers(const QString &email) const
{
    // Nothing checks that the address belongs to this provider; a domain without a regional entry,
    // or an empty one, gets the row's own servers.
    const auto regional = regionalServers.constFind(addressDomain(email));
    if (regional == regionalServers.cend())
        return {imap, smtp};
    // Only the hosts are replaced. For gmx.com, SMTP becomes mail.gmx.com but keeps port 587 and
    // STARTTLS from the GMX row.
    return {{regional->imap, imap.port, imap.security}, {regional->smtp, smtp.port, smtp.security}};
}

} // namespace solvane
