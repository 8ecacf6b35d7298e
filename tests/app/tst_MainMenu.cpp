// The main menu's table and its rule: which items are on in each state the window can be in,
// and the spam item's title.
#include "DemoModel.h"

#include "app/MainMenu.h"

#include <QTest>

using namespace solvane;
using namespace solvane::test;
using C = MainMenu::Command;

using Setup = std::function<void(DemoModel &)>;
Q_DECLARE_METATYPE(Setup)

namespace {

QSet<C> allCommands()
{
    QSet<C> all;
    for (const MainMenu::Item &item : MainMenu::items())
        if (item.command)
            all.insert(*item.command);
    return all;
}

// On in every state: the application's and the window's own commands.
const QSet<C> alwaysOn{C::about, C::hide, C::quit, C::close, C::minimize, C::zoom,
                       C::showWindow, C::addAccount, C::openMarlune};
const QSet<C> withAccounts{C::newMessage, C::checkMail, C::previewNotch, C::find, C::showInbox,
                           C::showStarred, C::showSent, C::settings, C::showSubscriptions, C::showSpam};
const QSet<C> withMessage{C::reply, C::replyAll, C::forward, C::trash, C::toggleStar, C::toggleRead};

// The keys of the store's list of a kind, over every account.
QSet<QString> keys(DemoModel &d, MailboxKind kind)
{
    QSet<QString> out;
    for (const MessageSummary &m : d.store->messages(kind, MailScope::everything()))
        out.insert(m.id());
    return out;
}

void selectFirst(DemoModel &d, MailboxKind kind)
{
    const auto message = d.first(kind);
    QVERIFY(message);
    d.model->setSelectedID(message->id());
}

// A sent message held back for undo, its card closed.
void holdASentMessage(DemoModel &d)
{
    const Account account = d.store->orderedAccounts().first();
    ComposeDraft draft;
    draft.accountID = account.id;
    draft.subject = QStringLiteral("Held");
    d.model->setCompose(draft);
    OutgoingMessage message;
    message.from = MailAddress{std::nullopt, account.email};
    message.to = {MailAddress{std::nullopt, QStringLiteral("friend@example.org")}};
    message.subject = draft.subject;
    d.model->send(message, account, draft);
    QVERIFY(d.model->pendingSend());
    QVERIFY(!d.model->compose());
}

} // namespace

class TestMainMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableIsTheMenu()
    {
        QCOMPARE(MainMenu::menuTitles(),
                 (QStringList{"Solvane", "Edit", "Message", "View", "Window"}));
        // Every command once, each shortcut once, so a key never means two things.
        QSet<C> seen;
        QSet<QKeySequence> keys;
        for (const MainMenu::Item &item : MainMenu::items()) {
            QVERIFY(MainMenu::menuTitles().contains(item.menu));
            if (!item.command)
                continue;
            QVERIFY2(!seen.contains(*item.command), qPrintable(item.title));
            seen.insert(*item.command);
            if (!item.shortcut.isEmpty()) {
                QVERIFY2(!keys.contains(item.shortcut), qPrintable(item.title));
                keys.insert(item.shortcut);
            }
        }
        QCOMPARE(MainMenu::shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)),
                 QStringLiteral("Ctrl+Shift+N"));
    }

    void enabledStates_data()
    {
        QTest::addColumn<bool>("hasModel");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QSet<C>>("on");
        QTest::addColumn<QString>("spamTitle");
        const Setup nothing = [](DemoModel &) {};
        const QString report = QStringLiteral("Report Spam");

        QTest::newRow("before start-up finishes") << false << true << nothing << alwaysOn << report;
        QTest::newRow("no accounts") << true << false << nothing << alwaysOn << report;
        QTest::newRow("accounts, nothing selected")
            << true << true << nothing << (alwaysOn | withAccounts) << report;
        QTest::newRow("inbox message")
            << true << true << Setup([](DemoModel &d) { selectFirst(d, MailboxKind::inbox); })
            << (alwaysOn | withAccounts | withMessage | QSet<C>{C::archive, C::reportSpam}) << report;
        QTest::newRow("junk message")
            << true << true << Setup([](DemoModel &d) { selectFirst(d, MailboxKind::junk); })
            << (alwaysOn | withAccounts | withMessage | QSet<C>{C::reportSpam}) << QStringLiteral("Not Spam");
        QTest::newRow("sent message") << true << true << Setup([](DemoModel &d) {
            MessageSummary sent = *d.first(MailboxKind::inbox);
            sent.kind = MailboxKind::sent;
            sent.folder = QStringLiteral("Sent");
            auto snapshots = d.store->snapshots();
            snapshots[sent.accountID].messages[MailboxKind::sent] = {sent};
            d.store->setSnapshots(snapshots);
            d.model->setSelectedID(sent.id());
        }) << (alwaysOn | withAccounts | withMessage) << report;
        QTest::newRow("a key that no longer resolves")
            << true << true << Setup([](DemoModel &d) { d.model->setSelectedID(QStringLiteral("gone")); })
            << (alwaysOn | withAccounts) << report;
        QTest::newRow("inbox message under an open draft") << true << true << Setup([](DemoModel &d) {
            selectFirst(d, MailboxKind::inbox);
            d.model->setCompose(ComposeDraft());
        }) << (alwaysOn | withAccounts | QSet<C>{C::reportSpam}) << report;
        // A held message is no open draft: the selected message's commands stay on.
        QTest::newRow("inbox message, another held for undo") << true << true << Setup([](DemoModel &d) {
            selectFirst(d, MailboxKind::inbox);
            holdASentMessage(d);
        }) << (alwaysOn | withAccounts | withMessage | QSet<C>{C::archive, C::reportSpam}) << report;
        QTest::newRow("junk message under an open draft") << true << true << Setup([](DemoModel &d) {
            selectFirst(d, MailboxKind::junk);
            d.model->setCompose(ComposeDraft());
        }) << (alwaysOn | withAccounts | QSet<C>{C::reportSpam}) << QStringLiteral("Not Spam");
    }

    void enabledStates()
    {
        QFETCH(bool, hasModel);
        QFETCH(bool, demo);
        QFETCH(Setup, setup);
        QFETCH(QSet<C>, on);
        QFETCH(QString, spamTitle);

        DemoModel d(demo);
        setup(d);
        bool editing = false;
        MainMenu::Host host;
        host.textEditing = [&editing] { return editing; };
        MainMenu menu(host);
        if (hasModel)
            menu.setModel(d.model.get());
        for (C command : allCommands()) {
            const bool isEdit = QSet<C>{C::undo, C::redo, C::cut, C::copy, C::paste, C::selectAll}.contains(command);
            if (isEdit)
                continue;
            QVERIFY2(menu.state(command).enabled == on.contains(command),
                     QMetaEnum::fromType<C>().valueToKey(int(command)));
        }
        QCOMPARE(menu.state(C::reportSpam).title, spamTitle);
        // The edit commands follow the focused field, whatever the model holds.
        QVERIFY(!menu.state(C::copy).enabled);
        editing = true;
        QVERIFY(menu.state(C::copy).enabled);
    }

    void commandsReachTheModel()
    {
        DemoModel d;
        int raised = 0;
        QStringList edits;
        MainMenu::Host host;
        host.raiseWindow = [&raised] { ++raised; };
        host.textEditing = [] { return true; };
        host.editCommand = [&edits](const QString &name) { edits << name; };
        MainMenu menu(host);
        menu.setModel(d.model.get());

        // The settings shortcut raises the window first; the page shortcuts do not.
        QCOMPARE(menu.commandForShortcut(Qt::CTRL | Qt::Key_Comma), C::settings);
        QVERIFY(menu.perform(C::settings));
        QCOMPARE(d.model->section(), Page::settings);
        QCOMPARE(raised, 1);
        QVERIFY(menu.perform(C::showSpam));
        QCOMPARE(d.model->section(), Page::spam);
        QCOMPARE(raised, 1);

        // Not Spam on a junk message, Report Spam otherwise: the item acts on what it says.
        d.model->showPage(Page::inbox);
        const int before = d.model->searchFocusRequest();
        QVERIFY(menu.perform(C::find));
        QCOMPARE(d.model->searchFocusRequest(), before + 1);

        // A command its rule turns off does not run, shortcut or click.
        QVERIFY(!menu.perform(C::reply));
        QVERIFY(!d.model->compose());

        // Edit commands go to the focused field and are never taken from it as shortcuts.
        QVERIFY(!menu.commandForShortcut(Qt::CTRL | Qt::Key_Z));
        QVERIFY(menu.perform(C::paste));
        QCOMPARE(edits, QStringList{"paste"});
        QCOMPARE(menu.commandForShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_F), C::forward);
        QCOMPARE(menu.commandForShortcut(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_1)), C::showInbox);
    }

    // The spam item does what its title says: Not Spam on a junk message, Report Spam on an
    // inbox one. (tst_MainMenuMail moves one on a real server.)
    void spamItemActsAsTitled()
    {
        DemoModel d;
        MainMenu menu({});
        menu.setModel(d.model.get());
        const QSet<QString> junkBefore = keys(d, MailboxKind::junk);

        selectFirst(d, MailboxKind::junk);
        const QString junk = *d.model->selectedID();
        QCOMPARE(menu.state(C::reportSpam).title, QStringLiteral("Not Spam"));
        QVERIFY(menu.perform(C::reportSpam));
        QCOMPARE(d.model->toast()->message, QStringLiteral("Moved to Inbox"));
        QCOMPARE(keys(d, MailboxKind::junk), junkBefore - QSet<QString>{junk});

        d.model->showPage(Page::inbox);
        selectFirst(d, MailboxKind::inbox);
        const QString inbox = *d.model->selectedID();
        QCOMPARE(menu.state(C::reportSpam).title, QStringLiteral("Report Spam"));
        QVERIFY(menu.perform(C::reportSpam));
        QCOMPARE(d.model->toast()->message, QStringLiteral("Moved to Spam"));
        QVERIFY(!keys(d, MailboxKind::inbox).contains(inbox));
    }
};

QTEST_MAIN(TestMainMenu)
#include "tst_MainMenu.moc"
