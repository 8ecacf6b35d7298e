// The settings page without a window: its items and switch rows under each condition, the
// Forget wording, the inbox rows' rename and removal, the signature rows, the appearance
// choice and the assistant section's command line and installer (against files in a private
// settings folder).
#include "FakeSetupModel.h"
#include "SetupTestSupport.h"

#include "app/AppModel.h"
#include "app/MainMenu.h"
#include "model/Preferences.h"
#include "screens/setup/AppearancePicker.h"
#include "screens/setup/ClaudeSection.h"
#include "screens/setup/SettingsInboxRow.h"
#include "screens/setup/SettingsPage.h"
#include "screens/setup/SignatureRow.h"
#include "store/MailStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using ID = Provider::ID;
using test::stored;

// Data tables keep their cells through Qt's meta-type system, so the optional types are declared
// to it before they serve as columns. An empty optional then stays distinct from false or from an
// empty string.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Encodes a solid blue image in memory. The format is named outright because a buffer has no file
// suffix to derive it from, and `bytes` is declared before the buffer that writes into it, so it
// outlives the buffer.
QByteArray pngBytes(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Stands in for the real desktop. The application lookup ignores the name it is asked for: a
// non-empty path means installed, an empty string means not. The notch answer has three states,
// and the empty optional stands for having no screen.
SettingsPage::Desktop desktop(bool siblingInstalled, std::optional<bool> screenHasNotch)
{
    SettingsPage::Desktop d;
    // Both lambdas capture by value because they are called long after this function has returned.
    d.findApplication = [siblingInstalled](const QString &) {
        return siblingInstalled ? QStringLiteral("/usr/share/applications/sibling.desktop") : QString();
    };
    d.screenHasNotch = [screenHasNotch] { return screenHasNotch; };
    return d;
}

// Keeps the rows' order, so comparing the result checks the order of the switches as well as their
// presence.
QStringList titles(const QList<SettingsPage::SwitchRow> &rows)
{
    QStringList list;
    for (const auto &row : rows)
        list << row.title;
    return list;
}

} // namespace

// Qt Test runs each private slot, pairing a function with its `_data` table and calling init()
// before every row. The store and the page are new for each row, while the home folder, the
// preferences and the fake model live through the whole run. A value that init() does not reset
// carries over, so a test sets whatever preference it depends on.
class TestSettingsPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void itemsAndTheSiblingApp_data();
    void itemsAndTheSiblingApp();
    void restingNotchRow_data();
    void restingNotchRow();
    void switchTable_data();
    void switchTable();
    void switchesWriteOnlyTheirPreference();
    void forgetButton_data();
    void forgetButton();
    void footer_data();
    void footer();
    void addInboxAndShowMe();
    void rowsKeepTheirStateWhileTheirAccountStays();
    void rename_data();
    void rename();
    void removal();
    void signatureSummary_data();
    void signatureSummary();
    void signatureEditorSavesChangesAfterOpening();
    void handSignature_data();
    void handSignature();
    void commandLineQuoting_data();
    void commandLineQuoting();
    void copyCommand();
    void installer_data();
    void installer();
    void appearance_data();
    void appearance();

private:
    // Appends one account to the store and returns a copy, whose id the tests use to look up the
    // page's rows.
    Account addAccount(std::optional<QString> nickname = std::nullopt);

    // Members are destroyed in reverse order, so the folder goes last, after the preferences kept
    // in it, and the page goes first, before the store, model and preferences it points to.
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    // Records calls and toasts in lists that keep growing until init() clears them.
    test::FakeSetupModel model;
    std::unique_ptr<SettingsPage> page;
};

void TestSettingsPage::initTestCase()
{
    // The home has to be in place before the first Preferences object exists, so that the settings
    // are read and written there. If this check fails, Qt Test runs none of the test functions.
    QVERIFY(test::useTemporaryHome(home));
    preferences = std::make_unique<Preferences>();
}

void TestSettingsPage::init()
{
    // The page was given a plain pointer to the old store, so it has to go before the store is
    // replaced. On the first call both are null and this does nothing.
    page.reset();
    store = std::make_unique<MailStore>(preferences.get(), false);
    // Every row starts with an empty account list; a test that needs an inbox adds its own.
    store->setAccounts({});
    preferences->setNotchAlerts(true);
    preferences->setSenderRules({});
    // Several tests compare these lists as a whole, for example exactly one toast after an
    // install, so entries from an earlier row would make them fail.
    model.calls.clear();
    model.toasts.clear();
    model.adding = false;
    page = std::make_unique<SettingsPage>();
    page->setStore(store.get());
    page->setModel(&model);
    page->setPreferences(preferences.get());
    // The default desktop has no sibling app and a screen known to have no notch. With alerts
    // switched on above, this is the state in which the resting notch row shows.
    page->setDesktop(desktop(false, false));
}

Account TestSettingsPage::addAccount(std::optional<QString> nickname)
{
    // The address is fixed because expectations elsewhere derive from it: the rename placeholder
    // is "ada.lovelace", the label without a nickname is "Example", and the removal dialog shows
    // the address in full.
    Account account = stored(QStringLiteral("ada.lovelace@example.org"), ID::other, std::move(nickname));
    // setAccounts() replaces the whole list, so the present accounts are copied and the new one is
    // added at the end.
    store->setAccounts(MailStore::Accounts(store->accounts()) << account);
    return account;
}

// The two rows differ in one item: "sibling" stands between "writing" and "privacy" only when the
// app is not found. The text of the first new-mail switch changes with the same condition.
void TestSettingsPage::itemsAndTheSiblingApp_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("notchDescription");
    QTest::newRow("sibling installed")
        << true
        << QStringList{"title", "inboxes", "appearance", "inbox", "newMail", "claude", "reading", "writing", "privacy", "footer"}
        << "Important mail drops down from the top of the screen for a few seconds. While Marlune is open, it shows in Marlune's island instead, so there's only ever one.";
    QTest::newRow("no sibling")
        << false
        << QStringList{"title", "inboxes", "appearance", "inbox", "newMail", "claude", "reading", "writing", "sibling", "privacy", "footer"}
        << "Important mail drops down from the notch for a few seconds. Computers without a notch get one drawn at the top of the screen.";
}

void TestSettingsPage::itemsAndTheSiblingApp()
{
    QFETCH(bool, installed);
    // This replaces the desktop that init() had already set, so the page must follow a later
    // change and not just the first one.
    page->setDesktop(desktop(installed, false));
    QTEST(page->items(), "items");
    // Taking the first row relies on the notch alerts switch leading the section whether or not
    // the sibling is installed.
    QTEST(page->switchRows(QStringLiteral("newMail")).first().description, "notchDescription");
}

// The middle switch needs two things at once: alerts on and a screen known to have no notch. An
// empty answer, with no screen at all, hides it just as a notch does.
void TestSettingsPage::restingNotchRow_data()
{
    QTest::addColumn<bool>("notchAlerts");
    QTest::addColumn<std::optional<bool>>("screenHasNotch");
    QTest::addColumn<QStringList>("newMailRows");
    const QStringList with{"Show new mail in the notch", "Keep a notch at the top of the screen", "Copy sign-in codes"};
    const QStringList without{"Show new mail in the notch", "Copy sign-in codes"};
    QTest::newRow("alerts on, screen without notch") << true << std::optional<bool>(false) << with;
    QTest::newRow("alerts on, screen with notch") << true << std::optional<bool>(true) << without;
    QTest::newRow("alerts on, no screen") << true << std::optional<bool>() << without;
    QTest::newRow("alerts off, screen without notch") << false << std::optional<bool>(false) << without;
}

void TestSettingsPage::restingNotchRow()
{
    QFETCH(bool, notchAlerts);
    QFETCH(std::optional<bool>, screenHasNotch);
    int asked = 0;
    SettingsPage::Desktop d = desktop(false, screenHasNotch);
    // Replaces the helper's answer with one that also counts the questions. It has to happen
    // before setDesktop(), which hands the struct to the page.
    d.screenHasNotch = [&asked, screenHasNotch] { ++asked; return screenHasNotch; };
    page->setDesktop(d);
    // Switched on first so that the last check of this test means something: the stored value must
    // still be true after its row has disappeared.
    preferences->setRestingNotch(true);
    preferences->setNotchAlerts(notchAlerts);
    QTEST(titles(page->switchRows(QStringLiteral("newMail"))), "newMailRows");
    // The screen is consulted only while notch alerts are on.
    QCOMPARE(asked > 0, notchAlerts);

    // Turning alerts off drops the row at once and leaves its preference alone.
    QSignalSpy changed(page.get(), &SettingsPage::changed);
    // In the "alerts off" row this sets the value it already has, and the page must then stay
    // silent. In the other rows at least one change signal is expected; the exact number is left
    // open.
    preferences->setNotchAlerts(false);
    QCOMPARE(changed.count() > 0, notchAlerts);
    QVERIFY(!titles(page->switchRows(QStringLiteral("newMail"))).contains("Keep a notch at the top of the screen"));
    QVERIFY(preferences->restingNotch());
}

// Each row ties a switch's section, title and full description to the name of the Preferences
// property behind it. The resting notch entry is found only because init() turns alerts on and
// supplies a screen without a notch.
void TestSettingsPage::switchTable_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("preference");
    QTest::newRow("smart inbox") << "inbox" << "Smart Inbox"
        << "Mail from people and anything about your security goes to Important. Newsletters, receipts and notifications wait in Other. Right-click a message to always file its sender."
        << "smartInbox";
    QTest::newRow("resting notch") << "newMail" << "Keep a notch at the top of the screen"
        << "This screen has no notch, so Solvane draws a small one in the middle of the menu bar for new mail to drop down from. Click it to open Solvane."
        << "restingNotch";
    QTest::newRow("codes") << "newMail" << "Copy sign-in codes"
        << "When a one-time code arrives, it goes straight to the clipboard. Paste it where you're signing in."
        << "copyCodes";
    QTest::newRow("images") << "reading" << "Load remote images"
        << "Images from the web can tell a sender when you opened their email. When this is off, they wait for a click."
        << "loadRemoteImages";
    QTest::newRow("undo send") << "writing" << "Undo Send"
        << "Mail waits 10 seconds before it goes, so you can take it back. Click Undo or press Ctrl+Z."
        << "undoSend";
    QTest::newRow("sent with") << "writing" << "Add “Sent with Solvane” to messages"
        << "One short line under what you write, below your signature. It's how other people hear about the app."
        << "addSignature";
}

void TestSettingsPage::switchTable()
{
    QFETCH(QString, section);
    QFETCH(QString, title);
    QFETCH(QString, preference);
    const auto rows = page->switchRows(section);
    // Rows are found by title, so their position does not matter here. The check below stops the
    // test before the end iterator could be dereferenced.
    auto row = std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.title == title; });
    QVERIFY(row != rows.end());
    QTEST(row->description, "description");
    QCOMPARE(row->preference, preference);

    // The row's switch flips exactly its preference, both ways.
    const QByteArray property = preference.toLatin1();
    // The starting value is read and not assumed, since preferences carry over between tests.
    // Flipping it and flipping it back covers both directions and leaves the preference as it was.
    const bool before = preferences->property(property).toBool();
    page->setSwitch(preference, !before);
    QCOMPARE(preferences->property(property).toBool(), !before);
    page->setSwitch(preference, before);
    QCOMPARE(preferences->property(property).toBool(), before);
}

void TestSettingsPage::switchesWriteOnlyTheirPreference()
{
    // A name the page does not show is not a way into other settings.
    preferences->setOnboarded(false);
    // Both values start as false so that a write getting through setSwitch() would be visible as
    // true.
    preferences->setClaudeCanChangeMail(false);
    page->setSwitch(QStringLiteral("onboarded"), true);
    page->setSwitch(QStringLiteral("claudeCanChangeMail"), true);
    QVERIFY(!preferences->onboarded());
    QVERIFY(!preferences->claudeCanChangeMail());
}

// With no rules the label is empty, one rule takes the singular, and larger counts take the plural
// with the number written in digits.
void TestSettingsPage::forgetButton_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<QString>("label");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "Forget 1 sender rule";
    QTest::newRow("two") << 2 << "Forget 2 sender rules";
    QTest::newRow("twelve") << 12 << "Forget 12 sender rules";
}

void TestSettingsPage::forgetButton()
{
    QFETCH(int, rules);
    SenderRules map;
    // The index makes every address different, so the map holds exactly as many rules as the row
    // asks for: 2 gives sender0 and sender1, and the label must say 2.
    for (int i = 0; i < rules; ++i)
        map.insert(QStringLiteral("sender%1@example.org").arg(i), MailCategory::important);
    preferences->setSenderRules(map);
    QTEST(page->forgetLabel(), "label");
    // Also called in the row without rules, where forgetting must simply leave the map and the
    // label empty.
    page->forgetSenderRules();
    QVERIFY(preferences->senderRules().isEmpty());
    QCOMPARE(page->forgetLabel(), QString());
}

// An empty version leaves the space after the name in place, so the expected text is "Solvane "
// with a trailing blank.
void TestSettingsPage::footer_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("footer");
    QTest::newRow("no version") << "" << "Solvane ";
    QTest::newRow("version") << "2.3.1" << "Solvane 2.3.1";
}

void TestSettingsPage::footer()
{
    QFETCH(QString, version);
    QTEST(SettingsPage::footer(version), "footer");
    // The overload without an argument uses the version set at build time. The macro must expand
    // to a string literal, because it is joined to the text before it during compilation.
    QCOMPARE(page->footer(), QStringLiteral("Solvane " SOLVANE_VERSION));
}

void TestSettingsPage::addInboxAndShowMe()
{
    page->addInbox();
    // Comparing the whole list also proves that adding an inbox asks the model for nothing else.
    QCOMPARE(model.calls, QStringList{"addingAccount=true"});

    // "Show me" goes to the menu's preview command, also with notch alerts off.
    int previews = 0;
    MainMenu::Host host;
    // The host's callback only counts, so no notch has to be drawn. The counter is declared before
    // the host and the menu and therefore outlives the lambda that refers to it.
    host.previewNotch = [&previews] { ++previews; };
    MainMenu menu(host);
    addAccount();
    AppModel app(store.get(), preferences.get());
    menu.setModel(&app);
    preferences->setNotchAlerts(false);
    page->previewNotch(&menu);
    QCOMPARE(previews, 1);
    page->previewNotch(nullptr); // no menu yet: nothing happens
    QCOMPARE(previews, 1);
}

void TestSettingsPage::rowsKeepTheirStateWhileTheirAccountStays()
{
    const Account first = addAccount();
    // The page identifies its rows by the account id written without braces; the lookups in the
    // tests below use the same form.
    const QString id = first.id.toString(QUuid::WithoutBraces);
    QCOMPARE(page->accountIDs(), QStringList{id});
    SettingsInboxRow *row = page->inboxRow(id);
    QVERIFY(row);
    // Gives the row some state of its own. A row that was rebuilt by the next change would come
    // back with renaming off.
    row->toggleRename();

    // A change that keeps the list (a signature stored) keeps the rows and the list.
    QSignalSpy listChanged(page.get(), &SettingsPage::accountIDsChanged);
    store->setSignature(QStringLiteral("Ada"), first.id);
    QCOMPARE(listChanged.count(), 0);
    // Compares pointers, so an equal-looking replacement does not pass: the very same object must
    // survive the store's change.
    QCOMPARE(page->inboxRow(id), row);
    QVERIFY(row->renaming());

    // The account's leaving drops its row.
    QPointer<SettingsInboxRow> watched(row);
    // The lookup must stop finding the row at once, but the object itself may be deleted a little
    // later. The guarded pointer turns null on deletion, and the final check runs the event loop
    // while it waits for that.
    store->setAccounts({});
    QCOMPARE(listChanged.count(), 1);
    QVERIFY(!page->inboxRow(id));
    QTRY_VERIFY(!watched);
}

void TestSettingsPage::rename_data()
{
    // Steps: "rename" (the button), "done", "type:<text>", "return", "escape", "focusOut".
    QTest::addColumn<std::optional<QString>>("nickname");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("draftAtStart");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QString>("label");
    using S = std::optional<QString>;
    // Focus loss follows Return here, as a field that closes also loses focus. The second commit
    // arrives when renaming is already over and must change nothing.
    QTest::newRow("return commits") << S() << QStringList{"rename", "type:Work", "return", "focusOut"}
                                    << "" << S("Work") << "Work";
    QTest::newRow("done commits") << S("Home") << QStringList{"rename", "type:Work", "done"}
                                  << "Home" << S("Work") << "Work";
    QTest::newRow("focus loss commits") << S() << QStringList{"rename", "type:Work", "focusOut"}
                                        << "" << S("Work") << "Work";
    // The draft "Work" is dropped by Escape, and the focus loss that follows must not store it
    // after all.
    QTest::newRow("escape then focus loss") << S("Home") << QStringList{"rename", "type:Work", "escape", "focusOut"}
                                            << "Home" << S("Home") << "Home";
    QTest::newRow("spaces trimmed") << S() << QStringList{"rename", "type:  Work \t", "return"}
                                    << "" << S("Work") << "Work";
    // Three spaces trim to nothing, which is stored as no nickname and not as an empty one. The
    // label then falls back to "Example".
    QTest::newRow("blank clears") << S("Home") << QStringList{"rename", "type:   ", "return"}
                                  << "Home" << S() << "Example";
    // No rename has begun, so the draft is empty. A commit that ignored this would wipe out
    // "Home".
    QTest::newRow("focus loss without rename") << S("Home") << QStringList{"focusOut"} << "" << S("Home") << "Home";
}

void TestSettingsPage::rename()
{
    QFETCH(std::optional<QString>, nickname);
    QFETCH(QStringList, steps);
    QFETCH(QString, draftAtStart);
    const Account account = addAccount(nickname);
    SettingsInboxRow *row = page->inboxRow(account.id.toString(QUuid::WithoutBraces));
    QSignalSpy focus(row, &SettingsInboxRow::focusRequested);
    // The placeholder is the part of the address before the @ sign, whether or not the account has
    // a nickname.
    QCOMPARE(row->placeholder(), QStringLiteral("ada.lovelace"));
    for (const QString &step : steps) {
        if (step == "rename") {
            row->toggleRename();
            QCOMPARE(row->draftName(), draftAtStart);
            QVERIFY(row->renaming());
            QCOMPARE(row->renameTitle(), QStringLiteral("Done"));
            QCOMPARE(row->buttonsOpacity(), 1.0); // shown while renaming, without hover
            // Starting a rename asks for the keyboard focus once. The exact count holds because no
            // row of the table starts more than one rename.
            QCOMPARE(focus.count(), 1);
        } else if (step == "done") {
            // The button is a toggle: its second press ends the rename and commits the draft.
            row->toggleRename();
        } else if (step.startsWith("type:")) {
            // Skips the five characters of "type:" and keeps the rest as it is, so "type:  Work
            // \t" types two spaces, the word, a space and a tab.
            row->setDraftName(step.mid(5));
        } else if (step == "return" || step == "focusOut") {
            // Return and focus loss take the same path, so commitRename() must cope with being
            // called twice or with no rename open.
            row->commitRename();
        } else if (step == "escape") {
            row->cancelRename();
        }
    }
    QVERIFY(!row->renaming());
    QCOMPARE(row->renameTitle(), QStringLiteral("Rename"));
    // The store and the row are checked separately: one shows what was saved, the other what the
    // user sees, and they differ when there is no nickname.
    QTEST(store->accounts().first().nickname, "stored");
    QTEST(row->label(), "label");
}

void TestSettingsPage::removal()
{
    // The nickname matters: with "Work" as the label, a dialog that used the label instead of the
    // address would be caught.
    const Account account = addAccount(QStringLiteral("Work"));
    SettingsInboxRow *row = page->inboxRow(account.id.toString(QUuid::WithoutBraces));
    // Without hover or a rename the buttons are fully transparent; hovering alone brings them up
    // and tints the row.
    QCOMPARE(row->buttonsOpacity(), 0.0);
    row->setHovering(true);
    QCOMPARE(row->buttonsOpacity(), 1.0);
    QCOMPARE(row->fillOpacity(), 0.08);

    // The dialog names the address, not the label; cancelling removes nothing.
    row->setConfirmsRemoval(true);
    QCOMPARE(row->removalTitle(), QStringLiteral("Remove ada.lovelace@example.org?"));
    QCOMPARE(row->removalMessage(),
             QStringLiteral("Its mail stays on the server. Solvane forgets the password and the copies on this computer."));
    row->setConfirmsRemoval(false);
    QCOMPARE(store->accounts().size(), 1);

    row->setConfirmsRemoval(true);
    // The row is not touched after this call, since the account's leaving also drops its row from
    // the page.
    row->remove();
    QVERIFY(store->accounts().isEmpty());
    QVERIFY(page->accountIDs().isEmpty());
}

void TestSettingsPage::signatureSummary_data()
{
    QTest::addColumn<std::optional<QString>>("signature");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("opacity");
    using S = std::optional<QString>;
    QTest::newRow("none") << S() << "No signature" << "Add" << 0.38;
    QTest::newRow("one line") << S("Ada") << "Ada" << "Edit" << 0.55;
    // The empty line is left out and the remaining lines are joined with a middle dot, so three
    // lines become two parts.
    QTest::newRow("empty middle line") << S("Ada\n\nAnalyst, Example Ltd") << "Ada · Analyst, Example Ltd" << "Edit" << 0.55;
}

void TestSettingsPage::signatureSummary()
{
    QFETCH(std::optional<QString>, signature);
    Account account = stored(QStringLiteral("ada@example.org"), ID::other);
    account.signature = signature;
    // The signature goes in together with the account, so the row's summary is checked without its
    // editor being involved.
    store->setAccounts({account});
    SignatureRow *row = page->signatureRow(account.id.toString(QUuid::WithoutBraces));
    QTEST(row->summary(), "summary");
    QTEST(row->editTitle(), "button");
    QTEST(row->summaryOpacity(), "opacity");
}

void TestSettingsPage::signatureEditorSavesChangesAfterOpening()
{
    Account account = stored(QStringLiteral("ada@example.org"), ID::other);
    account.signature = QStringLiteral("Ada");
    store->setAccounts({account});
    SignatureRow *row = page->signatureRow(account.id.toString(QUuid::WithoutBraces));
    // From here on the local name hides the stored() helper, which is why the account is built
    // above. The spy starts after the account is in place and so counts only what the editor
    // causes.
    QSignalSpy stored(store.get(), &MailStore::accountsChanged);

    // Opening loads the stored text and stores nothing.
    row->toggleEditing();
    QVERIFY(row->editing());
    QCOMPARE(row->draft(), QStringLiteral("Ada"));
    QCOMPARE(row->editTitle(), QStringLiteral("Done"));
    // With a typed signature present this is false; handSignature() shows it turning true for an
    // account that has neither kind.
    QVERIFY(!row->showsHandwritten());
    QCOMPARE(stored.count(), 0);

    // Each change is stored at once, normalised; the editor keeps what was typed.
    row->setDraft(QStringLiteral("Word   "));
    // The store trims the trailing spaces while the draft keeps them. If the draft were replaced
    // by the stored form, a space typed before the next word would vanish at once.
    QCOMPARE(store->accounts().first().signature, std::optional<QString>("Word"));
    QCOMPARE(row->draft(), QStringLiteral("Word   "));
    QCOMPARE(row->summary(), QStringLiteral("Word"));

    // Erasing everything shows the placeholder; Done stores no signature.
    row->setDraft(QString());
    QVERIFY(row->showsPlaceholder());
    row->toggleEditing();
    QVERIFY(!row->editing());
    // An erased signature is stored as no value, not as an empty string, and the summary and the
    // button return to their state without a signature.
    QCOMPARE(store->accounts().first().signature, std::nullopt);
    QCOMPARE(row->summary(), QStringLiteral("No signature"));
    QCOMPARE(row->editTitle(), QStringLiteral("Add"));

    // A draft set while closed (the editor's text reset) is not stored.
    const int before = stored.count();
    // The count is taken just before and compared just after, so one extra write to the accounts
    // would show.
    row->setDraft(QStringLiteral("stray"));
    QCOMPARE(stored.count(), before);
}

void TestSettingsPage::handSignature_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("decodes");
    // The image has 560 by 128 pixels while the test stores it with a size of 280 by 64, half as
    // much each way.
    QTest::newRow("image") << pngBytes(QSize(560, 128)) << true;
    QTest::newRow("bytes that do not decode") << QByteArray("not an image") << false;
}

void TestSettingsPage::handSignature()
{
    QFETCH(QByteArray, png);
    QFETCH(bool, decodes);
    Account account = stored(QStringLiteral("ada@example.org"), ID::other);
    account.handSignature = HandSignature{png, 280, 64};
    store->setAccounts({account});
    SignatureRow *row = page->signatureRow(account.id.toString(QUuid::WithoutBraces));

    // Any stored hand signature can be changed or removed, even one that cannot be drawn.
    QVERIFY(row->showsHandPreview());
    QVERIFY(!row->showsHandwritten());
    QCOMPARE(row->handDecodes(), decodes);
    // The image is empty exactly when the bytes do not decode, so the preview can tell the two
    // cases apart.
    QCOMPARE(row->handImage().isEmpty(), !decodes);
    // The shown size is 0.6 of the stored one: 280 becomes 168 and 64 becomes 38.4. It is the same
    // in both rows, so it cannot come from the decoded picture.
    QCOMPARE(row->handSize(), QSizeF(168, 38.4));

    // With the hand signature gone and no text signature either, the preview disappears and the
    // handwritten option comes back.
    row->removeHandSignature();
    QVERIFY(!store->accounts().first().handSignature);
    QVERIFY(!row->showsHandPreview());
    QVERIFY(row->showsHandwritten());
}

void TestSettingsPage::commandLineQuoting_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("command");
    QTest::newRow("plain") << "/usr/bin/solvane" << "claude mcp add solvane -- '/usr/bin/solvane' --mcp";
    QTest::newRow("spaces") << "/opt/My Apps/solvane" << "claude mcp add solvane -- '/opt/My Apps/solvane' --mcp";
    // A single quote cannot appear inside a single-quoted shell word. The word is closed, an
    // escaped quote is added and a new word opened, so o'hara becomes 'o'\''hara'; the doubled
    // backslash is only C++ escaping.
    QTest::newRow("quote") << "/home/o'hara/solvane" << "claude mcp add solvane -- '/home/o'\\''hara/solvane' --mcp";
    // Inside single quotes a shell leaves $(...), backticks and double quotes alone, so the path
    // passes through unchanged and nothing in it is run.
    QTest::newRow("expansions") << "/tmp/$(touch x)/`id`/\"a\"/solvane"
                                << "claude mcp add solvane -- '/tmp/$(touch x)/`id`/\"a\"/solvane' --mcp";
}

void TestSettingsPage::commandLineQuoting()
{
    QFETCH(QString, path);
    QTEST(ClaudeSection::claudeCodeCommand(path), "command");
}

void TestSettingsPage::copyCommand()
{
    ClaudeSection section;
    section.setModel(&model);
    section.setExecutablePath(QStringLiteral("/opt/Solvane/solvane"));
    QStringList copied;
    // The copy step is a replaceable function, so the text lands in a list and the test needs no
    // clipboard.
    section.copy = [&copied](const QString &text) { copied << text; };
    section.copyClaudeCodeCommand();
    QCOMPARE(copied, QStringList{"claude mcp add solvane -- '/opt/Solvane/solvane' --mcp"});
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(model.toasts, (QList<QPair<QString, double>>{{"Copied. Paste it in Terminal.", 2.4}}));
}

void TestSettingsPage::installer_data()
{
    QTest::addColumn<QByteArray>("existing"); // "" : no file yet
    QTest::addColumn<bool>("pickFolder");
    QTest::addColumn<QString>("toast");
    QTest::newRow("new file, folder picked") << QByteArray() << true << "Added. Restart Claude to connect.";
    // Has both a setting outside "mcpServers" and another server inside it, so a loss at either
    // level is noticed. This row picks the file itself and not its folder.
    QTest::newRow("other settings kept") << QByteArray(R"({"theme":"dark","mcpServers":{"other":{"command":"x"}}})")
                                         << false << "Added. Restart Claude to connect.";
    // Valid JSON, but its top level is an array. Adding a server there would mean replacing the
    // content, so the installer must refuse.
    QTest::newRow("not an object") << QByteArray("[1, 2]") << false << "That file isn't Claude's settings file.";
}

void TestSettingsPage::installer()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, pickFolder);
    // The picker starts in the assistant's folder of the private settings home.
    const QString folder = home.filePath(QStringLiteral("config/Claude"));
    QCOMPARE(ClaudeSection::startFolder(), QUrl::fromLocalFile(folder));
    // The home folder is shared by all rows, so a configuration written by an earlier row has to
    // be cleared before the next one.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/claude_desktop_config.json");
    if (!existing.isEmpty()) {
        // The file object lives only in this block. Its destructor flushes and closes the file, so
        // the installer reads the complete content.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(existing);
    }

    ClaudeSection section;
    section.setModel(&model);
    section.setExecutablePath(QStringLiteral("/opt/Solvane/solvane"));
    section.addToClaudeDesktop(QUrl()); // the picker cancelled
    QVERIFY(model.toasts.isEmpty());

    // Picking the folder or the file inside it must lead to the same configuration file, which is
    // read back below in either case.
    section.addToClaudeDesktop(QUrl::fromLocalFile(pickFolder ? folder : file));
    QCOMPARE(model.toasts.size(), 1);
    QTEST(model.toasts.first().first, "toast");
    QCOMPARE(model.toasts.first().second, 2.4);

    QFile in(file);
    // In the row that starts without a file, opening it for reading also proves that the installer
    // created it.
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray after = in.readAll();
    // Splits accepted input from refused input. An empty byte array parses to a null document,
    // which is not an array, so the new-file row takes this branch too.
    if (!QJsonDocument::fromJson(existing).isArray() || existing.isEmpty()) {
        const QJsonObject settings = QJsonDocument::fromJson(after).object();
        const QJsonObject servers = settings.value("mcpServers").toObject();
        QCOMPARE(servers.value("solvane").toObject().value("command").toString(), QStringLiteral("/opt/Solvane/solvane"));
        const QJsonObject before = QJsonDocument::fromJson(existing).object();
        // Every other top-level setting must keep its value. "mcpServers" is skipped because it
        // gains an entry and is checked by server below. For a new file there is nothing to go
        // through.
        for (auto it = before.begin(); it != before.end(); ++it)
            if (it.key() != "mcpServers")
                QCOMPARE(settings.value(it.key()), it.value());
        if (before.contains("mcpServers"))
            QCOMPARE(servers.value("other"), before.value("mcpServers").toObject().value("other"));
    } else {
        QCOMPARE(after, existing); // refused, untouched
    }
}

void TestSettingsPage::appearance_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("choice");
    QTest::newRow("auto to light") << "system" << "light";
    QTest::newRow("light to dark") << "light" << "dark";
    // The stored word for the automatic choice is "system", while the picker labels it "Auto".
    QTest::newRow("dark to auto") << "dark" << "system";
    QTest::newRow("the same again") << "dark" << "dark";
}

void TestSettingsPage::appearance()
{
    QFETCH(QString, from);
    QFETCH(QString, choice);
    AppearancePicker picker;
    picker.setPreferences(preferences.get());
    // The result is dereferenced without a check, so each name in the table must be one the
    // conversion knows. The picker is already attached and has to pick up this later change.
    preferences->setAppearance(*appAppearanceFromRaw(from));
    QCOMPARE(picker.selected(), from);

    const QVariantList segments = picker.segments();
    QCOMPARE(segments.size(), 3);
    QStringList labels;
    for (const QVariant &segment : segments)
        labels << segment.toMap().value("label").toString();
    QCOMPARE(labels, (QStringList{"Auto", "Light", "Dark"}));

    // Choosing stores the choice and applies it, the same one again too.
    QSignalSpy applied(preferences.get(), &Preferences::appearanceApplied);
    picker.choose(choice);
    QCOMPARE(picker.selected(), choice);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.first().first().value<AppAppearance>(), *appAppearanceFromRaw(choice));
    // The choice survives a restart: a fresh settings object reads it back.
    QCOMPARE(rawValue(Preferences().appearance()), choice);

    picker.choose(QStringLiteral("sepia")); // not a choice: nothing changes
    QCOMPARE(picker.selected(), choice);
}

// Runs on a core application without a window system, which is enough because images can be made
// and encoded without one. The class with Q_OBJECT is defined in this source file, so its
// generated meta-object code is included after it.
QTEST_GUILESS_MAIN(TestSettingsPage)
#include "tst_SettingsPage.moc"
