// The window's keys: single-key mail commands, Ctrl+Alt+digit for the scope and Ctrl+Z for
// undo send, over the demo mailboxes.
#include "DemoModel.h"

#include "app/KeyCommands.h"

#include <QTest>

using namespace solvane;
using namespace solvane::test;

// What a row does to the model before the key, and what it checks after it.
using Setup = std::function<void(DemoModel &)>;
using Check = Setup;
// What a single key did, given the message selected before it.
using Effect = std::function<void(DemoModel &, const MessageSummary &selected)>;
// QTest keeps table cells as QVariant, so each type passed to addColumn and QFETCH needs a
// metatype. Check is an alias of Setup, the same type, so this declaration serves both columns and
// a second one for Check would be a redefinition.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Effect)
Q_DECLARE_METATYPE(solvane::KeyPress)

namespace {

// Builds the press of a key that types a character. The key is the upper-case code whatever the
// modifiers, and the scan code stays 0, outside the 10 to 19 range that digit() uses, so such a
// press can't pass for a top-row digit.
KeyPress letter(char c, Qt::KeyboardModifiers modifiers = {})
{
    const QChar upper = QChar(c).toUpper();
    const bool shifted = modifiers & Qt::ShiftModifier;
    // Ctrl or Meta wins over Shift here: letter('z') with Ctrl has key 0x5A and text 0x5A & 0x1f =
    // 0x1A, and adding Shift gives the same text. Without them Shift only picks between "z" and
    // "Z".
    QString text = modifiers & (Qt::ControlModifier | Qt::MetaModifier)
                       ? QString(QChar(upper.unicode() & 0x1f)) // what X gives with Ctrl held
                       : QString(shifted ? upper : QChar(c));
    return {upper.unicode(), 0, modifiers, text};
}

// The text stays empty, so the key code alone tells which key this is.
KeyPress special(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return {key, 0, modifiers, {}};
}

// A top-row digit key: its X key code, and what the layout types there.
KeyPress digit(int n, Qt::KeyboardModifiers modifiers, const QString &typed = {})
{
    // The digit row runs from code 10 for 1 to code 18 for 9, and 0 comes last at 19. The general
    // formula would give 9 for digit 0, which is outside the row, hence the separate case. Digit 7
    // becomes 16.
    const quint32 scan = n == 0 ? 19 : 9 + n;
    // Only a null string falls back to the digit itself. A caller can still pass non-null empty
    // text for a key that types nothing, and the key then becomes 0.
    const QString text = typed.isNull() ? QString::number(n) : typed;
    return {text.isEmpty() ? 0 : int(text.at(0).toUpper().unicode()), scan, modifiers, text};
}

const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;

// Needs at least one inbox message in the demo data, since the result of first() is dereferenced
// directly.
void selectFirstInbox(DemoModel &d)
{
    d.model->setSelectedID(d.first(MailboxKind::inbox)->id());
}

// A sent message held back for undo, its card closed.
void holdASentMessage(DemoModel &d)
{
    const Account account = d.store->orderedAccounts().first();
    ComposeDraft draft;
    draft.accountID = account.id;
    draft.to = QStringLiteral("friend@example.org");
    draft.subject = QStringLiteral("Held");
    // The draft is opened before sending so that the last check proves that send() closed it. With
    // no draft open beforehand, that check would pass by itself.
    d.model->setCompose(draft);
    OutgoingMessage message;
    message.from = MailAddress{std::nullopt, account.email};
    message.to = {MailAddress{std::nullopt, draft.to}};
    message.subject = draft.subject;
    // The draft goes along with the message: taking the send back has to reopen a draft with the
    // subject "Held", which the Ctrl+Z rows look for.
    d.model->send(message, account, draft);
    QVERIFY(d.model->pendingSend());
    QVERIFY(!d.model->compose());
}

// The index counts from 0 in display order, one less than the digit pressed: Ctrl+Alt+1 is index
// 0.
QUuid accountAt(DemoModel &d, int i)
{
    return d.store->orderedAccounts().at(i).id;
}

// Reads the list as it is at the time of the call, so after a message has left, the same index
// names its successor.
QString visibleKey(DemoModel &d, int index)
{
    return d.model->visibleMessages().at(index).id();
}

// What a key could have changed in the model.
struct Observed {
    std::optional<QString> selectedID;
    std::optional<ComposeDraft> compose;
    std::optional<QString> toast;
    int searchFocusRequest = 0;
    bool flagged = false;
    bool seen = false;
    QStringList visible;

    // The key names the message whose flags are recorded, which need not be the selected one. A
    // key the store doesn't know leaves both flags false instead of failing.
    Observed(DemoModel &d, const QString &key)
        : selectedID(d.model->selectedID()), compose(d.model->compose()),
          searchFocusRequest(d.model->searchFocusRequest())
    {
        if (d.model->toast())
            toast = d.model->toast()->message;
        const auto message = d.store->message(key);
        flagged = message && message->isFlagged;
        seen = message && message->isSeen;
        for (const MessageSummary &m : d.model->visibleMessages())
            visible.append(m.id());
    }
    // The defaulted comparison covers each field, so a field added to the struct joins the
    // "nothing changed" check in singleKeys() without further work.
    bool operator==(const Observed &) const = default;
};

} // namespace

// Two tables drive handleKey(): keys() brings a model into a given state before the press, while
// singleKeys() starts from one fixed selection and tries each press with and without a focused
// text field. Each row builds its own DemoModel, so rows can't affect one another.
class TestKeyCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digitsByKeyCode()
    {
        QCOMPARE(keyCodeDigit(10), 1);
        QCOMPARE(keyCodeDigit(18), 9);
        QCOMPARE(keyCodeDigit(19), 0);
        // Codes 9 and 20 are the direct neighbours of the digit row and guard both ends of the
        // range.
        QVERIFY(!keyCodeDigit(9));
        QVERIFY(!keyCodeDigit(20));
        // Shift is in what a key types; Ctrl is not.
        QCOMPARE(KeyPress({Qt::Key_NumberSign, 12, Qt::ShiftModifier, QStringLiteral("#")}).characters(),
                 QStringLiteral("#"));
        // The text of this press is the control character 0x1A, so characters() has to give back
        // the plain letter for commands to be matched by what is typed.
        QCOMPARE(letter('z', Qt::ControlModifier).characters(), QStringLiteral("z"));
    }

    // The editing column says whether a text field has the focus, and handled is the result
    // expected from handleKey(). The check also runs for presses that aren't handled, to show that
    // they left the model alone.
    void keys_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<KeyPress>("press");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<Check>("check");

        const Setup none = [](DemoModel &) {};
        const Check nothingChanged = [](DemoModel &d) {
            QVERIFY(!d.model->compose());
            QCOMPARE(d.model->scope(), MailScope::everything());
        };
        const Check composeOpen = [](DemoModel &d) { QVERIFY(d.model->compose()); };
        // A negative index stands for all accounts. Account ids exist only once a row has its
        // model, so the index is captured here and turned into an id when the check runs.
        auto scopeIs = [](int account) {
            return Check([account](DemoModel &d) {
                QCOMPARE(d.model->scope(), account < 0 ? MailScope::everything()
                                                       : MailScope::account(accountAt(d, account)));
            });
        };
        auto onPage = [](Page page) {
            return Setup([page](DemoModel &d) { d.model->showPage(page); });
        };

        // Ctrl+Alt+digit: the scope, by what the key types or else by its key code.
        QTest::newRow("ctrl+alt+1: first account") << none << digit(1, ctrlAlt) << false << true << scopeIs(0);
        // Scope keys work even in a text field, unlike the single keys, which would be typed into
        // it.
        QTest::newRow("ctrl+alt+3 while typing") << none << digit(3, ctrlAlt) << true << true << scopeIs(2);
        // The scope is narrowed to one account first. All inboxes is where the model starts, so
        // without this step the row would pass even if the key did nothing.
        QTest::newRow("ctrl+alt+0: all inboxes")
            << Setup([](DemoModel &d) { d.model->setScope(MailScope::account(accountAt(d, 1))); })
            << digit(0, ctrlAlt) << false << true << scopeIs(-1);
        QTest::newRow("ctrl+alt+7: past the last account") << none << digit(7, ctrlAlt) << false << false << scopeIs(-1);
        // The typed text holds no digit, so the scan code has to decide: 9 + 2 = 11, which is
        // digit 2 and therefore the account at index 1.
        QTest::newRow("ctrl+alt+2 on a layout typing é") << none << digit(2, ctrlAlt, QStringLiteral("é"))
                                                     << false << true << scopeIs(1);
        QTest::newRow("ctrl+alt+1 from settings") << onPage(Page::settings) << digit(1, ctrlAlt) << false << true
                                                  << Check([](DemoModel &d) { QCOMPARE(d.model->section(), Page::inbox); });
        QTest::newRow("ctrl+alt+1 while adding an account")
            << Setup([](DemoModel &d) { d.model->setAddingAccount(true); }) << digit(1, ctrlAlt) << false << true
            << Check([](DemoModel &d) { QVERIFY(!d.model->addingAccount()); });
        // An open draft blocks the scope change: the press is reported as not handled and the
        // scope stays on all inboxes.
        QTest::newRow("ctrl+alt+1 with a draft open")
            << Setup([](DemoModel &d) { d.model->setCompose(ComposeDraft()); }) << digit(1, ctrlAlt) << false
            << false << scopeIs(-1);
        QTest::newRow("meta+ctrl+alt+1") << none << digit(1, ctrlAlt | Qt::MetaModifier) << false << false << scopeIs(-1);

        // Ctrl alone: only Ctrl+Z, and only for a held message (none here).
        QTest::newRow("ctrl+z with nothing held") << none << letter('z', Qt::ControlModifier) << false << false << nothingChanged;
        const Check draftBack = [](DemoModel &d) {
            QVERIFY(!d.model->pendingSend());
            QCOMPARE(d.model->compose()->subject, QStringLiteral("Held"));
        };
        QTest::newRow("ctrl+z takes a held message back")
            << Setup(holdASentMessage) << letter('z', Qt::ControlModifier) << false << true << draftBack;
        QTest::newRow("ctrl+shift+z too")
            << Setup(holdASentMessage) << letter('z', Qt::ControlModifier | Qt::ShiftModifier) << false << true << draftBack;
        // With a text field focused, Ctrl+Z is left to that field for its own undo, and the
        // message stays held.
        QTest::newRow("ctrl+z held but typing")
            << Setup(holdASentMessage) << letter('z', Qt::ControlModifier) << true << false
            << Check([](DemoModel &d) { QVERIFY(d.model->pendingSend()); });
        QTest::newRow("ctrl+n is the menu's") << none << letter('n', Qt::ControlModifier) << false << false << nothingChanged;

        // Single keys.
        QTest::newRow("c: new message") << none << letter('c') << false << true << composeOpen;
        QTest::newRow("shift+r: reply like r")
            << Setup(selectFirstInbox) << letter('r', Qt::ShiftModifier) << false << true << composeOpen;
        QTest::newRow("c while typing") << none << letter('c') << true << false << nothingChanged;
        QTest::newRow("c on settings") << onPage(Page::settings) << letter('c') << false << false << nothingChanged;
        QTest::newRow("c on subscriptions") << onPage(Page::subscriptions) << letter('c') << false << false << nothingChanged;
        QTest::newRow("alt+j") << none << letter('j', Qt::AltModifier) << false << false << nothingChanged;
        QTest::newRow("j with a draft open")
            << Setup([](DemoModel &d) { d.model->setCompose(ComposeDraft()); }) << letter('j') << false << false
            << Check([](DemoModel &d) { QVERIFY(!d.model->selectedID()); });
        QTest::newRow("j: next message") << none << letter('j') << false << true
                                         << Check([](DemoModel &d) { QVERIFY(d.model->selectedID()); });
        QTest::newRow("shift+down moves too") << none << special(Qt::Key_Down, Qt::ShiftModifier) << false << true
                                              << Check([](DemoModel &d) { QVERIFY(d.model->selectedID()); });
        QTest::newRow("/: focus the search") << none << letter('/') << false << true
                                             << Check([](DemoModel &d) { QCOMPARE(d.model->searchFocusRequest(), 1); });
        // Escape is taken only when there is a selection to clear. With none, as in the next row,
        // it is reported as not handled and stays available to others.
        QTest::newRow("escape clears the selection") << Setup(selectFirstInbox) << special(Qt::Key_Escape) << false
                                                     << true << Check([](DemoModel &d) { QVERIFY(!d.model->selectedID()); });
        QTest::newRow("escape with nothing selected") << none << special(Qt::Key_Escape) << false << false << nothingChanged;
        // Unlike Escape, this command key is consumed even though there is no message to act on.
        QTest::newRow("e with nothing selected is still taken") << none << letter('e') << false << true << nothingChanged;
        QTest::newRow("x: not a command") << none << letter('x') << false << false << nothingChanged;
        // Built by hand because the typed character differs from the key's digit: scan code 12 is
        // the 3 key, yet with Shift it types "#", and that character selects the command.
        QTest::newRow("shift+3 types # and trashes")
            << Setup(selectFirstInbox) << KeyPress{Qt::Key_NumberSign, 12, Qt::ShiftModifier, QStringLiteral("#")}
            << false << true << Check([](DemoModel &d) { QCOMPARE(d.model->toast()->message, QStringLiteral("Moved to Trash")); });
        // AltGr arrives as GroupSwitchModifier and is part of how some layouts type "#", so it
        // must not block the command the way plain Alt does for "alt+j".
        QTest::newRow("# typed with AltGr trashes")
            << Setup(selectFirstInbox) << KeyPress{Qt::Key_NumberSign, 12, Qt::GroupSwitchModifier, QStringLiteral("#")}
            << false << true << Check([](DemoModel &d) { QVERIFY(d.model->toast()); });
        QTest::newRow("e archives the selected inbox message")
            << Setup(selectFirstInbox) << letter('e') << false << true
            << Check([](DemoModel &d) { QCOMPARE(d.model->toast()->message, QStringLiteral("Archived")); });
    }

    // Each single-key command: taken with no text field focused, and left to the field (where
    // it is a letter typed) when one has the focus. The list's second message is selected
    // before the key.
    void singleKeys_data()
    {
        QTest::addColumn<KeyPress>("press");
        QTest::addColumn<Effect>("effect");

        // Indexes refer to the list after the key. The test selects index 1, so moving on expects
        // 2 and moving back expects 0.
        auto selects = [](int index) {
            return Effect([index](DemoModel &d, const MessageSummary &) {
                QCOMPARE(d.model->selectedKey(), visibleKey(d, index));
            });
        };
        // The message leaves the list with a confirmation, and the next one takes its place.
        auto moves = [](const QString &toast) {
            return Effect([toast](DemoModel &d, const MessageSummary &selected) {
                QCOMPARE(d.model->toast()->message, toast);
                QVERIFY(!Observed(d, selected.id()).visible.contains(selected.id()));
                // Once the message at index 1 is gone, the one that was at index 2 has moved up to
                // 1 and should now be selected.
                QCOMPARE(d.model->selectedKey(), visibleKey(d, 1));
            });
        };
        auto opens = [](ComposeDraft::Kind kind, bool all) {
            return Effect([kind, all](DemoModel &d, const MessageSummary &selected) {
                // Waits for the draft, as it may open only after the event loop has run.
                QTRY_VERIFY(d.model->compose());
                QCOMPARE(d.model->compose()->kind, kind);
                const ComposeDraft &draft = *d.model->compose();
                if (kind == ComposeDraft::Kind::reply) {
                    // The expected recipients come from the model's own reply rule, applied to the
                    // same message and accounts. This shows that the key passes the right
                    // arguments on; the check for Ola below tests the recipients independently of
                    // that rule.
                    const ComposeDraft expected =
                        AppModel::replyBody(selected, std::nullopt, all, d.store->accounts());
                    QCOMPARE(draft.to, expected.to);
                    QCOMPARE(draft.cc, expected.cc);
                    QCOMPARE(draft.original.value().id(), selected.id());
                    QCOMPARE((draft.to + draft.cc).contains(QStringLiteral("ola@example.org")), all);
                } else if (kind == ComposeDraft::Kind::forward) {
                    QCOMPARE(draft.accountID, std::optional<QUuid>(selected.accountID));
                    // Only the end of the subject is compared, which leaves room for a forward
                    // prefix.
                    QVERIFY(draft.subject.endsWith(selected.displaySubject()));
                    QVERIFY(draft.to.isEmpty());
                } else {
                    QVERIFY(!draft.original && draft.to.isEmpty());
                }
            });
        };
        // The selected message is a copy taken before the key, so its flag still holds the old
        // value to compare with. The read check below works the same way.
        const Effect star = [](DemoModel &d, const MessageSummary &selected) {
            QCOMPARE(d.store->message(selected.id())->isFlagged, !selected.isFlagged);
        };
        const Effect read = [](DemoModel &d, const MessageSummary &selected) {
            QCOMPARE(d.store->message(selected.id())->isSeen, !selected.isSeen);
        };
        const KeyPress hash{Qt::Key_NumberSign, 12, Qt::ShiftModifier, QStringLiteral("#")};

        QTest::newRow("j: next") << letter('j') << selects(2);
        QTest::newRow("k: previous") << letter('k') << selects(0);
        QTest::newRow("down: next") << special(Qt::Key_Down) << selects(2);
        QTest::newRow("up: previous") << special(Qt::Key_Up) << selects(0);
        QTest::newRow("e: archive") << letter('e') << moves(QStringLiteral("Archived"));
        QTest::newRow("#: trash") << hash << moves(QStringLiteral("Moved to Trash"));
        QTest::newRow("delete: trash") << special(Qt::Key_Delete) << moves(QStringLiteral("Moved to Trash"));
        QTest::newRow("backspace: trash") << special(Qt::Key_Backspace) << moves(QStringLiteral("Moved to Trash"));
        QTest::newRow("s: star") << letter('s') << star;
        QTest::newRow("shift+s: star too") << letter('s', Qt::ShiftModifier) << star;
        QTest::newRow("u: read or unread") << letter('u') << read;
        QTest::newRow("r: reply") << letter('r') << opens(ComposeDraft::Kind::reply, false);
        QTest::newRow("a: reply all") << letter('a') << opens(ComposeDraft::Kind::reply, true);
        QTest::newRow("f: forward") << letter('f') << opens(ComposeDraft::Kind::forward, false);
        QTest::newRow("c: new message") << letter('c') << opens(ComposeDraft::Kind::newMessage, false);
        QTest::newRow("/: the search field") << letter('/') << Effect([](DemoModel &d, const MessageSummary &) {
            QCOMPARE(d.model->searchFocusRequest(), 1);
        });
        QTest::newRow("escape: no selection") << special(Qt::Key_Escape) << Effect([](DemoModel &d, const MessageSummary &) {
            QVERIFY(!d.model->selectedID());
        });
    }

    void singleKeys()
    {
        QFETCH(KeyPress, press);
        QFETCH(Effect, effect);

        DemoModel d;
        // The selected message needs a neighbour on each side, or j and k would have nowhere to
        // go.
        QVERIFY(d.model->visibleMessages().size() >= 3);
        MessageSummary selected = d.model->visibleMessages().at(1);
        // Sent to the user and two more people, so that reply and reply-all differ.
        auto snapshots = d.store->snapshots();
        for (MessageSummary &m : snapshots[selected.accountID].messages[MailboxKind::inbox])
            if (m.id() == selected.id()) {
                m.to.append(MailAddress{QStringLiteral("Ola"), QStringLiteral("ola@example.org")});
                m.cc = {MailAddress{std::nullopt, QStringLiteral("piotr@example.org")}};
            }
        // The loop edited a local copy, so the added recipients reach the store only through this
        // call.
        d.store->setSnapshots(snapshots);
        // Fetched again because the earlier copy lacks the new recipients, and the reply checks
        // compute their expectation from it.
        selected = d.store->message(selected.id()).value();
        d.model->setSelectedID(selected.id());

        const Observed before(d, selected.id());
        QVERIFY(!handleKey(*d.model, press, true));
        // Lets queued work run before comparing, so that a change made late by the ignored key is
        // caught as well.
        QCoreApplication::processEvents();
        QVERIFY(Observed(d, selected.id()) == before);

        // The same press on the same, still unchanged model now has to act, so the focus argument
        // is the only difference between the two calls.
        QVERIFY(handleKey(*d.model, press, false));
        effect(d, selected);
    }

    void keys()
    {
        QFETCH(Setup, setup);
        QFETCH(KeyPress, press);
        QFETCH(bool, editing);
        QFETCH(bool, handled);
        QFETCH(Check, check);

        DemoModel d;
        setup(d);
        // A mismatch ends the row here, so the check runs only when the return value was as
        // expected.
        QCOMPARE(handleKey(*d.model, press, editing), handled);
        check(d);
    }
};

QTEST_MAIN(TestKeyCommands)
#include "tst_KeyCommands.moc"
