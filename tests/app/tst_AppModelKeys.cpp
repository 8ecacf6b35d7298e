// The main window's key commands: which presses the model takes and what each one does.
#include "ModelFixture.h"

using namespace solvane;
using namespace solvane::test;

// Drives the model's handleKey with one press per data row and checks two things: whether the
// press was taken and one visible effect. Qt Test calls init before every row, so each press meets
// a fresh fixture with three accounts and two gmail inbox messages. The state words of a row are
// turned into model calls first, then the key is sent, then the effect word selects the check.
// keyCodeDigits tests the scan code table by itself, without the model.
class TestAppModelKeys : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Display order is provider order: gmail, icloud, then the custom domain.
    Account custom = makeAccount(QStringLiteral("me@custom.example"), Provider::ID::other);
    Account gmail = makeAccount(QStringLiteral("me@gmail.com"), Provider::ID::gmail);
    Account icloud = makeAccount(QStringLiteral("me@icloud.com"), Provider::ID::icloud);
    std::unique_ptr<ModelFixture> f;

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }
    void init()
    {
        // The new fixture is built before the old one is destroyed, so two exist for a moment
        // between rows.
        f = std::make_unique<ModelFixture>();
        // With the smart inbox off no tab filters the list, so both messages are there for j and k
        // to reach.
        f->preferences->setSmartInbox(false);
        // Given with the custom domain first on purpose: the rows expect digit 1 to mean gmail,
        // which holds only if digits follow display order and not the order passed here.
        f->store->setAccounts({custom, gmail, icloud});
        // The last argument is a time in minutes where larger is newer, so uid 1 is row 0 and uid
        // 2 is row 1.
        f->put(gmail, MailboxKind::inbox, {makeSummary(gmail, MailboxKind::inbox, 1, 2),
                                          makeSummary(gmail, MailboxKind::inbox, 2, 1)});
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<uint>("scanCode");
        // Words are looked up with contains, so one row can combine several, as "held editing"
        // does. "selected" and "account" are understood too.
        QTest::addColumn<QString>("state"); // "", "editing", "compose", "settings", "adding", "held"
        QTest::addColumn<bool>("handled");
        // An empty effect means that only the return value is checked.
        QTest::addColumn<QString>("effect");
        const int cmdAlt = int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Ctrl+Alt+1: first in display order") << int(Qt::Key_1) << cmdAlt << 10u << "" << true << "scope gmail";
        QTest::newRow("Ctrl+Alt+3: the third") << int(Qt::Key_3) << cmdAlt << 12u << "" << true << "scope custom";
        QTest::newRow("Ctrl+Alt+4: no such inbox") << int(Qt::Key_4) << cmdAlt << 13u << "" << false << "scope all";
        // Starts inside the gmail scope, since a reset to all inboxes would not show from the
        // default scope.
        QTest::newRow("Ctrl+Alt+0: all inboxes") << int(Qt::Key_0) << cmdAlt << 19u << "account" << true << "scope all";
        // The key is no digit here, so the scan code decides: 11 gives digit 2, the second account
        // in display order, icloud.
        QTest::newRow("digit by scan code on another layout") << int(Qt::Key_Ampersand) << cmdAlt << 11u << "" << true << "scope icloud";
        QTest::newRow("Ctrl+Alt+1 from settings: the inbox") << int(Qt::Key_1) << cmdAlt << 10u << "settings" << true << "page inbox";
        QTest::newRow("Ctrl+Alt+1 while adding an account") << int(Qt::Key_1) << cmdAlt << 10u << "adding" << true << "not adding";
        QTest::newRow("Ctrl+Alt+1 while typing still switches") << int(Qt::Key_1) << cmdAlt << 10u << "editing" << true << "scope gmail";
        // An open draft blocks the scope keys, while typing in a field (the row above) does not.
        QTest::newRow("Ctrl+Alt+1 with a draft open") << int(Qt::Key_1) << cmdAlt << 10u << "compose" << false << "scope all";
        QTest::newRow("Meta+Ctrl+Alt+1: not a scope key") << int(Qt::Key_1) << int(cmdAlt | Qt::MetaModifier) << 10u << "" << false << "scope all";
        QTest::newRow("Ctrl+Z takes a held message back") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 0u << "held" << true << "compose";
        QTest::newRow("Ctrl+Shift+Z too") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0u << "held" << true << "compose";
        QTest::newRow("Ctrl+Z with nothing held") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 0u << "" << false << "";
        // While typing, the press is refused and the held message stays pending.
        QTest::newRow("Ctrl+Z while typing") << int(Qt::Key_Z) << int(Qt::ControlModifier) << 0u << "held editing" << false << "held";
        QTest::newRow("j: next") << int(Qt::Key_J) << 0 << 0u << "" << true << "selected 0";
        QTest::newRow("k: previous (the last)") << int(Qt::Key_K) << 0 << 0u << "" << true << "selected 1";
        // Shift is tolerated on plain commands, which # and capital R depend on; Alt makes j no
        // command at all.
        QTest::newRow("down arrow with shift") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << 0u << "" << true << "selected 0";
        QTest::newRow("j while typing") << int(Qt::Key_J) << 0 << 0u << "editing" << false << "selected none";
        QTest::newRow("j on settings") << int(Qt::Key_J) << 0 << 0u << "settings" << false << "selected none";
        QTest::newRow("j while adding an account") << int(Qt::Key_J) << 0 << 0u << "adding" << false << "selected none";
        QTest::newRow("j with a draft open") << int(Qt::Key_J) << 0 << 0u << "compose" << false << "selected none";
        QTest::newRow("Alt+j") << int(Qt::Key_J) << int(Qt::AltModifier) << 0u << "" << false << "selected none";
        QTest::newRow("# (Shift+3) trashes") << int(Qt::Key_NumberSign) << int(Qt::ShiftModifier) << 0u << "selected" << true << "toast Moved to Trash";
        QTest::newRow("Delete trashes") << int(Qt::Key_Delete) << 0 << 0u << "selected" << true << "toast Moved to Trash";
        // Taken even though there is nothing to act on, unlike Escape, which passes when nothing
        // is selected.
        QTest::newRow("e with nothing selected is still taken") << int(Qt::Key_E) << 0 << 0u << "" << true << "";
        QTest::newRow("capital R replies") << int(Qt::Key_R) << int(Qt::ShiftModifier) << 0u << "selected" << true << "reply requested";
        QTest::newRow("c: new message") << int(Qt::Key_C) << 0 << 0u << "" << true << "compose";
        QTest::newRow("/ focuses the search") << int(Qt::Key_Slash) << 0 << 0u << "" << true << "search focus";
        QTest::newRow("Escape clears the selection") << int(Qt::Key_Escape) << 0 << 0u << "selected" << true << "selected none";
        QTest::newRow("Escape with nothing selected passes") << int(Qt::Key_Escape) << 0 << 0u << "" << false << "";
        QTest::newRow("x: not a command") << int(Qt::Key_X) << 0 << 0u << "" << false << "";
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(uint, scanCode);
        QFETCH(QString, state);
        QFETCH(bool, handled);
        QFETCH(QString, effect);
        // Read before the press, so row numbers in the effects keep their meaning even if the key
        // changes the mailbox.
        const QList<MessageSummary> inbox = f->store->messages(MailboxKind::inbox, MailScope::everything());
        if (state.contains(u"selected"))
            f->model->setSelectedKey(inbox.at(0).id());
        if (state.contains(u"settings"))
            f->model->setSection(Page::settings);
        if (state.contains(u"adding"))
            f->model->setAddingAccount(true);
        if (state.contains(u"account"))
            f->model->setScope(MailScope::account(gmail.id));
        if (state.contains(u"compose"))
            f->model->newMessage();
        // A sent message is held for a while first, which is what gives Ctrl+Z something to take
        // back.
        if (state.contains(u"held")) {
            ComposeDraft draft;
            draft.subject = QStringLiteral("Held");
            f->model->send(OutgoingMessage(), gmail, draft);
        }
        // The focus request is a counter, so the check needs its value from before the press and
        // expects exactly one more.
        const int focusBefore = f->model->searchFocusRequest();
        QCOMPARE(f->model->handleKey(key, modifiers, scanCode, state.contains(u"editing")), handled);

        const auto scopeOf = [&](const Account &a) { return MailScope::account(a.id); };
        if (effect == u"scope all")
            QVERIFY(f->model->scope() == MailScope::everything());
        else if (effect == u"scope gmail")
            QVERIFY(f->model->scope() == scopeOf(gmail));
        else if (effect == u"scope icloud")
            QVERIFY(f->model->scope() == scopeOf(icloud));
        else if (effect == u"scope custom")
            QVERIFY(f->model->scope() == scopeOf(custom));
        else if (effect == u"page inbox")
            QCOMPARE(f->model->section(), Page::inbox);
        else if (effect == u"not adding")
            QVERIFY(!f->model->addingAccount());
        else if (effect == u"compose")
            QVERIFY(f->model->composing());
        else if (effect == u"held")
            QVERIFY(f->model->hasPendingSend());
        else if (effect.startsWith(u"selected ")) {
            // Skips the nine characters of "selected ": "selected 1" leaves "1" and compares with
            // inbox.at(1), while "none" stands for an empty key.
            const QString which = effect.mid(9);
            QCOMPARE(f->model->selectedKey(), which == u"none" ? QString() : inbox.at(which.toInt()).id());
        } else if (effect.startsWith(u"toast "))
            QCOMPARE(f->model->toast()->message, effect.mid(6));
        else if (effect == u"reply requested")
            QTRY_VERIFY(f->model->composing() && f->model->compose()->kind == ComposeDraft::Kind::reply);
        else if (effect == u"search focus")
            QCOMPARE(f->model->searchFocusRequest(), focusBefore + 1);
    }

    void keyCodeDigits()
    {
        // Scan codes 10 to 18 are the digits 1 to 9 and 19 is 0; the neighbours 9 and 20 must give
        // no digit.
        QCOMPARE(keyCodeDigit(10), std::optional<int>(1));
        QCOMPARE(keyCodeDigit(18), std::optional<int>(9));
        QCOMPARE(keyCodeDigit(19), std::optional<int>(0));
        QCOMPARE(keyCodeDigit(20), std::nullopt);
        QCOMPARE(keyCodeDigit(9), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestAppModelKeys)
#include "tst_AppModelKeys.moc"
