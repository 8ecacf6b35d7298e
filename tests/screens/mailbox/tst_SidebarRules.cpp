// The sidebar's rules: which row is selected, what each row shows at its right end, the
// provider groups with their folds, scope marks and help texts, and the marks' sizes.
#include "app/Page.h"
#include "screens/mailbox/ProviderGroupRow.h"
#include "screens/mailbox/ProviderMarkRules.h"
#include "screens/mailbox/SidebarRow.h"

#include <QTest>

using namespace solvane;

// These let Page and the optional position be used as QtTest column types.
Q_DECLARE_METATYPE(solvane::Page)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// Every call makes a new id, so two accounts with the same address would still be different ones.
Account account(const QString &email, Provider::ID provider)
{
    Account a;
    a.id = QUuid::createUuid();
    a.email = email;
    a.provider = provider;
    return a;
}

// Rows rendered as "kind:title:trailing:shown" for comparing whole sections at once.
QStringList describe(const QList<ProviderGroupRow> &rows)
{
    // A folded account gives "A:one:count2:hidden" and a scoped service "P:Gmail:check:scoped".
    // The arguments go into one arg() call, so a percent sign in a title would not be taken for a
    // placeholder.
    QStringList out;
    for (const ProviderGroupRow &r : rows)
        out << QStringLiteral("%1:%2:%3%4%5")
                   .arg(r.kind == ProviderGroupRow::Kind::provider ? "P" : "A", r.title,
                        r.trailing.kindName() + r.trailing.shown(), r.shown ? "" : ":hidden",
                        r.emphasized ? ":scoped" : "");
    return out;
}

} // namespace

class tst_SidebarRules : public QObject
{
    Q_OBJECT

    // Two Gmail accounts, one iCloud, in the store's provider order.
    Account g1 = account(QStringLiteral("one@gmail.com"), Provider::ID::gmail);
    Account g2 = account(QStringLiteral("two@gmail.com"), Provider::ID::gmail);
    Account ic = account(QStringLiteral("me@icloud.com"), Provider::ID::icloud);

    // Gives a fixed layout that the tests index into: row 0 is the Gmail service, rows 1 and 2 its
    // accounts, and row 3 the lone iCloud account, which gets no service row of its own.
    ProviderGroupRow::Inputs inputs(const QSet<QString> &collapsed, const MailScope &scope,
                                    QHash<QUuid, QString> problems = {}) const
    {
        ProviderGroupRow::Inputs in;
        in.groups = {{Provider::preset(Provider::ID::gmail), {g1, g2}},
                     {Provider::preset(Provider::ID::icloud), {ic}}};
        // This list, not the groups, supplies the positions behind the keyboard shortcuts.
        in.order = {g1.id, g2.id, ic.id};
        in.collapsed = collapsed;
        in.scope = scope;
        in.problems = problems;
        // Captured by copy, because the lookup is called after this function has returned. A
        // service's total is answered on its own, 2 + 1 = 3 for Gmail, and other scopes get 0.
        const QHash<QUuid, int> unread{{g1.id, 2}, {g2.id, 1}, {ic.id, 0}};
        in.unread = [unread, this](const MailScope &s) {
            if (s.kind == MailScope::Kind::account)
                return unread.value(s.accountID);
            if (s.kind == MailScope::Kind::provider && s.providerID == Provider::ID::gmail)
                return 3;
            return 0;
        };
        in.displayName = [](const Account &a) { return a.email.section(u'@', 0, 0); };
        return in;
    }

private Q_SLOTS:
    void selection_data()
    {
        QTest::addColumn<Page>("section");
        QTest::addColumn<bool>("adding");
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<QString>("selectedPages"); // page rows selected, by title
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("addInbox");
        QTest::addColumn<bool>("plusQuiet");
        QTest::newRow("inbox") << Page::inbox << false << true << "Inbox" << false << false << true;
        QTest::newRow("spam") << Page::spam << false << true << "Spam" << false << false << true;
        QTest::newRow("settings page") << Page::settings << false << true << "" << true << false << true;
        // Subscriptions is a section without a row here: neither a page row nor Settings lights
        // up.
        QTest::newRow("subscriptions page") << Page::subscriptions << false << true << "" << false << false << true;
        // Adding an inbox takes the selection away from whatever section lies beneath it, Settings
        // included.
        QTest::newRow("adding over inbox") << Page::inbox << true << true << "" << false << true << false;
        QTest::newRow("adding over settings") << Page::settings << true << true << "" << false << true << false;
        // Without accounts the add row is selected even though nobody is adding, and Inbox keeps
        // its selection beside it. The plus is quiet exactly when the add row is not selected.
        QTest::newRow("no accounts") << Page::inbox << false << false << "Inbox" << false << true << false;
    }
    void selection()
    {
        QFETCH(Page, section);
        QFETCH(bool, adding);
        QFETCH(bool, accounts);
        QFETCH(QString, selectedPages);
        QFETCH(bool, settings);
        QFETCH(bool, addInbox);
        QFETCH(bool, plusQuiet);
        // Gathers every selected page, so a second one selected by mistake would give "Inbox,Spam"
        // and fail.
        QStringList selected;
        for (const SidebarPages::Row &row : SidebarPages::rows())
            if (SidebarPages::pageSelected(row.page, section, adding))
                selected << row.title;
        QCOMPARE(selected.join(u','), selectedPages);
        QCOMPARE(SidebarPages::settingsSelected(section, adding), settings);
        QCOMPARE(SidebarPages::addInboxSelected(accounts, adding), addInbox);
        QCOMPARE(SidebarPages::addInboxIconQuiet(accounts, adding), plusQuiet);
    }

    void pageCounts_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<int>("unread");
        QTest::addColumn<int>("starred");
        QTest::addColumn<QString>("shown");
        QTest::newRow("inbox unread") << Page::inbox << 5 << 2 << "5";
        // Each page looks at its own number: the 2 starred do not show on Inbox, and the 9 unread
        // further down do not show on Starred.
        QTest::newRow("inbox none") << Page::inbox << 0 << 2 << "";
        QTest::newRow("no group separator") << Page::inbox << 1234 << 0 << "1234";
        QTest::newRow("starred") << Page::starred << 0 << 3 << "3";
        QTest::newRow("starred none") << Page::starred << 9 << 0 << "";
        // Sent and Spam show no count, however high both numbers are.
        QTest::newRow("sent never") << Page::sent << 9 << 9 << "";
        QTest::newRow("spam never") << Page::spam << 9 << 9 << "";
    }
    void pageCounts()
    {
        QFETCH(Page, page);
        QFETCH(int, unread);
        QFETCH(int, starred);
        QFETCH(QString, shown);
        const std::optional<int> n = SidebarPages::count(page, unread, starred);
        const SidebarTrailing t = n ? SidebarTrailing::ofCount(*n) : SidebarTrailing::none();
        QCOMPARE(t.shown(), shown);
        // A count of zero must end up as kind "none", not as an empty count. It makes no
        // difference here whether count() returns nothing or ofCount() turns the 0 away.
        QCOMPARE(t.kindName(), shown.isEmpty() ? QStringLiteral("none") : QStringLiteral("count"));
    }

    void rowLook_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("emphasized");
        QTest::addColumn<double>("indent");
        QTest::addColumn<bool>("semibold");
        QTest::addColumn<double>("title");
        QTest::addColumn<double>("fill");      // at rest
        QTest::addColumn<double>("hoverFill");
        QTest::addColumn<double>("leading");
        QTest::newRow("plain") << false << false << false << 0.0 << false << 0.84 << 0.0 << 0.06 << 8.0;
        // A selected row has the same fill at rest and under the pointer.
        QTest::newRow("selected") << true << false << false << 0.0 << true << 1.0 << 0.11 << 0.11 << 8.0;
        QTest::newRow("quiet") << false << true << false << 0.0 << false << 0.55 << 0.0 << 0.06 << 8.0;
        // Selection outweighs quiet: the title is at full strength, not 0.55.
        QTest::newRow("selected quiet") << true << true << false << 0.0 << true << 1.0 << 0.11 << 0.11 << 8.0;
        // The leading padding is the base 8 plus the indent, 8 + 18 = 26. Being scoped makes the
        // title semibold but adds no fill and leaves its opacity at 0.84.
        QTest::newRow("scoped account under a service") << false << false << true << 18.0 << true << 0.84 << 0.0 << 0.06 << 26.0;
    }
    void rowLook()
    {
        QFETCH(bool, selected);
        QFETCH(bool, quiet);
        QFETCH(bool, emphasized);
        QFETCH(double, indent);
        const SidebarRowLook look{selected, quiet, emphasized, indent};
        QTEST(look.semibold(), "semibold");
        QTEST(look.titleOpacity(), "title");
        // The argument says whether the pointer is over the row.
        QTEST(look.fillOpacity(false), "fill");
        QTEST(look.fillOpacity(true), "hoverFill");
        QTEST(look.leadingPadding(), "leading");
    }

    void groups_data()
    {
        QTest::addColumn<QStringList>("collapsed");
        QTest::addColumn<int>("scope"); // 0 all, 1 the Gmail service, 2 the second Gmail account
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("unfolded: counts on the accounts")
            << QStringList{} << 0
            << QStringList{"P:Gmail:none", "A:one:count2", "A:two:count1", "A:me:none"};
        // Folded accounts stay in the list and are only marked hidden, so row positions do not
        // shift when a group folds.
        QTest::newRow("folded: the count moves up, rows hidden")
            << QStringList{"gmail"} << 0
            << QStringList{"P:Gmail:count3", "A:one:count2:hidden", "A:two:count1:hidden", "A:me:none"};
        // The fold is stored for "icloud", but a group of one has no service row to unfold it
        // from, so its account must stay visible.
        QTest::newRow("a lone account never folds")
            << QStringList{"icloud"} << 0
            << QStringList{"P:Gmail:none", "A:one:count2", "A:two:count1", "A:me:none"};
        // The check mark takes the place of the folded total of 3, since a row has one thing at
        // its right end.
        QTest::newRow("service scoped: check mark")
            << QStringList{"gmail"} << 1
            << QStringList{"P:Gmail:check:scoped", "A:one:count2:hidden", "A:two:count1:hidden", "A:me:none"};
        // Scoping one account marks that row alone: its count of 1 gives way to the check, while
        // its service and its neighbour look as before.
        QTest::newRow("account scoped: check for its count")
            << QStringList{} << 2
            << QStringList{"P:Gmail:none", "A:one:count2", "A:two:check:scoped", "A:me:none"};
    }
    void groups()
    {
        QFETCH(QStringList, collapsed);
        QFETCH(int, scope);
        const MailScope s = scope == 0 ? MailScope::everything()
                            : scope == 1 ? MailScope::provider(Provider::ID::gmail)
                                         : MailScope::account(g2.id);
        const QList<ProviderGroupRow> rows =
            ProviderGroupRow::build(inputs(QSet<QString>(collapsed.begin(), collapsed.end()), s));
        QTEST(describe(rows), "rows");
        // Tiles: 22 for a lone account, 20 under a service.
        QCOMPARE(rows[1].tileSize, 20.0);
        // The indent goes with the service row above: accounts beneath one move in by 18, and the
        // lone account lines up with the services.
        QCOMPARE(rows[1].indent, 18.0);
        QCOMPARE(rows[3].tileSize, 22.0);
        QCOMPARE(rows[3].indent, 0.0);
        // The chevron is there only while the service is not the scope.
        QCOMPARE(rows[0].showsFold, scope != 1);
    }

    void fold_data()
    {
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<int>("unread");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QString>("help");
        QTest::newRow("unfolded") << false << 3 << 2.0 << 0.0 << "Fold Gmail inboxes";
        // Extra space, 26 instead of 2, is kept only when the group is folded and has unread mail,
        // because that is when the count sits at the row's end beside the chevron.
        QTest::newRow("folded with unread: room for the count") << true << 3 << 26.0 << -90.0 << "Show Gmail inboxes";
        QTest::newRow("folded, all read") << true << 0 << 2.0 << -90.0 << "Show Gmail inboxes";
    }
    void fold()
    {
        QFETCH(bool, collapsed);
        QFETCH(int, unread);
        ProviderGroupRow::Inputs in = inputs(collapsed ? QSet<QString>{"gmail"} : QSet<QString>{},
                                             MailScope::everything());
        // Replaces the fixture's numbers, so the service's total is exactly the row's unread
        // column.
        in.unread = [unread](const MailScope &) { return unread; };
        // Gmail is the first group and has two accounts, so the first row is its service row. It
        // is copied out, as the list itself is a temporary.
        const ProviderGroupRow row = ProviderGroupRow::build(in).first();
        QTEST(row.foldTrailingPadding, "padding");
        QTEST(row.chevronRotation, "rotation");
        QTEST(row.help, "help");
        QCOMPARE(row.menu, QStringList{"Show Only Gmail"});
    }

    void accountHelp_data()
    {
        QTest::addColumn<std::optional<int>>("position");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("help");
        QTest::newRow("first") << std::optional(1) << "" << "a@x.org  Ctrl+Alt+1";
        QTest::newRow("ninth") << std::optional(9) << "" << "a@x.org  Ctrl+Alt+9";
        // Positions start at 1 and only 1 to 9 have a digit key; from the tenth on the help is the
        // plain address.
        QTest::newRow("tenth: no key") << std::optional(10) << "" << "a@x.org";
        QTest::newRow("not in the list") << std::optional<int>() << "" << "a@x.org";
        QTest::newRow("a problem replaces it") << std::optional(3) << "Login failed." << "Login failed.";
    }
    void accountHelp()
    {
        QFETCH(std::optional<int>, position);
        QFETCH(QString, problem);
        // The table writes "no problem" as an empty string, which has to become an empty optional,
        // or it would count as a problem with no text.
        QTEST(ProviderGroupRow::accountHelp(QStringLiteral("a@x.org"),
                                            problem.isEmpty() ? std::nullopt : std::optional(problem), position),
              "help");
    }

    void accountRowsNumberFromTheOrderedList()
    {
        // The position counts in the ordered accounts, not in the group.
        const QList<ProviderGroupRow> rows =
            ProviderGroupRow::build(inputs({}, MailScope::everything(), {{g2.id, QStringLiteral("Timed out.")}}));
        // Positions run across the groups: one is 1, two is 2 and me is 3, so the iCloud row gets
        // Ctrl+Alt+3 although it is first in its own group.
        QCOMPARE(rows[1].help, QStringLiteral("one@gmail.com  Ctrl+Alt+1"));
        // The account in second place loses its shortcut text to the problem, but still uses up
        // position 2.
        QCOMPARE(rows[2].help, QStringLiteral("Timed out."));
        QVERIFY(rows[2].hasProblem);
        QCOMPARE(rows[3].help, QStringLiteral("me@icloud.com  Ctrl+Alt+3"));
        // The menu uses the display name, "one", not the full address.
        QCOMPARE(rows[1].menu, (QStringList{"New Message from one", "Check for New Mail"}));
    }

    void marks_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("fontSize"); // at size 20
        QTest::addColumn<double>("tracking");
        // The letters shrink as there are more of them: at size 20 one letter gets 20.4, two get
        // 16.4, and three or four get 13.2 with tighter tracking.
        QTest::newRow("one letter") << "fastmail" << "monogram" << 20.4 << -0.2;
        QTest::newRow("two letters") << "yahoo" << "monogram" << 16.4 << -0.2;
        QTest::newRow("four letters") << "zoho" << "monogram" << 13.2 << -0.5;
        QTest::newRow("three letters") << "interia" << "monogram" << 13.2 << -0.5;
        QTest::newRow("symbol") << "other" << "symbol" << 19.0 << 0.0;
        // An unknown id must not fail or come out blank; it gets the same symbol and size as
        // "other".
        QTest::newRow("unknown id draws as other") << "nope" << "symbol" << 19.0 << 0.0;
    }
    void marks()
    {
        QFETCH(QString, provider);
        QFETCH(QString, kind);
        QFETCH(double, fontSize);
        QFETCH(double, tracking);
        QCOMPARE(ProviderMarkRules::kind(provider), kind);
        // Letters and symbols are sized by different rules. Tracking applies to letters alone, so
        // the 0.0 in the symbol rows is not compared.
        if (kind == QLatin1String("monogram")) {
            const QString letters = ProviderMarkRules::text(provider);
            // The sizes are computed doubles, so they are compared with a tolerance for rounding
            // in the last digits.
            QVERIFY(qFuzzyCompare(ProviderMarkRules::monogramFontSize(letters, 20), fontSize));
            QCOMPARE(ProviderMarkRules::monogramTracking(letters), tracking);
        } else {
            QVERIFY(qFuzzyCompare(ProviderMarkRules::symbolFontSize(20), fontSize));
            QCOMPARE(ProviderMarkRules::symbolCharacter(provider), QStringLiteral("@"));
        }
    }

    void glyphsAreBundled_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::newRow("gmail") << "gmail";
        QTest::newRow("icloud") << "icloud";
        QTest::newRow("gmx") << "gmx";
    }
    void glyphsAreBundled()
    {
        QFETCH(QString, provider);
        QCOMPARE(ProviderMarkRules::kind(provider), QStringLiteral("glyph"));
        // A provider can be listed as a glyph and still have no drawing, so the source is checked
        // apart from the kind.
        QVERIFY2(!ProviderMarkRules::glyphSource(provider).isEmpty(), "the drawing is missing");
    }
};

QTEST_MAIN(tst_SidebarRules)
#include "tst_SidebarRules.moc"
