// The add-account page, the first-run flow and its screens without a window: their texts, the
// flow's steps and finish, the stage's geometry rules and the user's full name.
#include "FakeSetupModel.h"
#include "SetupTestSupport.h"

#include "app/AppModel.h"
#include "model/Preferences.h"
#include "screens/setup/AccountForm.h"
#include "screens/setup/AddAccountPage.h"
#include "screens/setup/OnboardingView.h"
#include "screens/setup/ReadyScreen.h"
#include "screens/setup/StageGeometry.h"
#include "screens/setup/UserFullName.h"
#include "store/MailStore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace solvane;
using ID = Provider::ID;
using Step = OnboardingView::Step;
using test::stored;

namespace {

// Addresses count from user0, so two calls with the same count give the same addresses.
QList<Account> accounts(int count, ID provider = ID::other)
{
    QList<Account> list;
    for (int i = 0; i < count; ++i)
        list << stored(QStringLiteral("user%1@example.org").arg(i), provider);
    return list;
}

} // namespace

class TestSetupScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before every test function and again before every data row, so no row
    // sees the store or the recorded calls of the one before.
    void init();
    void pageHeadlineAndLeaveButton_data();
    void pageHeadlineAndLeaveButton();
    void cancelLeavesThePage();
    void choosingAServiceAndGoingBack();
    void tileSubtitles_data();
    void tileSubtitles();
    void stepsFromRawValues_data();
    void stepsFromRawValues();
    void growthOnTheAddStepMovesToReady_data();
    void growthOnTheAddStepMovesToReady();
    void accountsAtTheStartAreNoChange();
    void backFromAdd_data();
    void backFromAdd();
    void finish_data();
    void finish();
    void finishThroughTheApplicationModel();
    void formLeftBehindStillReachesTheModel();
    void readyScreenTexts_data();
    void readyScreenTexts();
    void upToOffered_data();
    void upToOffered();
    void envelopeOffset_data();
    void envelopeOffset();
    void stepDots();
    void gecosName_data();
    void gecosName();
    void fullNameOfTheRunningUser();

private:
    QTemporaryDir home;
    // Members are destroyed in reverse order, so the store goes before the preferences it points
    // to, and the temporary home goes last. Keep this order.
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    test::FakeSetupModel model;
};

void TestSetupScreens::initTestCase()
{
    // The home must be replaced before Preferences is built, or the tests would work on the
    // settings of the user running them.
    QVERIFY(test::useTemporaryHome(home));
    preferences = std::make_unique<Preferences>();
}

void TestSetupScreens::init()
{
    // The store is new for each test but the preferences are shared by all of them, so a test that
    // depends on a stored setting has to set it itself.
    store = std::make_unique<MailStore>(preferences.get(), false);
    model.calls.clear();
    model.adding = false;
    model.inOnboarding = false;
}

void TestSetupScreens::pageHeadlineAndLeaveButton_data()
{
    QTest::addColumn<int>("count");
    // An optional, because having no title from the host is a case of its own: the page then picks
    // the headline from the number of accounts.
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<bool>("hasCancel");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("leave");
    using S = std::optional<QString>;
    // With no account and no host to return to there is nowhere to go, so the leave button has no
    // text. One account gives "Cancel", and a host that supplies its own cancel gives "Back", even
    // with no accounts.
    QTest::newRow("first launch") << 0 << S() << false << "All your inboxes.\nOne calm place." << "";
    QTest::newRow("one account") << 1 << S() << false << "Add an inbox" << "Cancel";
    QTest::newRow("host title, no account") << 0 << S("Add your first inbox.") << true << "Add your first inbox." << "Back";
    QTest::newRow("host title, accounts") << 2 << S("Mine") << true << "Mine" << "Back";
}

void TestSetupScreens::pageHeadlineAndLeaveButton()
{
    QFETCH(int, count);
    QFETCH(std::optional<QString>, title);
    QFETCH(bool, hasCancel);
    store->setAccounts(accounts(count));
    AddAccountPage page;
    page.setStore(store.get());
    page.setTitle(title);
    page.setHasCancel(hasCancel);
    QTEST(page.headline(), "headline");
    QTEST(page.leaveTitle(), "leave");
    QCOMPARE(page.intro(), QStringLiteral("Free, with no account and no servers of ours. Your computer talks straight to your mail provider, and your mail stays on it."));
    // A subtitle from the host replaces the default introduction.
    page.setSubtitle(QStringLiteral("Pick one."));
    QCOMPARE(page.intro(), QStringLiteral("Pick one."));
}

void TestSetupScreens::cancelLeavesThePage()
{
    store->setAccounts(accounts(1));
    model.adding = true;
    AddAccountPage page;
    page.setStore(store.get());
    page.setModel(&model);
    page.cancel();
    // The whole list is compared, so leaving the page must clear the flag and do nothing else to
    // the model, such as switching pages.
    QCOMPARE(model.calls, QStringList{"addingAccount=false"});
}

void TestSetupScreens::choosingAServiceAndGoingBack()
{
    // Neither store nor model is set: choosing a service must work on the page alone.
    AddAccountPage page;
    QVERIFY(page.chosenProvider().isEmpty());
    page.choose(QStringLiteral("outlook")); // coming soon: the tile does nothing
    QVERIFY(page.chosenProvider().isEmpty());
    page.choose(QStringLiteral("Gmail")); // no such id
    QVERIFY(page.chosenProvider().isEmpty());
    page.choose(QStringLiteral("gmx"));
    QCOMPARE(page.chosenProvider(), QStringLiteral("gmx"));
    page.backToServices();
    QVERIFY(page.chosenProvider().isEmpty());
}

void TestSetupScreens::tileSubtitles_data()
{
    QTest::addColumn<QList<ID>>("existing");
    QTest::addColumn<QStringList>("subtitles"); // in Provider::all() order
    // The expected texts are matched by position, so adding or moving a provider means changing
    // both rows below.
    const QString app = QStringLiteral("App password"), box = QStringLiteral("Mailbox password");
    const QString soon = QStringLiteral("Coming soon");
    QTest::newRow("no accounts")
        << QList<ID>{}
        << QStringList{app, app, soon, app, app, app, box, box, box, box, box, "Any IMAP mailbox"};
    // A count of existing accounts replaces the usual text: two Gmail accounts give "2 added".
    // Outlook is the exception and stays "Coming soon" although an account of that kind exists.
    QTest::newRow("two gmail, outlook, other, wp")
        << QList<ID>{ID::gmail, ID::outlook, ID::gmail, ID::other, ID::wp}
        << QStringList{"2 added", app, soon, app, app, app, box, box, "1 added", box, box, "1 added"};
}

void TestSetupScreens::tileSubtitles()
{
    QFETCH(QList<ID>, existing);
    QFETCH(QStringList, subtitles);
    QList<Account> list;
    for (ID id : existing)
        list << stored(QStringLiteral("a%1@example.org").arg(list.size()), id);
    QStringList got;
    for (const Provider &provider : Provider::all())
        got << AddAccountPage::tileSubtitle(provider, list);
    QCOMPARE(got, subtitles);
}

void TestSetupScreens::stepsFromRawValues_data()
{
    // Raw values 0 to 3 are the four steps; one value beyond each end must give no step.
    QTest::addColumn<int>("raw");
    QTest::addColumn<std::optional<Step>>("step");
    QTest::newRow("-1") << -1 << std::optional<Step>();
    QTest::newRow("0") << 0 << std::optional<Step>(Step::welcome);
    QTest::newRow("1") << 1 << std::optional<Step>(Step::privacy);
    QTest::newRow("2") << 2 << std::optional<Step>(Step::add);
    QTest::newRow("3") << 3 << std::optional<Step>(Step::ready);
    QTest::newRow("4") << 4 << std::optional<Step>();
}

void TestSetupScreens::stepsFromRawValues()
{
    QFETCH(int, raw);
    QFETCH(std::optional<Step>, step);
    QCOMPARE(OnboardingView::stepFromRaw(raw), step);
    OnboardingView flow;
    QCOMPARE(flow.step(), Step::welcome);
    // Starts from the second step, so that ignoring a bad value can be told from falling back to
    // the first. For raw value 4 the flow must stay on privacy.
    flow.goToStep(Step::privacy);
    flow.goToStep(raw);
    QCOMPARE(flow.step(), step.value_or(Step::privacy));
}

void TestSetupScreens::growthOnTheAddStepMovesToReady_data()
{
    QTest::addColumn<Step>("on");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<Step>("then");
    // Growth moves the flow on from the add step, whether it is the first account or a further
    // one. Removal there, or growth on another step, leaves the step alone.
    QTest::newRow("first account on add") << Step::add << 0 << 1 << Step::ready;
    QTest::newRow("another account on add") << Step::add << 1 << 2 << Step::ready;
    QTest::newRow("removed on add") << Step::add << 2 << 1 << Step::add;
    QTest::newRow("grows on privacy") << Step::privacy << 0 << 1 << Step::privacy;
    QTest::newRow("grows on ready") << Step::ready << 1 << 2 << Step::ready;
}

void TestSetupScreens::growthOnTheAddStepMovesToReady()
{
    QFETCH(Step, on);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(Step, then);
    // Both lists are cut from the front of one longer list, so the accounts they share are
    // identical and the change is a pure addition or removal. For 2 to 1, two accounts are made,
    // then both are set, then the first alone.
    const QList<Account> all = accounts(std::max(before, after));
    store->setAccounts(all.mid(0, before));
    OnboardingView flow;
    flow.setStore(store.get());
    flow.goToStep(on);
    // The flow is not told directly; it has to notice the store's change, and the new step is
    // checked without waiting.
    store->setAccounts(all.mid(0, after));
    QCOMPARE(flow.step(), then);
}

void TestSetupScreens::accountsAtTheStartAreNoChange()
{
    store->setAccounts(accounts(1));
    OnboardingView flow;
    flow.goToStep(Step::add);
    // The store is set after the step on purpose: accounts it already holds are the starting point
    // and must not count as growth from zero, which would move the flow to ready.
    flow.setStore(store.get());
    QCOMPARE(flow.step(), Step::add);
    QCOMPARE(flow.addTitle(), QStringLiteral("Add another inbox."));
    store->setAccounts({});
    QCOMPARE(flow.addTitle(), QStringLiteral("Add your first inbox."));
    // Same count, other accounts: no growth.
    store->setAccounts(accounts(1));
    // Going from no account to one just above was growth on the add step and moved the flow to
    // ready, so it is put back before the real check.
    flow.goToStep(Step::add);
    store->setAccounts(accounts(1));
    QCOMPARE(flow.step(), Step::add);
}

void TestSetupScreens::backFromAdd_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Step>("then");
    // With no account there is nothing to be ready with, so back leads to the previous step. With
    // one, it returns to the ready screen.
    QTest::newRow("no account") << 0 << Step::privacy;
    QTest::newRow("an account") << 1 << Step::ready;
}

void TestSetupScreens::backFromAdd()
{
    QFETCH(int, count);
    store->setAccounts(accounts(count));
    OnboardingView flow;
    flow.setStore(store.get());
    flow.goToStep(Step::add);
    flow.backFromAdd();
    QTEST(flow.step(), "then");
}

void TestSetupScreens::finish_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("onboarding");
    QTest::addColumn<QStringList>("calls");
    // The order counts too: both flags are cleared before the inbox is shown. The other rows show
    // that a flag that is not set causes no call.
    QTest::newRow("adding, onboarding")
        << true << true << QStringList{"addingAccount=false", "onboarding=false", "showPage(inbox)"};
    QTest::newRow("not adding") << false << true << QStringList{"onboarding=false", "showPage(inbox)"};
    QTest::newRow("neither") << false << false << QStringList{"showPage(inbox)"};
}

void TestSetupScreens::finish()
{
    QFETCH(bool, adding);
    QFETCH(bool, onboarding);
    model.adding = adding;
    model.inOnboarding = onboarding;
    // The preferences outlive the single test, so an earlier finish would otherwise make the check
    // below pass by itself.
    preferences->setOnboarded(false);
    OnboardingView flow;
    flow.setStore(store.get());
    flow.setModel(&model);
    flow.finish();
    QVERIFY(preferences->onboarded());
    // A second object has to read the value from storage, so this fails if the flag was changed in
    // memory alone.
    QVERIFY(Preferences().onboarded()); // stored at once
    QTEST(model.calls, "calls");
    QVERIFY(!model.adding && !model.inOnboarding);
}

void TestSetupScreens::finishThroughTheApplicationModel()
{
    preferences->setOnboarded(false);
    store->setAccounts(accounts(1));
    AppModel app(store.get(), preferences.get());
    // Starts on another page, so that the move to the inbox at the end is a visible change.
    app.showPage(Page::settings);
    app.setAddingAccount(true);
    app.setOnboarding(true);
    OnboardingView flow;
    // Setting the application model is enough: the flow gets its store through it, or backFromAdd
    // would not see the account and would go to privacy.
    flow.setApp(&app);
    flow.goToStep(Step::add);
    flow.backFromAdd();
    QCOMPARE(flow.step(), Step::ready);
    flow.finish();
    QVERIFY(preferences->onboarded());
    QVERIFY(!app.addingAccount());
    QVERIFY(!app.onboarding());
    QCOMPARE(app.section(), Page::inbox);
}

void TestSetupScreens::formLeftBehindStillReachesTheModel()
{
    AppModel app(store.get(), preferences.get());
    auto form = std::make_unique<AccountForm>();
    form->setApp(&app);
    // The setup model is a child of the application model, not of the form that brought it about.
    // The guarded pointer turns null if the object is destroyed, which makes the check after the
    // form's end meaningful.
    QPointer<SetupModel> reached = app.findChild<SetupModel *>();
    QVERIFY(reached);
    form.reset();
    QVERIFY(reached); // a sign-in the form started can still show its toast
    AddAccountPage page;
    page.setApp(&app);
    // A page opened later must reuse the existing setup model; a second one would show up here.
    QCOMPARE(app.findChildren<SetupModel *>().size(), 1);
}

void TestSetupScreens::readyScreenTexts_data()
{
    QTest::addColumn<QList<Account>>("list");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("marks");
    const QString rest = QStringLiteral("and your newest mail is on its way. A few last choices, all of them easy to change later in Settings.");
    QTest::newRow("none") << QList<Account>{} << "0 inboxes are in, " + rest << "" << 0;
    // A single account is named by its address in the line, so the row below uses the provider's
    // name when there is no nickname.
    QTest::newRow("one: address in the line, label in the row")
        << QList<Account>{stored("me@gmail.com", ID::gmail)} << "me@gmail.com is in, " + rest << "Gmail" << 1;
    // The first account has a nickname, which takes the place of the provider's name in the label;
    // the others are just counted.
    QList<Account> three{stored("me@gmail.com", ID::gmail, QStringLiteral("Work")), stored("b@icloud.com", ID::icloud),
                         stored("c@example.org", ID::other)};
    QTest::newRow("three") << three << "3 inboxes are in, " + rest << "Work and 2 more" << 3;
    // Eight accounts show six marks, while the label still counts all of them: user0 and 7 more.
    // Here the label is the part of the address before the @.
    QTest::newRow("eight") << accounts(8) << "8 inboxes are in, " + rest << "user0 and 7 more" << 6;
}

void TestSetupScreens::readyScreenTexts()
{
    QFETCH(QList<Account>, list);
    store->setAccounts(list);
    ReadyScreen screen;
    screen.setStore(store.get());
    QTEST(screen.subtitle(), "subtitle");
    QTEST(screen.accountsLabel(), "label");
    // QTEST needs the same type as the column, so the size is cast to int.
    QTEST(int(screen.markProviders().size()), "marks");
    QCOMPARE(screen.showsAccountsRow(), !list.isEmpty());
    if (!list.isEmpty())
        QCOMPARE(screen.markProviders().first(), rawValue(list.first().provider));
}

void TestSetupScreens::upToOffered_data()
{
    QTest::addColumn<std::optional<double>>("width");
    QTest::addColumn<std::optional<double>>("height");
    QTest::addColumn<QSizeF>("result");
    using D = std::optional<double>;
    // The subview is 700 wide at any offered width and 300 high per 700 of width.
    QTest::newRow("tall page gets only the offered height") << D(700) << D(200) << QSizeF(700, 200);
    // At 700 wide the page measures 300 high, less than the 500 offered, so it is not stretched.
    // In the row above, the 200 offered is the smaller and wins.
    QTest::newRow("short page keeps its height") << D(700) << D(500) << QSizeF(700, 300);
    // The height is measured at the offered width: 300 * 1400 / 700 = 600, under the limit of
    // 1000.
    QTest::newRow("width as offered, height at that width") << D(1400) << D(1000) << QSizeF(1400, 600);
    // A missing height means no limit, not zero.
    QTest::newRow("no height offered") << D(700) << D() << QSizeF(700, 300);
    QTest::newRow("nothing offered") << D() << D() << QSizeF(700, 300);
}

void TestSetupScreens::upToOffered()
{
    QFETCH(std::optional<double>, width);
    QFETCH(std::optional<double>, height);
    // Starts with a value that no row offers, so the comparison below also proves that the page
    // was measured, and with the offered width passed on unchanged, even when there is none.
    std::optional<double> measuredWith = -1.0;
    auto page = [&](std::optional<double> w) {
        measuredWith = w;
        return QSizeF(700, 300 * w.value_or(700) / 700);
    };
    QTEST(StageGeometry::upToOffered(width, height, page), "result");
    QCOMPARE(measuredWith, width);
    // With no page to measure the result is an empty size; calling an empty std::function would
    // throw.
    QCOMPARE(StageGeometry::upToOffered(width, height, {}), QSizeF(0, 0));
}

void TestSetupScreens::envelopeOffset_data()
{
    QTest::addColumn<bool>("travel");
    QTest::addColumn<bool>("rendering");
    QTest::addColumn<double>("offset");
    // All rows pass the same distance of 400. Rendering into an image gives a fixed offset between
    // the travelling one and none.
    QTest::newRow("travelling") << true << false << 370.0;
    QTest::newRow("drawn into an image") << false << true << 168.0;
    QTest::newRow("reduce motion") << false << false << 0.0;
}

void TestSetupScreens::envelopeOffset()
{
    QFETCH(bool, travel);
    QFETCH(bool, rendering);
    QTEST(StageGeometry::travelOffset(travel, rendering, 400), "offset");
    // Either argument alone is enough to stop the animation.
    QVERIFY(!StageGeometry::animates(true, false) && !StageGeometry::animates(false, true));
    QVERIFY(StageGeometry::animates(false, false));
}

void TestSetupScreens::stepDots()
{
    // The first argument is the dot and the second the current step. The current dot is wide and
    // nearly opaque; the ones before and after it are small and faint.
    QCOMPARE(StageGeometry::dotWidth(1, 1), 20.0);
    QCOMPARE(StageGeometry::dotOpacity(1, 1), 0.95);
    QCOMPARE(StageGeometry::dotWidth(0, 1), 6.0);
    QCOMPARE(StageGeometry::dotOpacity(2, 1), 0.4);
    // Steps count from 0 here but from 1 in the text, so index 1 reads as step 2.
    QCOMPARE(StageGeometry::stepMarksName(1), QStringLiteral("Step 2 of 3"));
    QCOMPARE(StageGeometry::markOffset(false), 4.0);
    QCOMPARE(StageGeometry::markOffset(true), -5.0);
}

void TestSetupScreens::gecosName_data()
{
    QTest::addColumn<QByteArray>("gecos");
    QTest::addColumn<QString>("name");
    // The record is split by commas and the name is its first field, which may be empty even when
    // later ones are not.
    QTest::newRow("full record") << QByteArray("Jane Doe,Room 4,555-1234,,") << "Jane Doe";
    QTest::newRow("name only") << QByteArray("Jane Doe") << "Jane Doe";
    QTest::newRow("empty name") << QByteArray(",Room 4") << "";
    QTest::newRow("empty") << QByteArray("") << "";
    QTest::newRow("utf-8") << QByteArray("Zoë Łukasz,,") << QString::fromUtf8("Zoë Łukasz");
}

void TestSetupScreens::gecosName()
{
    QFETCH(QByteArray, gecos);
    QTEST(gecosFullName(gecos.constData()), "name");
    // A null pointer counts as having no name.
    QVERIFY(gecosFullName(nullptr).isEmpty());
}

void TestSetupScreens::fullNameOfTheRunningUser()
{
    // What the account database says from outside the program.
    QProcess getent;
    // Asks by number, so the result does not depend on the login name or on environment variables.
    getent.start(QStringLiteral("getent"), {QStringLiteral("passwd"), QString::number(getuid())});
    QVERIFY(getent.waitForFinished(10000));
    const QList<QByteArray> fields = getent.readAllStandardOutput().trimmed().split(':');
    // The entry's fields are separated by colons and the fifth holds the name record. An unknown
    // user gives no line, and this check stops the test before the index below runs past the end.
    QVERIFY(fields.size() >= 5);
    // The expected value goes through gecosFullName too, so this checks the lookup of the running
    // user; the splitting is covered by the table above.
    QCOMPARE(userFullName(), gecosFullName(fields[4].constData()));
}

// No window system is needed: the pages and screens are used as plain objects, without being
// drawn.
QTEST_GUILESS_MAIN(TestSetupScreens)
#include "tst_SetupScreens.moc"
