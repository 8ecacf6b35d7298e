/*
 * Checks the texts of a message row and the entries of its context menu, calling the helpers
 * directly on hand-made messages without a store or a model. Each _data function fills a table,
 * and QtTest runs the test of the same name once per table row. Menus are flattened to strings by
 * describe(), so one comparison covers wording, order, dividers and submenus; the last test looks
 * at the fields this leaves out.
 */
#include "screens/mailbox/MessageRowText.h"
#include "screens/mailbox/RowContextMenu.h"

#include "ListFixtures.h"

#include <QTest>

using namespace solvane;
using namespace solvane::testing;

// Lets the category travel in a QVariant, as a test table column requires. The macro specializes a
// Qt template, so it stands outside any namespace and names the type in full.
Q_DECLARE_METATYPE(solvane::MailCategory)

class tst_MessageRowText : public QObject
{
    Q_OBJECT

    // One line per menu item: "-" for a divider, "*" before an item that selects first, the
    // submenu's items after " > ".
    static QStringList describe(const QList<RowMenuEntry> &menu)
    {
        QStringList lines;
        for (const RowMenuEntry &entry : menu) {
            // A divider is recognised by its command and its text is ignored, hence the early
            // continue.
            if (entry.command == RowMenuEntry::Command::divider) {
                lines << QStringLiteral("-");
                continue;
            }
            QString line = (entry.selectsFirst ? QStringLiteral("*") : QString()) + entry.text;
            QStringList children;
            // Children contribute their text alone, so a star or a nested submenu among them would
            // not show up in the result.
            for (const RowMenuEntry &child : entry.children)
                children << child.text;
            if (!children.isEmpty())
                line += QStringLiteral(" > ") + children.join(QStringLiteral(", "));
            lines << line;
        }
        return lines;
    }

private Q_SLOTS:
    void senderLabel_data();
    void senderLabel();
    void preview();
    void accessibleName_data();
    void accessibleName();
    void contextMenu_data();
    void contextMenu();
    void menuCarriesCodeAndPiles();
};

// The label falls back step by step: name, then address, then "Unknown sender". Sent mail names
// its first recipient instead, after "To ".
void tst_MessageRowText::senderLabel_data()
{
    QTest::addColumn<MessageSummary>("message");
    QTest::addColumn<QString>("label");
    MessageSummary named = summary(1);
    named.from = MailAddress{QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org")};
    QTest::newRow("inbox, named") << named << "Ann Lee";
    MessageSummary emptyName = summary(2);
    emptyName.from = MailAddress{QString(), QStringLiteral("ann@example.org")};
    QTest::newRow("inbox, empty name") << emptyName << "ann@example.org";
    // An empty address with no name stands for a message without a sender.
    MessageSummary nobody = summary(3, QString());
    QTest::newRow("inbox, no sender") << nobody << "Unknown sender";
    MessageSummary sent = summary(4);
    sent.kind = MailboxKind::sent;
    // Two recipients, to show that just the first is named.
    sent.to = {MailAddress{QStringLiteral("Bo Park"), QStringLiteral("bo@example.net")},
               MailAddress{QStringLiteral("Cy"), QStringLiteral("cy@example.net")}};
    QTest::newRow("sent, first recipient") << sent << "To Bo Park";
    MessageSummary sentBare = summary(5);
    sentBare.kind = MailboxKind::sent;
    QTest::newRow("sent, no recipient falls back to sender") << sentBare << "To ann@example.org";
    // With nobody to name, the "To " prefix is dropped as well.
    MessageSummary sentNobody = summary(6, QString());
    sentNobody.kind = MailboxKind::sent;
    QTest::newRow("sent, no one at all") << sentNobody << "Unknown sender";
}

void tst_MessageRowText::senderLabel()
{
    QFETCH(MessageSummary, message);
    QFETCH(QString, label);
    QCOMPARE(MessageRowText::senderLabel(message), label);
}

// The parts are sender, subject, time and account, joined by commas. An empty account stands for a
// list with a single account in scope. The subject " " checks that blank means trimmed, not merely
// empty.
void tst_MessageRowText::accessibleName_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("name");
    QTest::newRow("one account") << "Lunch" << "" << "Ann, Lunch, 9:05";
    QTest::newRow("with the account's tag") << "Lunch" << "Work" << "Ann, Lunch, 9:05, Work";
    // No part leaves an empty place between commas, nor a trailing one.
    QTest::newRow("blank subject") << " " << "Work" << "Ann, 9:05, Work";
    QTest::newRow("blank subject, one account") << "" << "" << "Ann, 9:05";
}

void tst_MessageRowText::accessibleName()
{
    QFETCH(QString, subject);
    QFETCH(QString, account);
    QFETCH(QString, name);
    QCOMPARE(MessageRowText::accessibleName(QStringLiteral("Ann"), subject, QStringLiteral("9:05"),
                                            account),
             name);
}

// Without a snippet the preview is one space and not an empty string, both for the fixture's
// default message and for a null snippet. The rows model passes the same value on.
void tst_MessageRowText::preview()
{
    MessageSummary m = summary(1);
    QCOMPARE(MessageRowText::preview(m), QStringLiteral(" "));
    m.snippet = QString();
    QCOMPARE(MessageRowText::preview(m), QStringLiteral(" "));
    m.snippet = QStringLiteral("See you at noon");
    QCOMPARE(MessageRowText::preview(m), QStringLiteral("See you at noon"));
}

void tst_MessageRowText::contextMenu_data()
{
    QTest::addColumn<MessageSummary>("message");
    QTest::addColumn<MailCategory>("current");
    QTest::addColumn<QStringList>("menu");
    // Each menu starts with these entries, whatever the mailbox. The star marks commands that
    // select the message before they run.
    const QStringList replies{"*Reply", "*Reply All", "*Forward", "-"};

    // The fullest menu. A read message offers "Mark as Unread", the eight digits are shown in
    // fours, and the submenu leaves out Updates because the sender is already filed there.
    MessageSummary inbox = summary(1);
    inbox.signInCode = QStringLiteral("12345678");
    inbox.isSeen = true;
    QTest::newRow("inbox with code, filed under updates")
        << inbox << MailCategory::updates
        << replies + QStringList{"Mark as Unread", "Star", "-", "*Archive", "*Move to Trash",
                                 "*Report Spam", "-", "Copy Code 1234 5678",
                                 "Always Send ann@example.org To > Important, Promotions, Social"};
    // Without a code the copy entry is missing, but the divider stays because the submenu still
    // follows it.
    MessageSummary flagged = summary(2);
    flagged.isFlagged = true;
    QTest::newRow("inbox unread flagged, no code")
        << flagged << MailCategory::important
        << replies + QStringList{"Mark as Read", "Unstar", "-", "*Archive", "*Move to Trash",
                                 "*Report Spam", "-",
                                 "Always Send ann@example.org To > Updates, Promotions, Social"};
    // The message has a code, yet with no sender the whole last group is gone, copy entry and
    // divider included.
    MessageSummary anonymous = summary(3, QString());
    anonymous.signInCode = QStringLiteral("4321");
    QTest::newRow("inbox without sender ends after spam")
        << anonymous << MailCategory::important
        << replies + QStringList{"Mark as Read", "Star", "-", "*Archive", "*Move to Trash",
                                 "*Report Spam"};
    // These three mailboxes share one menu: no archiving, no spam report and no filing. The code
    // is set to show that it adds no entry here.
    for (MailboxKind kind : {MailboxKind::sent, MailboxKind::archive, MailboxKind::trash}) {
        MessageSummary m = summary(4);
        m.kind = kind;
        m.signInCode = QStringLiteral("123456");
        QTest::addRow("%s", qPrintable(rawValue(kind)))
            << m << MailCategory::important
            << replies + QStringList{"Mark as Read", "Star", "-", "*Move to Trash"};
    }
    // Junk swaps the spam report for "Not Spam", which comes after the trash entry, and the
    // category passed in adds nothing.
    MessageSummary junk = summary(5);
    junk.kind = MailboxKind::junk;
    junk.isSeen = true;
    QTest::newRow("junk") << junk << MailCategory::promotions
                          << replies + QStringList{"Mark as Unread", "Star", "-",
                                                   "*Move to Trash", "*Not Spam"};
}

void tst_MessageRowText::contextMenu()
{
    QFETCH(MessageSummary, message);
    QFETCH(MailCategory, current);
    QFETCH(QStringList, menu);
    QCOMPARE(describe(RowContextMenu::entries(message, current)), menu);
}

void tst_MessageRowText::menuCarriesCodeAndPiles()
{
    MessageSummary m = summary(1);
    m.signInCode = QStringLiteral("987654");
    const QList<RowMenuEntry> menu = RowContextMenu::entries(m, MailCategory::social);
    // The submenu is last and the copy entry comes right before it.
    const RowMenuEntry &copy = menu.at(menu.size() - 2);
    QCOMPARE(copy.command, RowMenuEntry::Command::copyCode);
    QCOMPARE(copy.text, QStringLiteral("Copy Code 987 654"));
    // The command copies the code as stored, not its display form.
    QCOMPARE(copy.code, QStringLiteral("987654"));
    // The element type has to match the optional category field, since QCOMPARE wants the same
    // type on both sides.
    QList<std::optional<MailCategory>> piles;
    for (const RowMenuEntry &child : menu.last().children)
        piles << child.category;
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments. Social is absent because it is the current category.
    QCOMPARE(piles, (QList<std::optional<MailCategory>>{
                        MailCategory::important, MailCategory::updates, MailCategory::promotions}));
}

QTEST_GUILESS_MAIN(tst_MessageRowText)
#include "tst_MessageRowText.moc"
