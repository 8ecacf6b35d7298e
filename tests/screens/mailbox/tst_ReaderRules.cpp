/*
 * Checks the pure functions behind the reader's header, toolbar and attachment row by comparing
 * the values they return with fixed expectations. Most tests come in pairs: a function ending in
 * _data fills a table, and Qt Test runs the slot of the same name once for each row, fetching the
 * columns by name. The inputs are plain structs built by three small helpers, with no store,
 * window or server involved. Locale and time zone are handed in as arguments wherever text depends
 * on them, so the expected strings hold on any machine.
 */
#include "screens/mailbox/AttachmentRules.h"
#include "screens/mailbox/ReaderHeader.h"
#include "screens/mailbox/ReaderSymbols.h"
#include "screens/mailbox/ReaderToolbar.h"

#include <QTest>

using namespace solvane;

namespace {

// The name stays unset by default, which is not the same as an empty one: the sender rows expect
// different results for the two, so pass an empty string only when that case is meant.
MailAddress address(const QString &email, std::optional<QString> name = std::nullopt)
{
    return MailAddress{std::move(name), email};
}

QList<MailAddress> addresses(const QStringList &emails)
{
    QList<MailAddress> out;
    for (const QString &email : emails)
        out.append(address(email));
    return out;
}

// Each call draws a new random id, so two accounts made here differ even with the same email. A
// message belongs to one only after its accountID is copied from it.
Account account(const QString &email)
{
    Account out;
    out.id = QUuid::createUuid();
    out.email = email;
    return out;
}

} // namespace

class tst_ReaderRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recipients_data()
    {
        QTest::addColumn<QStringList>("to");
        QTest::addColumn<QStringList>("cc");
        QTest::addColumn<QString>("expected");

        // With no recipients at all the line is empty, without a lone "to".
        QTest::newRow("nobody") << QStringList() << QStringList() << QString();
        QTest::newRow("me alone, any case") << QStringList{"Me@Home.Example"} << QStringList() << "to me";
        // Cc recipients follow the To recipients in one list, and an address of any configured
        // account becomes "me", not just that of the first.
        QTest::newRow("other account is me too")
            << QStringList{"ann@a.example"} << QStringList{"WORK@office.example"} << "to ann, me";
        // Six is the largest number of names listed in full: three from To and three from Cc give
        // six names and no count.
        QTest::newRow("six names, no count")
            << QStringList{"a@x.example", "b@x.example", "c@x.example"}
            << QStringList{"d@x.example", "e@x.example", "f@x.example"} << "to a, b, c, d, e, f";
        // Four and three make seven recipients. The first six are named, which leaves 7 - 6 = 1
        // for the count.
        QTest::newRow("seven names")
            << QStringList{"a@x.example", "b@x.example", "c@x.example", "d@x.example"}
            << QStringList{"e@x.example", "f@x.example", "g@x.example"} << "to a, b, c, d, e, f and 1 more";
        // The repeated address is not merged: a, a, b, c, d, e take the six places, and f, g, h
        // give 9 - 6 = 3 more. Merging would leave eight recipients and "2 more".
        QTest::newRow("nine with a repeat kept")
            << QStringList{"a@x.example", "a@x.example", "b@x.example", "c@x.example", "d@x.example",
                           "e@x.example", "f@x.example", "g@x.example", "h@x.example"}
            << QStringList() << "to a, a, b, c, d, e and 3 more";
    }

    void recipients()
    {
        QFETCH(QStringList, to);
        QFETCH(QStringList, cc);
        QFETCH(QString, expected);
        MessageSummary message;
        message.to = addresses(to);
        message.cc = addresses(cc);
        // Two accounts, so that the rows can tell "any of my addresses" from "the first account's
        // address".
        const QList<Account> accounts{account("me@home.example"), account("work@office.example")};
        QCOMPARE(ReaderHeader::recipientsLine(message, accounts), expected);
    }

    void recipientsUseShortNames()
    {
        MessageSummary message;
        // A full name shortens to its first word, "Ann Lee" to "Ann". The second name is set but
        // empty, and the part of the address before the @ stands in for it. The account list is
        // empty, so nobody turns into "me".
        message.to = {address("ann@a.example", QStringLiteral("Ann Lee")), address("bo@b.example", QString())};
        QCOMPARE(ReaderHeader::recipientsLine(message, {}), QStringLiteral("to Ann, bo"));
    }

    void sender_data()
    {
        QTest::addColumn<std::optional<MailAddress>>("from");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("shownAddress");

        // The sender itself is optional: without one the header still gets a name to show, and no
        // address.
        QTest::newRow("absent") << std::optional<MailAddress>() << "Unknown sender" << std::optional<QString>();
        // When the address already serves as the name, the second value is unset, so the header
        // does not repeat it.
        QTest::newRow("bare address shown once")
            << std::optional(address("a@x.example")) << "a@x.example" << std::optional<QString>();
        QTest::newRow("name and address")
            << std::optional(address("a@x.example", "Ann")) << "Ann" << std::optional<QString>("a@x.example");
        // A name that is set but empty also falls back to the address, yet here the address is
        // still returned as well, unlike in the bare row above.
        QTest::newRow("empty name")
            << std::optional(address("a@x.example", "")) << "a@x.example" << std::optional<QString>("a@x.example");
    }

    void sender()
    {
        QFETCH(std::optional<MailAddress>, from);
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, shownAddress);
        QCOMPARE(ReaderHeader::senderName(from), name);
        QCOMPARE(ReaderHeader::senderAddress(from), shownAddress);
    }

    void date_data()
    {
        // The locale decides the order of day and month, the 12 or 24 hour clock and the
        // abbreviations. The en_US row expects a narrow no-break space, U+202F, before PM, so an
        // ordinary space there would fail the comparison.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // 14:05 UTC is 15:05 in Berlin in winter.
        QTest::newRow("en_US, 12-hour") << "en_US" << QString::fromUtf8("Tue, Jan 6, 3:05\u202fPM");
        QTest::newRow("en_GB, 24-hour") << "en_GB" << "Tue, 6 Jan, 15:05";
        QTest::newRow("de_DE") << "de_DE" << "Di., 6. Jan., 15:05";
    }

    void date()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The moment is fixed in UTC and the zone passed in below, so the result does not depend
        // on the zone of the machine. None of the expected texts carries the year.
        const QDateTime when(QDate(2026, 1, 6), QTime(14, 5), Qt::UTC);
        QCOMPARE(ReaderHeader::date(when, QLocale(locale), QTimeZone("Europe/Berlin")), expected);
    }

    void accountTag()
    {
        const Account first = account("a@x.example");
        MessageSummary message;
        message.accountID = first.id;
        // With a single account the tag would tell the reader nothing, so it stays off even though
        // the message belongs to that account.
        QVERIFY(!ReaderHeader::showsAccountTag(message, {first}));
        QVERIFY(ReaderHeader::showsAccountTag(message, {first, account("b@x.example")}));
        // An id that matches neither account: the tag needs an account to name, so having two
        // accounts is not enough.
        message.accountID = QUuid::createUuid();
        QVERIFY(!ReaderHeader::showsAccountTag(message, {first, account("b@x.example")}));
    }

    void toolbar_data()
    {
        using ReaderToolbar::Action;
        QTest::addColumn<MailboxKind>("kind");
        QTest::addColumn<QList<Action>>("actions");
        QTest::addColumn<ReaderToolbar::Trailing>("trailing");

        // The order matters, as the lists are compared position by position. The divider is an
        // entry like the others and separates the answering actions from the filing ones.
        const QList<Action> full{Action::reply, Action::replyAll, Action::forward, Action::divider, Action::archive,
                                 Action::trash, Action::reportSpam, Action::star, Action::read};
        // Outside the inbox, archive and reportSpam drop out and the rest keep their order, which
        // leaves seven entries of the nine.
        const QList<Action> outside{Action::reply, Action::replyAll, Action::forward, Action::divider,
                                    Action::trash, Action::star, Action::read};
        QTest::newRow("inbox") << MailboxKind::inbox << full << ReaderToolbar::Trailing::siblingApp;
        QTest::newRow("sent") << MailboxKind::sent << outside << ReaderToolbar::Trailing::siblingApp;
        QTest::newRow("archive") << MailboxKind::archive << outside << ReaderToolbar::Trailing::siblingApp;
        QTest::newRow("trash") << MailboxKind::trash << outside << ReaderToolbar::Trailing::siblingApp;
        // Junk shares its actions with the other folders outside the inbox and differs in the
        // trailing button alone.
        QTest::newRow("junk") << MailboxKind::junk << outside << ReaderToolbar::Trailing::notSpam;
    }

    void toolbar()
    {
        QFETCH(MailboxKind, kind);
        QFETCH(QList<ReaderToolbar::Action>, actions);
        QFETCH(ReaderToolbar::Trailing, trailing);
        MessageSummary message;
        message.kind = kind;
        QList<ReaderToolbar::Action> shown;
        for (const ReaderToolbar::Item &item : ReaderToolbar::items(message))
            shown.append(item.action);
        QCOMPARE(shown, actions);
        QCOMPARE(ReaderToolbar::trailing(message), trailing);
    }

    void toolbarTexts_data()
    {
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("symbols");

        // Seven entries that do not depend on the message's flags; each row adds the star and read
        // entries to make nine. The empty string is the divider, which has neither label nor
        // symbol. The summary's kind is left at its default, and the list expected is the inbox
        // one.
        const QStringList head{"Reply (R)", "Reply All (A)", "Forward (F)", "", "Archive (E)",
                               "Move to Trash (Backspace)", "Report Spam (Ctrl+Shift+J)"};
        const QStringList headSymbols{"arrowshape.turn.up.left", "arrowshape.turn.up.left.2",
                                      "arrowshape.turn.up.right", "", "archivebox", "trash", "xmark.bin"};
        // Labels name what a click will do, not the present state: an unread message offers "Mark
        // as Read".
        QTest::newRow("plain, unread") << false << false << head + QStringList{"Star (S)", "Mark as Read (U)"}
                                       << headSymbols + QStringList{"star", "envelope.open"};
        QTest::newRow("flagged, seen") << true << true << head + QStringList{"Unstar (S)", "Mark as Unread (U)"}
                                       << headSymbols + QStringList{"star.fill", "envelope.badge"};
    }

    void toolbarTexts()
    {
        QFETCH(bool, flagged);
        QFETCH(bool, seen);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, symbols);
        MessageSummary message;
        message.isFlagged = flagged;
        message.isSeen = seen;
        const QList<ReaderToolbar::Item> items = ReaderToolbar::items(message);
        QStringList shownLabels, shownSymbols;
        for (const ReaderToolbar::Item &item : items) {
            shownLabels.append(item.label);
            shownSymbols.append(item.symbol);
            // Only the star lights up, in the star colour; the read button never shows as on.
            QCOMPARE(item.isOn, item.action == ReaderToolbar::Action::star && flagged);
            // The tint belongs to the star whether or not it is on, so an unflagged message
            // expects starTint true and isOn false.
            QCOMPARE(item.starTint, item.action == ReaderToolbar::Action::star);
        }
        QCOMPARE(shownLabels, labels);
        QCOMPARE(shownSymbols, symbols);
    }

    void attachmentSymbol_data()
    {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("svg") << "image/svg+xml" << "photo";
        // This type contains "zip" as well, so the image rule has to be tested before the zip
        // rule.
        QTest::newRow("image with zip: first rule wins") << "image/x-zip-preview" << "photo";
        QTest::newRow("pdf") << "application/pdf" << "doc.richtext";
        QTest::newRow("zip") << "application/zip" << "doc.zipper";
        // The zip rule looks for the word inside the type, whereas the PDF rule needs the whole
        // type to match, as the last row shows.
        QTest::newRow("x-zip-compressed") << "application/x-zip-compressed" << "doc.zipper";
        QTest::newRow("calendar") << "text/calendar" << "calendar";
        QTest::newRow("text") << "text/plain" << "doc";
        QTest::newRow("pdf with a suffix is no pdf") << "application/pdf-x" << "doc";
    }

    void attachmentSymbol()
    {
        QFETCH(QString, mimeType);
        QFETCH(QString, symbol);
        QCOMPARE(AttachmentRules::symbol(mimeType), symbol);
    }

    // Every symbol the reader's rules give has an icon in the theme.
    void everySymbolDrawn()
    {
        // Symbols named directly, since neither of the two functions called below supplies them. A
        // new symbol used elsewhere in the reader has to be added here by hand to be covered.
        QStringList symbols{"envelope", "key.horizontal", "doc.on.doc", "arrow.down.circle", "eye.slash", "checklist"};
        // One type for each of the five different symbols in the attachmentSymbol table.
        for (const QString &mime : {"image/png", "application/pdf", "application/zip", "text/calendar", "text/plain"})
            symbols.append(AttachmentRules::symbol(mime));
        // Flagged and seen change together, so two passes are enough to collect both forms of the
        // star and both forms of the read button.
        for (bool flagged : {false, true}) {
            MessageSummary message;
            message.isFlagged = message.isSeen = flagged;
            for (const ReaderToolbar::Item &item : ReaderToolbar::items(message))
                if (!item.symbol.isEmpty())
                    symbols.append(item.symbol);
        }
        // The message argument prints the symbol at fault, which a plain check inside a loop would
        // not reveal.
        for (const QString &symbol : std::as_const(symbols))
            QVERIFY2(ReaderSymbols::themeName(symbol).endsWith(QLatin1String("-symbolic")), qPrintable(symbol));
    }

    void attachmentName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary") << "Invoice 2026.pdf" << "Invoice 2026.pdf";
        // Two steps show here: the last path component is ".bashrc", then its leading dot goes, so
        // the saved file is not a hidden one.
        QTest::newRow("unix path") << "../../.bashrc" << "bashrc";
        QTest::newRow("absolute path") << "/etc/cron.d/job" << "job";
        // A backslash counts as a separator too, though on Linux it is an ordinary character in
        // file names.
        QTest::newRow("windows path") << R"(C:\Users\x\evil.exe)" << "evil.exe";
        // Nothing usable remains of this name, and the fallback "attachment" takes its place, as
        // it does for a trailing slash or an empty name.
        QTest::newRow("dot-dot only") << ".." << "attachment";
        QTest::newRow("trailing slash") << "folder/" << "attachment";
        QTest::newRow("empty") << "" << "attachment";
        QTest::newRow("hidden file") << ".profile" << "profile";
        // The length of 12 bytes is given because the text would otherwise end at the NUL: a, NUL
        // and b are 3, the controls 5 and ".txt" 4. The last two control bytes together encode
        // U+0085, so control characters above ASCII must go as well.
        QTest::newRow("NUL and controls") << QString::fromUtf8("a\0b\x01\x1f\x7f\xc2\x85.txt", 12) << "ab.txt";
        // U+202E makes the text after it display from right to left, so "fdp.exe" would look like
        // "exe.pdf". Removing the character brings the real ending back into view.
        QTest::newRow("bidi override") << QString::fromUtf8("invoice\u202Efdp.exe") << "invoicefdp.exe";
        QTest::newRow("isolates and marks") << QString::fromUtf8("\u2066a\u2069\u200Fb\u061C.doc") << "ab.doc";
        QTest::newRow("only controls") << QString::fromUtf8("\u202E\n\t") << "attachment";
        QTest::newRow("non-ASCII kept") << QString::fromUtf8("Präsentation – März.key")
                                        << QString::fromUtf8("Präsentation – März.key");
    }

    void attachmentName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(AttachmentRules::sanitizedName(name), expected);
    }

    void attachmentSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bytes") << qint64(512) << "en_US" << "512 bytes";
        // Units step by 1000, not 1024: 12345 / 1000 = 12.345, shown with one decimal as 12.3.
        QTest::newRow("kilobytes, SI") << qint64(12'345) << "en_US" << "12.3 kB";
        QTest::newRow("megabytes") << qint64(2'500'000) << "en_US" << "2.5 MB";
        QTest::newRow("German decimal comma") << qint64(2'500'000) << "de_DE" << "2,5 MB";
    }

    void attachmentSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(AttachmentRules::sizeText(bytes, QLocale(locale)), expected);
        QCOMPARE(AttachmentRules::helpText(QStringLiteral("a.pdf")), QStringLiteral("Save a.pdf"));
    }
};

// No application object is created, so whatever is tested here must work without an event loop or
// a GUI.
QTEST_APPLESS_MAIN(tst_ReaderRules)
#include "tst_ReaderRules.moc"
