/*
 * Checks the model that turns messages, accounts, sender rules and a clock into list rows. rows()
 * builds one fixed input, setRows() hands it over, and column() reads a single role down the whole
 * list for comparison. The selection is kept apart from the rows and is set by message id, so it
 * can outlast a refill. Signal spies tell a refill that updates rows in place from one that resets
 * the model.
 */
#include "screens/mailbox/MessageRowsModel.h"

#include "ListFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace solvane;
using namespace solvane::testing;

class tst_MessageRowsModel : public QObject
{
    Q_OBJECT

    const QDateTime now = QDateTime(QDate(2026, 3, 11), QTime(9, 5), Qt::UTC);
    // Takes the account id that summary() gives its messages, so a message belongs to this account
    // unless its accountID is changed.
    const Account ann = account("ann@example.org", summary(1).accountID);
    const Account bob = account("bob@example.net");

    // Three local messages, newest first, and one found on the server. The server message is
    // passed in either way, and showsServer decides whether it is listed.
    MessageRowsModel::Rows rows(bool showsServer, bool tags) const
    {
        MessageRowsModel::Rows r;
        MessageSummary today = summary(1, "ann@example.org", now.addSecs(-3600));
        today.signInCode = QStringLiteral("123456");
        // Forty days before 11 March 2026 is 30 January, which falls under the section "JANUARY".
        MessageSummary older = summary(2, "shop@deals.example", now.addDays(-40));
        older.accountID = bob.id;
        older.isSeen = true;
        older.snippet = QStringLiteral("Half off");
        r.visible = {today, summary(3, "cy@example.org", now.addDays(-1)), older};
        r.serverOnly = {summary(9, "old@example.org", now.addDays(-400))};
        r.showsServerRows = showsServer;
        r.showAccountTag = tags;
        r.accounts = {ann, bob};
        // Files the first sender under Updates; contextMenu() depends on this.
        r.senderRules = {{"ann@example.org", MailCategory::updates}};
        r.now = now;
        r.calendar = ListCalendar(QStringLiteral("en_US"), "UTC");
        return r;
    }

    // Values are compared as strings: a bool reads "true" or "false", and a role without a value
    // reads as an empty string.
    static QStringList column(const MessageRowsModel &model, int role)
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.index(row).data(role).toString();
        return values;
    }

private Q_SLOTS:
    void rowsAndSections_data();
    void rowsAndSections();
    void rowTexts();
    void selection();
    void contextMenu();
    void refillOfTheSameRowsKeepsThem();
};

// One section title per row, so the length of the list is also the expected row count. The server
// row is 400 days old but gets the servers' heading instead of a month.
void tst_MessageRowsModel::rowsAndSections_data()
{
    QTest::addColumn<bool>("showsServer");
    QTest::addColumn<QStringList>("sections");
    QTest::newRow("local only") << false << QStringList{"TODAY", "YESTERDAY", "JANUARY"};
    QTest::newRow("with server results")
        << true << QStringList{"TODAY", "YESTERDAY", "JANUARY", "ON YOUR MAIL SERVERS"};
}

void tst_MessageRowsModel::rowsAndSections()
{
    QFETCH(bool, showsServer);
    QFETCH(QStringList, sections);
    MessageRowsModel model;
    // Created before the first setRows(), so it can check the model's signals and indexes during
    // the fill and fail the test if they disagree.
    QAbstractItemModelTester tester(&model);
    QSignalSpy counted(&model, &MessageRowsModel::countChanged);
    model.setRows(rows(showsServer, false));
    QCOMPARE(column(model, MessageRowsModel::sectionRole), sections);
    QCOMPARE(model.count(), sections.size());
    // Going from no rows to three or four is announced once, not per row.
    QCOMPARE(counted.size(), 1);
    QCOMPARE(model.hasServerRows(), showsServer);
    QCOMPARE(model.index(model.count() - 1).data(MessageRowsModel::serverResultRole).toBool(),
             showsServer);
    // The same rows again are no new rows.
    model.setRows(rows(showsServer, false));
    QCOMPARE(counted.size(), 1);
}

void tst_MessageRowsModel::rowTexts()
{
    MessageRowsModel model;
    model.setRows(rows(true, true));
    QCOMPARE(column(model, MessageRowsModel::senderRole),
             QStringList({"ann@example.org", "cy@example.org", "shop@deals.example",
                          "old@example.org"}));
    // Today and yesterday show the time, as the section already names the day. Older dates in the
    // same year show month and day, and 400 days back crosses into 2025, so the year is added.
    QCOMPARE(column(model, MessageRowsModel::dateRole),
             QStringList({"8:05\u202FAM", "9:05\u202FAM", "Jan 30", "Feb 4, 25"}));
    QCOMPARE(column(model, MessageRowsModel::previewRole),
             QStringList({" ", " ", "Half off", " "}));
    QCOMPARE(column(model, MessageRowsModel::displayCodeRole),
             QStringList({"123 456", "", "", ""}));
    // Just the third message is marked as read in rows().
    QCOMPARE(column(model, MessageRowsModel::unreadRole),
             QStringList({"true", "true", "false", "true"}));
    const QString annID = ann.id.toString(QUuid::WithoutBraces);
    QCOMPARE(column(model, MessageRowsModel::accountRole),
             QStringList({annID, annID, bob.id.toString(QUuid::WithoutBraces), annID}));
    // Without the store's names the tag falls back on the address.
    QCOMPARE(column(model, MessageRowsModel::accountLabelRole),
             QStringList({"ann@example.org", "ann@example.org", "bob@example.net", "ann@example.org"}));
    // With one account in scope no row names its account.
    model.setRows(rows(true, false));
    QCOMPARE(column(model, MessageRowsModel::accountRole), QStringList({"", "", "", ""}));
    QCOMPARE(column(model, MessageRowsModel::accountLabelRole), QStringList({"", "", "", ""}));
}

// Each setSelectedID() should repaint no more than the rows it affects, which the count of
// dataChanged signals shows.
void tst_MessageRowsModel::selection()
{
    MessageRowsModel model;
    model.setRows(rows(true, false));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QString first = model.index(0).data(MessageRowsModel::keyRole).toString();
    // Server rows follow the three local ones, so this key belongs to index 3.
    const QString server = model.index(3).data(MessageRowsModel::keyRole).toString();
    QCOMPARE(model.indexOfKey(server), 3);
    QCOMPARE(model.indexOfKey(QStringLiteral("nothing")), -1);

    model.setSelectedID(first);
    QCOMPARE(column(model, MessageRowsModel::selectedRole),
             QStringList({"true", "false", "false", "false"}));
    // Nothing was selected before, so one row changes.
    QCOMPARE(changed.size(), 1);
    model.setSelectedID(server);
    QCOMPARE(column(model, MessageRowsModel::selectedRole),
             QStringList({"false", "false", "false", "true"}));
    QCOMPARE(changed.size(), 3); // the old row and the new one
    model.setSelectedID(QString());
    QCOMPARE(column(model, MessageRowsModel::selectedRole),
             QStringList({"false", "false", "false", "false"}));
    // A selection that is not listed survives a refill and shows once its row is back.
    model.setSelectedID(first);
    // Empties the list while the selection stays set. The refill that follows has no server row,
    // but the selected message is again at index 0.
    model.setRows({});
    model.setRows(rows(false, false));
    QCOMPARE(model.index(0).data(MessageRowsModel::selectedRole).toBool(), true);
}

// Here the menu comes as variant maps, with commands and categories as strings such as "reply" and
// "social".
void tst_MessageRowsModel::contextMenu()
{
    MessageRowsModel model;
    model.setRows(rows(false, false));
    const QVariantList menu = model.contextMenu(0);
    QCOMPARE(menu.first().toMap().value("command").toString(), QStringLiteral("reply"));
    QCOMPARE(menu.first().toMap().value("selectsFirst").toBool(), true);
    // The copy entry sits just before the submenu. Its text is grouped for reading while its code
    // stays as stored.
    const QVariantMap copy = menu.at(menu.size() - 2).toMap();
    QCOMPARE(copy.value("text").toString(), QStringLiteral("Copy Code 123 456"));
    QCOMPARE(copy.value("code").toString(), QStringLiteral("123456"));
    // The sender is filed under Updates by the store's rules, so Updates is left out.
    QStringList piles;
    for (const QVariant &child : menu.last().toMap().value("children").toList())
        piles << child.toMap().value("category").toString();
    QCOMPARE(piles, QStringList({"important", "promotions", "social"}));
    // With three rows, 7 is out of range and gives an empty menu.
    QVERIFY(model.contextMenu(7).isEmpty());
}

void tst_MessageRowsModel::refillOfTheSameRowsKeepsThem()
{
    MessageRowsModel model;
    model.setRows(rows(false, false));
    // Both spies start after the first fill, whose signals would otherwise be counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Reading a message changes its row's texts, not the rows: the view keeps its place.
    MessageRowsModel::Rows read = rows(false, false);
    // The id stays the same, so the model sees the same row with new content and reports one
    // dataChanged without a reset.
    read.visible[0].isSeen = true;
    model.setRows(read);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.index(0).data(MessageRowsModel::unreadRole).toBool(), false);
    // A new message on top changes the rows.
    MessageRowsModel::Rows arrived = rows(false, false);
    arrived.visible.prepend(summary(20, "new@example.org", now));
    model.setRows(arrived);
    QCOMPARE(reset.size(), 1);
    // The key of a row is its message id, so the message that was first is now found one row
    // further down.
    QCOMPARE(model.indexOfKey(arrived.visible[1].id()), 1);
}

QTEST_GUILESS_MAIN(tst_MessageRowsModel)
#include "tst_MessageRowsModel.moc"
