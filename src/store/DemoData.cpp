/*
 * Builds six made-up mail accounts and their messages in memory, dated back from a moment the
 * caller passes in. build() creates the accounts, turns the row tables into summaries through
 * summaryOf(), files them by account index and wraps each account's lists in a folder snapshot
 * keyed by the account's id. A row finds its account by index alone, so the order of the accounts
 * and the letters used in the rows must agree. Bodies are not part of the snapshots:
 * openedMessage() composes one from a summary, or answers with the one shared attachment message.
 */
#include "store/DemoData.h"

#include "model/FolderMap.h"
#include "model/SmartInbox.h"

#include <QStringList>

namespace solvane {
namespace {

// Made-up people and places. Each value recurs wherever the same person or place appears.
const QString userName = QStringLiteral("Maja Nowak");
const QString userGivenName = QStringLiteral("Maja");
const QString studioName = QStringLiteral("Paper Studio");
const QString colleagueName = QStringLiteral("Jakub Wiśniewski");
const QString colleagueShortName = QStringLiteral("Kuba");
// Message ids and placeholder hosts live on a domain reserved for documentation.
const QString documentationDomain = QStringLiteral("example.com");

// Ages are in seconds. As qint64 these also widen the products with an int loop index, such as (6
// + 7 * k) * day, to 64 bits.
constexpr qint64 minute = 60;
constexpr qint64 hour = 3600;
constexpr qint64 day = 86400;

MailAddress person(const QString &name, const QString &email)
{
    return MailAddress{name, email};
}

// Constants in one file are initialised from top to bottom, so the strings used here, such as
// colleagueName and documentationDomain, must stay defined above the addresses built from them.
const MailAddress dribbble = person(QStringLiteral("Dribbble"), QStringLiteral("digest@dribbble.com"));
const MailAddress behance = person(QStringLiteral("Behance"), QStringLiteral("no-reply@behance.net"));
const MailAddress medium = person(QStringLiteral("Medium Daily Digest"), QStringLiteral("noreply@medium.com"));
const MailAddress stripe = person(QStringLiteral("Stripe"), QStringLiteral("no-reply@stripe.com"));
const MailAddress canva = person(QStringLiteral("Canva"), QStringLiteral("marketing@engage.canva.com"));
const MailAddress shopify = person(QStringLiteral("Shopify"), QStringLiteral("orders@shopify.com"));
const MailAddress allegro = person(QStringLiteral("Allegro"), QStringLiteral("newsletter@allegro.pl"));
const MailAddress apple = person(QStringLiteral("Apple"), QStringLiteral("no_reply@email.apple.com"));
const MailAddress colleague = person(colleagueName, QStringLiteral("jakub@paper-studio.pl"));
const MailAddress linear = person(QStringLiteral("Linear"), QStringLiteral("notifications@linear.app"));
const MailAddress client = person(QStringLiteral("Anna Kowalczyk"), QStringLiteral("anna.kowalczyk@tatra-travel.com"));
const MailAddress friendOne = person(QStringLiteral("Tomek Zieliński"), QStringLiteral("tomek.zielinski@gmail.com"));
const MailAddress figma = person(QStringLiteral("Figma"), QStringLiteral("no-reply@figma.com"));
const MailAddress friendTwo = person(QStringLiteral("Ola"), QStringLiteral("ola.kaminska@gmail.com"));
const MailAddress mother = person(QStringLiteral("Mama"), QStringLiteral("halina.nowak@wp.pl"));
const MailAddress inpost = person(QStringLiteral("InPost"), QStringLiteral("powiadomienia@inpost.pl"));
const MailAddress lottery = person(QStringLiteral("Lottery Desk"), QStringLiteral("desk@intl-prize-claims.com"));
const MailAddress crypto = person(QStringLiteral("Crypto Signals"), QStringLiteral("vip@coin-tips-daily.io"));
const MailAddress seo = person(QStringLiteral("SEO Expert"), QStringLiteral("seo.expert@") + documentationDomain);

// These four follow the List-Unsubscribe header form: URIs in angle brackets, separated by commas.
// summaryOf() looks for "https" in them, so the Medium value, with a mailto and a web address,
// counts as one-click, while the Allegro value, with a mailto alone, does not.
const QString dribbbleUnsubscribe = QStringLiteral("<https://dribbble.com/unsubscribe?list=weekly>");
const QString mediumUnsubscribe = QStringLiteral(
    "<mailto:unsubscribe@medium.com>, <https://medium.com/me/settings/notifications>");
const QString canvaUnsubscribe = QStringLiteral("<https://www.canva.com/unsubscribe?list=ideas>");
const QString allegroUnsubscribe = QStringLiteral("<mailto:unsubscribe@allegro.pl?subject=unsubscribe>");

const QString weeklyPicks = QStringLiteral("This week: the best of what's new, picked for you.");

// One row of the tables: which account (0 = A … 5 = F), who, what, how old.
struct Row {
    int account;
    MailAddress from;
    QString subject;
    qint64 age; // seconds before the moment of loading
    QString snippet;
    // Also decides whether the message counts as bulk: summaryOf() sets isBulk whenever this holds
    // a value.
    std::optional<QString> listUnsubscribe;
    // The rows are filled by position, so a row may stop after its last true switch, but one that
    // sets attachments has to spell out seen and flagged before it.
    bool seen = false;
    bool flagged = false;
    bool attachments = false;
};

// The enumerators count from 0 and convert to Row's int index without a cast. An account inserted
// in the middle of build()'s list would shift the rows of every later letter to the wrong account.
enum { A, B, C, D, E, F };

// The rows are grouped by account and are not in date order: the first is 7800 seconds old and the
// second 4200. Nothing in this file sorts them, so each snapshot keeps this order. A row's
// position also gives its UID, so a row inserted here renumbers all that follow, the junk rows
// included.
QList<Row> inboxRows()
{
    QList<Row> rows;
    rows << Row{B, dribbble, QStringLiteral("Top shots of the week: calm interfaces"), 7800,
                QStringLiteral("Twelve quiet, beautiful apps the community loved this week, plus a "
                               "new job board for designers."),
                dribbbleUnsubscribe};
    rows << Row{B, behance, QStringLiteral("Your project was featured in Branding"), 4200,
                QStringLiteral("Congratulations! “") + studioName
                    + QStringLiteral(": identity for a mountain hut” is now featured on the "
                                     "Branding gallery."),
                std::nullopt};
    const QStringList dribbbleSubjects = {QStringLiteral("Designers to follow this month"),
                                          QStringLiteral("The year in shots"),
                                          QStringLiteral("New: Dribbble for teams")};
    // Ages go up by a week, to 6, 13 and 20 days for k = 0, 1 and 2, and only the oldest of the
    // three is marked as seen.
    for (int k = 0; k < dribbbleSubjects.size(); ++k)
        rows << Row{B, dribbble, dribbbleSubjects[k], (6 + 7 * k) * day, weeklyPicks,
                    dribbbleUnsubscribe, k == 2};
    const QStringList mediumSubjects = {
        QStringLiteral("Why calm software wins"), QStringLiteral("The quiet inbox"),
        QStringLiteral("Notes on focus"),         QStringLiteral("Designing for less"),
        QStringLiteral("Stories for you"),        QStringLiteral("A slower web")};
    // Every second day: k = 0 to 5 gives 1, 3, 5, 7, 9 and 11 days, all unseen.
    for (int k = 0; k < mediumSubjects.size(); ++k)
        rows << Row{B, medium, mediumSubjects[k], (1 + 2 * k) * day, weeklyPicks, mediumUnsubscribe};

    // The code is not stored in the row. summaryOf() has extractSignInCode() look for it in the
    // subject and snippet, so rewording either may change what is found.
    rows << Row{C, stripe, QStringLiteral("Your Stripe verification code"), 2 * minute,
                QStringLiteral("Your verification code is 705168. It expires in 10 minutes. If you "
                               "didn't try to sign in, reset your password."),
                std::nullopt};
    rows << Row{C, canva, QStringLiteral("New templates for your holiday sale"), 4 * hour,
                QStringLiteral("Make your shop shine with 500+ new festive templates. Free for "
                               "Canva Pro members."),
                canvaUnsubscribe, true};
    rows << Row{C, shopify, QStringLiteral("Order #1042 placed by Zofia"), 25 * minute,
                QStringLiteral("2 × Linen tote, natural · 1 × Postcard set · Total 214,00 zł · "
                               "Ship to Kraków"),
                std::nullopt};
    rows << Row{C, shopify, QStringLiteral("Order #1041 placed by Marek"), 27 * hour,
                QStringLiteral("1 × Ceramic mug, sage · Total 89,00 zł · Pick up in store"),
                std::nullopt, true};
    const QStringList allegroSubjects = {
        QStringLiteral("Okazje tygodnia"), QStringLiteral("Smart! Week już jest"),
        QStringLiteral("Polecamy dla Ciebie"), QStringLiteral("Wyprzedaż zimowa"),
        QStringLiteral("Nowości w Twoich kategoriach")};
    // k = 0 to 4 gives 2, 5, 8, 11 and 14 days.
    for (int k = 0; k < allegroSubjects.size(); ++k)
        rows << Row{C, allegro, allegroSubjects[k], (2 + 3 * k) * day, weeklyPicks, allegroUnsubscribe};
    const QStringList canvaSubjects = {QStringLiteral("Your weekly design ideas"),
                                       QStringLiteral("Brand kits, now simpler"),
                                       QStringLiteral("Present like a pro")};
    // Ages are 4, 9 and 14 days. The last one equals the age of the last Allegro row in the same
    // account, so those two messages carry the same date.
    for (int k = 0; k < canvaSubjects.size(); ++k)
        rows << Row{C, canva, canvaSubjects[k], (4 + 5 * k) * day, weeklyPicks, canvaUnsubscribe, k == 2};

    rows << Row{E, apple, QStringLiteral("Your receipt from Apple"), 52 * hour,
                QStringLiteral("Marlune · Lifetime license · $4.99"), std::nullopt, true};

    // The closing values are seen, flagged and attachments. This is the only flagged row, and its
    // attachments switch is what leads openedMessage() to the message built by
    // buildAttachmentMessage().
    rows << Row{D, colleague, QStringLiteral("Brand refresh: final logo files"), 12 * minute,
                QStringLiteral("Hi ") + userGivenName
                    + QStringLiteral(", attached are the final exports. The wordmark is now a touch "
                                     "lighter and the spacing matches the grid we agreed on…"),
                std::nullopt, false, true, true};
    rows << Row{D, linear, QStringLiteral("3 issues assigned to you this week"), 11400,
                QStringLiteral("PAP-214 Onboarding copy · PAP-219 Empty states · PAP-221 Settings polish"),
                std::nullopt, true};
    rows << Row{D, client, QStringLiteral("Re: Quote for the spring campaign"), 26 * hour,
                QStringLiteral("Thanks, that works for us. Could we move the kickoff to Thursday? "
                               "Our team is out on Wednesday."),
                std::nullopt};

    rows << Row{A, friendOne, QStringLiteral("Sunday hike, are you in?"), 38 * minute,
                QStringLiteral("We're thinking Gorce, leaving at 7. Bring something warm, it's "
                               "supposed to be windy at the top."),
                std::nullopt};
    rows << Row{A, figma, userGivenName + QStringLiteral(", you were mentioned in Solvane · Inbox"), 5700,
                colleagueShortName
                    + QStringLiteral(": “Love the paper card for the reader. Can we try the grain at 40%?”"),
                std::nullopt, true};
    rows << Row{A, friendTwo, QStringLiteral("Photos from the weekend"), 30 * hour,
                QStringLiteral("Uploaded everything to the shared album. The ones from the lake "
                               "turned out great."),
                std::nullopt, true, false, true};

    rows << Row{F, mother, QStringLiteral("Obiad w niedzielę?"), 8400,
                QStringLiteral("Kochanie, robimy pierogi. Daj znać, czy będziecie o 14, to nakryję "
                               "dla wszystkich."),
                std::nullopt};
    rows << Row{F, inpost, QStringLiteral("Twoja paczka czeka w Paczkomacie"), 20 * hour,
                QStringLiteral("Paczkomat KRA12M, kod odbioru 356 204. Masz czas do czwartku."),
                std::nullopt, true};
    return rows;
}

// Only accounts A and C have junk. The rows say nothing about being junk themselves; build()
// changes the folder, kind and bulk mark after summaryOf() has filled them in as inbox mail.
QList<Row> junkRows()
{
    return {
        Row{A, lottery, QStringLiteral("You have won €850,000!!! Claim now"), 3 * hour,
            QStringLiteral("Dear lucky winner, send your bank details to receive the prize today."),
            std::nullopt},
        Row{A, crypto, QStringLiteral("This coin will 40x by Friday"), 30 * hour,
            QStringLiteral("Join 12,000 traders getting our private signals. Limited seats."),
            std::nullopt},
        Row{C, seo, QStringLiteral("Your shop is not on Google's first page"), 50 * hour,
            QStringLiteral("I can get you to the top in 2 weeks. Reply for a free audit."),
            std::nullopt},
    };
}

// Fills in every summary as inbox mail. The caller must pass the account that row.account points
// to, since the two are not compared here, and a UID not used before, since the message id is made
// from it.
MessageSummary summaryOf(const Row &row, const Account &account, quint32 uid, const QDateTime &now)
{
    MessageSummary m;
    m.accountID = account.id;
    m.folder = QStringLiteral("INBOX");
    m.kind = MailboxKind::inbox;
    m.uidValidity = 1;
    m.uid = uid;
    m.messageID = QStringLiteral("demo-%1@").arg(uid) + documentationDomain;
    m.from = row.from;
    // An empty sender name becomes an unset one, so the recipient is an address without a name and
    // not one with a blank name.
    m.to = {MailAddress{account.senderName.isEmpty() ? std::nullopt
                                                     : std::optional<QString>(account.senderName),
                        account.email}};
    m.subject = row.subject;
    // Age counts backwards, hence the minus: a row of 2 * minute is dated 120 seconds before
    // `now`.
    m.date = now.addSecs(-row.age);
    m.isSeen = row.seen;
    m.isFlagged = row.flagged;
    m.isAnswered = false;
    m.hasAttachments = row.attachments;
    m.size = 4000;
    m.snippet = row.snippet;
    m.listUnsubscribe = row.listUnsubscribe;
    m.isBulk = row.listUnsubscribe.has_value();
    // A plain, case-sensitive search of the whole value; without an unsubscribe value the result
    // is false.
    m.oneClickUnsubscribe = row.listUnsubscribe
        && row.listUnsubscribe->contains(QLatin1String("https"));
    m.signInCode = extractSignInCode(m.subject, m.snippet);
    return m;
}

// Covers line feed, vertical tab, form feed, carriage return, next line, and the Unicode line and
// paragraph separators. Spaces and tabs are left out, which sets this apart from
// QString::trimmed().
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// Strips line breaks from both ends only, so "\nAnna Kowalczyk\n" loses both breaks and keeps its
// inner space. Both loops stop where begin meets end, so a text made only of breaks, or an empty
// one, gives an empty string without reading past its bounds.
QString trimLineBreaks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLineBreak(text[begin]))
        ++begin;
    while (end > begin && isLineBreak(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Each call gives the attachments new random ids. demoAttachmentMessage() calls this once and
// keeps the result, so the ids stay the same for the rest of the run. The HTML is left unset,
// which makes this a plain text message.
ParsedMessage buildAttachmentMessage()
{
    ParsedMessage message;
    const QStringList lines = {
        QStringLiteral("Hi ") + userGivenName + QLatin1Char(','),
        QString(),
        QStringLiteral("Attached are the final exports for the brand refresh. A few notes:"),
        QString(),
        QStringLiteral("• The wordmark is now a touch lighter, so it sits better next to the island."),
        QStringLiteral("• Spacing follows the 8-point grid we agreed on."),
        QStringLiteral("• I added a monochrome version for the email footer."),
        QString(),
        QStringLiteral("If this looks right, I'll send the files to the printer on Thursday."),
        QString(),
        colleagueShortName,
    };
    message.text = lines.join(QLatin1Char('\n'));
    ParsedMessage::Attachment zip;
    zip.id = QUuid::createUuid();
    zip.filename = QStringLiteral("brand-refresh-final.zip");
    zip.mimeType = QStringLiteral("application/zip");
    // The bytes are really allocated: with the second attachment, the kept message holds 2,780,000
    // bytes of data.
    zip.data = QByteArray(2'400'000, '\0');
    ParsedMessage::Attachment pdf;
    pdf.id = QUuid::createUuid();
    pdf.filename = QStringLiteral("wordmark.pdf");
    pdf.mimeType = QStringLiteral("application/pdf");
    pdf.data = QByteArray(380'000, '\0');
    message.attachments = {zip, pdf};
    return message;
}

} // namespace

// The id is random, so two calls with the same address make two different accounts, and snapshots
// from one build() cannot be looked up with the account ids of another.
Account DemoData::makeDemoAccount(const QString &address, Provider::ID provider,
                                  const std::optional<QString> &nickname)
{
    Account account;
    account.id = QUuid::createUuid();
    account.email = address;
    account.senderName = userName;
    account.nickname = nickname;
    account.provider = provider;
    account.username = address;
    const Provider &preset = Provider::preset(provider);
    // This provider gets fixed hosts on the documentation domain, with the usual ports for TLS
    // from the first byte. The others derive their servers from the address through the preset,
    // which also decides savesSentMail in both cases.
    if (provider == Provider::ID::other) {
        account.imap = {QStringLiteral("imap.") + documentationDomain, 993, ConnectionSecurity::tls};
        account.smtp = {QStringLiteral("smtp.") + documentationDomain, 465, ConnectionSecurity::tls};
    } else {
        const Provider::Servers servers = preset.servers(address);
        account.imap = servers.imap;
        account.smtp = servers.smtp;
    }
    account.savesSentMail = preset.savesSentMail;
    return account;
}

DemoData DemoData::build(const QDateTime &now)
{
    DemoData data;
    data.accounts = {
        makeDemoAccount(QStringLiteral("maja.nowak@gmail.com"), Provider::ID::gmail, std::nullopt),
        makeDemoAccount(QStringLiteral("maja.designs@gmail.com"), Provider::ID::gmail, std::nullopt),
        makeDemoAccount(QStringLiteral("maja.shop@gmail.com"), Provider::ID::gmail, QStringLiteral("Shop")),
        makeDemoAccount(QStringLiteral("maja@paper-studio.pl"), Provider::ID::zoho, std::nullopt),
        makeDemoAccount(QStringLiteral("maja.nowak@icloud.com"), Provider::ID::icloud, std::nullopt),
        makeDemoAccount(QStringLiteral("maja.nowak@onet.pl"), Provider::ID::onet, std::nullopt),
    };

    // Both lists start with one empty list per account, so inbox[row.account] is valid before
    // anything is added. An index outside 0 to 5 would be out of range.
    QList<QList<MessageSummary>> inbox(data.accounts.size());
    QList<QList<MessageSummary>> junk(data.accounts.size());
    // Raised before each use and never reset between the tables: the 32 inbox rows take 101 to 132
    // and the three junk rows 133 to 135. No UID repeats, even between folders or accounts.
    quint32 uid = 100;
    for (const Row &row : inboxRows())
        inbox[row.account] << summaryOf(row, data.accounts[row.account], ++uid, now);
    for (const Row &row : junkRows()) {
        MessageSummary m = summaryOf(row, data.accounts[row.account], ++uid, now);
        // Must equal the name given to folders.junk below, or the summaries would point to a
        // folder the account's map does not have.
        m.folder = QStringLiteral("Spam");
        m.kind = MailboxKind::junk;
        // Set by hand because the junk rows carry no unsubscribe value, from which summaryOf()
        // would otherwise derive it.
        m.isBulk = true;
        // summaryOf() searches every row for a code, so anything it found in junk is dropped here.
        m.signInCode.reset();
        junk[row.account] << m;
    }

    FolderMap folders;
    folders.inbox = QStringLiteral("INBOX");
    folders.sent = QStringLiteral("Sent");
    folders.archive = QStringLiteral("Archive");
    folders.trash = QStringLiteral("Trash");
    folders.junk = QStringLiteral("Spam");
    for (qsizetype i = 0; i < data.accounts.size(); ++i) {
        MailCache::FolderSnapshot snapshot;
        snapshot.folders = folders;
        snapshot.messages.insert(MailboxKind::inbox, inbox[i]);
        // Sent is entered as an empty list, so it is present in the snapshot but holds nothing, as
        // is junk for the accounts without junk rows. Archive and trash have a folder name but no
        // entry.
        snapshot.messages.insert(MailboxKind::sent, {});
        snapshot.messages.insert(MailboxKind::junk, junk[i]);
        data.snapshots.insert(data.accounts[i].id, snapshot);
    }
    return data;
}

// The reference stays valid until the program ends, and every caller sees the same attachment ids.
const ParsedMessage &DemoData::demoAttachmentMessage()
{
    // A function-local static: built once, safely, even when two threads ask first.
    static const ParsedMessage message = buildAttachmentMessage();
    return message;
}

ParsedMessage DemoData::openedMessage(const std::optional<MessageSummary> &summary)
{
    // Without a summary, or with any that has attachments, the answer is a copy of the shared
    // message, whatever the row's own snippet says. Qt's containers share their data until one
    // side changes it, so the copy does not duplicate the attachment bytes.
    if (!summary || summary->hasAttachments)
        return demoAttachmentMessage();
    ParsedMessage message;
    // The body is the snippet, a blank line and the sender's name as a signature: the row from
    // mother ends in "\n\nMama". Without a snippet the text begins with the two breaks, and
    // without a sender name it ends with them.
    QString text = summary->snippet.value_or(QString()) + QStringLiteral("\n\n");
    if (summary->from && summary->from->name)
        text += trimLineBreaks(*summary->from->name);
    message.text = text;
    return message;
}

} // namespace solvane
