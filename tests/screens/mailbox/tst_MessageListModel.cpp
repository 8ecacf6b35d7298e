/*
 * Checks the list model that feeds the message rows: its sections, the texts of its roles, the
 * selection and the context menu. The rows() helper builds one fixed set of messages and switches,
 * which the tests pass to setRows, and column() reads one role down the whole model so that a test
 * can compare a list of strings. The selection is kept by key and apart from the rows, so it can
 * be set before, between and after refills.
 */
#include "screens/mailbox/MessageListModel.h"

#include "ListFixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace solvane;
using namespace solvane::testing;

class tst_MessageListModel : public QObject
{
    Q_OBJECT

    const QDateTime now = QDateTime(QDate(2026, 3, 11), QTime(9, 5), Qt::UTC);
    // Takes the account ID that the summary() fixture gives its messages, so messages left
    // unchanged belong to this account.
    const Account ann = account("ann@example.org", summary(1).accountID);
    const Account bob = account("bob@example.net");

    // With now at 11 March 2026, 09:05 UTC, the four messages fall on today 08:05, yesterday
    // 09:05, 30 January and 4 February 2025. The date and section texts expected below follow from
    // these offsets, so changing one means changing both.
    MessageListModel::Rows rows(bool showsServer, bool tags) const
    {
        MessageListModel::Rows r;
        MessageSummary today = summary(1, "ann@example.org", now.addSecs(-3600));
        today.signInCode = QStringLiteral("123456");
        MessageSummary older = summary(2, "shop@deals.example", now.addDays(-40));
        older.accountID = bob.id;
        older.isSeen = true;
        older.snippet = QStringLiteral("Half off");
        r.visible = {today, summary(3, "cy@example.org", now.addDays(-1)), older};
        // This message is handed over even when showsServer is false; the flag alone decides
        // whether the model lists it.
        r.serverOnly = {summary(9, "old@example.org", now.addDays(-400))};
        r.showsServerRows = showsServer;
        r.showAccountTag = tags;
        r.accounts = {ann, bob};
        // Files the first message's sender under Updates, which contextMenu() relies on.
        r.senderRules = {{"ann@example.org", MailCategory::updates}};
        r.now = now;
        r.calendar = ListCalendar(QStringLiteral("en_US"), "UTC");
        return r;
    }

    // Values are read as strings, so a bool role comes back as "true" or "false" and a missing
    // text as "".
    static QStringList column(const MessageListModel &model, int role)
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
};

void tst_MessageListModel::rowsAndSections_data()
{
    QTest::addColumn<bool>("showsServer");
    QTest::addColumn<QStringList>("sections");
    QTest::newRow("local only") << false << QStringList{"TODAY", "YESTERDAY", "JANUARY"};
    QTest::newRow("with server results")
        << true << QStringList{"TODAY", "YESTERDAY", "JANUARY", "ON YOUR MAIL SERVERS"};
}

void tst_MessageListModel::rowsAndSections()
{
    QFETCH(bool, showsServer);
    QFETCH(QStringList, sections);
    MessageListModel model;
    // Attached before the first setRows, so it watches the signals of each change and fails the
    // test if they break the rules for item models.
    QAbstractItemModelTester tester(&model);
    QSignalSpy counted(&model, &MessageListModel::countChanged);
    model.setRows(rows(showsServer, false));
    QCOMPARE(column(model, MessageListModel::sectionRole), sections);
    // The section role is read once per row, so the expected list is as long as the model: 3 rows,
    // or 4 with the server result.
    QCOMPARE(model.count(), sections.size());
    QCOMPARE(counted.size(), 1);
    // The server result comes after the local messages, so the last row carries the flag exactly
    // when server rows are shown.
    QCOMPARE(model.index(model.count() - 1).data(MessageListModel::serverResultRole).toBool(),
             showsServer);
    // The same rows again change nothing the count watchers see.
    model.setRows(rows(showsServer, false));
    QCOMPARE(counted.size(), 1);
}

void tst_MessageListModel::rowTexts()
{
    MessageListModel model;
    model.setRows(rows(true, true));
    QCOMPARE(column(model, MessageListModel::senderRole),
             QStringList({"ann@example.org", "cy@example.org", "shop@deals.example",
                          "old@example.org"}));
    // A message from yesterday shows its time, since dates less than a week back do. The two older
    // ones show a day, the last with its year.
    QCOMPARE(column(model, MessageListModel::dateRole),
             QStringList({"8:05\u202FAM", "9:05\u202FAM", "Jan 30", "Feb 4, 25"}));
    // A message without a snippet gives a single space, not an empty string.
    QCOMPARE(column(model, MessageListModel::previewRole),
             QStringList({" ", " ", "Half off", " "}));
    // The code 123456 is split into two groups of three for display; the context menu test checks
    // that the plain digits are kept for copying.
    QCOMPARE(column(model, MessageListModel::displayCodeRole),
             QStringList({"123 456", "", "", ""}));
    QCOMPARE(column(model, MessageListModel::unreadRole),
             QStringList({"true", "true", "false", "true"}));
    const QString annID = ann.id.toString(QUuid::WithoutBraces);
    QCOMPARE(column(model, MessageListModel::accountRole),
             QStringList({annID, annID, bob.id.toString(QUuid::WithoutBraces), annID}));
    // With one account in scope no row names its account.
    model.setRows(rows(true, false));
    QCOMPARE(column(model, MessageListModel::accountRole), QStringList({"", "", "", ""}));
}

void tst_MessageListModel::selection()
{
    MessageListModel model;
    model.setRows(rows(true, false));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QString first = model.index(0).data(MessageListModel::keyRole).toString();
    const QString server = model.index(3).data(MessageListModel::keyRole).toString();
    QCOMPARE(model.indexOfKey(server), 3);
    QCOMPARE(model.indexOfKey(QStringLiteral("nothing")), -1);

    model.setSelectedID(first);
    QCOMPARE(column(model, MessageListModel::selectedRole),
             QStringList({"true", "false", "false", "false"}));
    // Nothing was selected before, so just one row changes.
    QCOMPARE(changed.size(), 1);
    model.setSelectedID(server);
    QCOMPARE(column(model, MessageListModel::selectedRole),
             QStringList({"false", "false", "false", "true"}));
    QCOMPARE(changed.size(), 3); // the old row and the new one
    model.setSelectedID(QString());
    QCOMPARE(column(model, MessageListModel::selectedRole),
             QStringList({"false", "false", "false", "false"}));
    // A selection that is not listed survives a refill and shows once its row is back.
    model.setSelectedID(first);
    // The empty refill removes the selected row but must not clear the stored key. The next refill
    // builds the same messages, and so the same key, again.
    model.setRows({});
    model.setRows(rows(false, false));
    QCOMPARE(model.index(0).data(MessageListModel::selectedRole).toBool(), true);
}

void tst_MessageListModel::contextMenu()
{
    MessageListModel model;
    model.setRows(rows(false, false));
    const QVariantList menu = model.contextMenu(0);
    QCOMPARE(menu.first().toMap().value("command").toString(), QStringLiteral("reply"));
    QCOMPARE(menu.first().toMap().value("selectsFirst").toBool(), true);
    // The last two entries are found from the end of the menu: first the copy entry, then the
    // submenu of categories.
    const QVariantMap copy = menu.at(menu.size() - 2).toMap();
    QCOMPARE(copy.value("text").toString(), QStringLiteral("Copy Code 123 456"));
    QCOMPARE(copy.value("code").toString(), QStringLiteral("123456"));
    // The sender is filed under Updates by the store's rules, so Updates is left out.
    QStringList piles;
    for (const QVariant &child : menu.last().toMap().value("children").toList())
        piles << child.toMap().value("category").toString();
    QCOMPARE(piles, QStringList({"important", "promotions", "social"}));
    // The model has three rows, so row 7 does not exist and gives an empty menu.
    QVERIFY(model.contextMenu(7).isEmpty());
}

QTEST_GUILESS_MAIN(tst_MessageListModel)
#include "tst_MessageListModel.moc"
