// The store's queries over a small fixed state: ordering, scopes, piles, counts, names.
#include "StoreTestSupport.h"

#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QTemporaryDir>
#include <QTest>

using namespace solvane;
using namespace solvane::test;

Q_DECLARE_METATYPE(solvane::MailScope)

namespace {

// uid → summary, for short expectations.
QList<quint32> uids(const QList<MessageSummary> &list)
{
    QList<quint32> out;
    for (const MessageSummary &s : list)
        out.append(s.uid);
    return out;
}

} // namespace

class TestStoreQueries : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    // Added in this order: a custom-domain account first, then two Gmail accounts.
    Account custom = makeAccount(QStringLiteral("anna@my-company.co.uk"), Provider::ID::other);
    Account gmail = makeAccount(QStringLiteral("anna@gmail.com"), Provider::ID::gmail);
    Account icloud = makeAccount(QStringLiteral("anna@icloud.com"), Provider::ID::icloud);

    void put(const Account &account, MailboxKind kind, QList<MessageSummary> list)
    {
        MailCache::FolderSnapshot snapshot = store->snapshots().value(account.id);
        snapshot.messages.insert(kind, std::move(list));
        store->setSnapshot(account.id, snapshot);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        preferences = std::make_unique<Preferences>();
    }

    // Inbox: uids 1–3 custom, 11–13 gmail, 21 icloud. Equal dates across accounts on purpose.
    void init()
    {
        preferences->setSmartInbox(true);
        preferences->setSenderRules({{QStringLiteral("shop@deals.example"), MailCategory::promotions},
                                     {QStringLiteral("boss@work.example"), MailCategory::important}});
        store = std::make_unique<MailStore>(preferences.get(), false);
        store->setAccounts({custom, gmail, icloud});
        MessageSummary c1 = makeSummary(custom, MailboxKind::inbox, 1, 10, QStringLiteral("boss@work.example"));
        MessageSummary c2 = makeSummary(custom, MailboxKind::inbox, 2, 5, QStringLiteral("shop@deals.example"));
        MessageSummary c3 = makeSummary(custom, MailboxKind::inbox, 3, 0, QStringLiteral("boss@work.example"));
        c3.isSeen = true;
        MessageSummary g1 = makeSummary(gmail, MailboxKind::inbox, 11, 10, QStringLiteral("shop@deals.example"));
        MessageSummary g2 = makeSummary(gmail, MailboxKind::inbox, 12, 20, QStringLiteral("boss@work.example"));
        g2.isFlagged = true;
        MessageSummary g3 = makeSummary(gmail, MailboxKind::inbox, 13, 5, QStringLiteral("boss@work.example"));
        g3.signInCode = QStringLiteral("654321");
        MessageSummary i1 = makeSummary(icloud, MailboxKind::inbox, 21, 10, QStringLiteral("shop@deals.example"));
        put(custom, MailboxKind::inbox, {c3, c2, c1}); // stored oldest first: the query sorts
        put(gmail, MailboxKind::inbox, {g1, g2, g3});
        put(icloud, MailboxKind::inbox, {i1});
        MessageSummary sentFlagged = makeSummary(gmail, MailboxKind::sent, 31, 20);
        sentFlagged.isFlagged = true;
        MessageSummary archivedFlagged = makeSummary(gmail, MailboxKind::archive, 41, 30);
        archivedFlagged.isFlagged = true;
        put(gmail, MailboxKind::sent, {sentFlagged});
        put(gmail, MailboxKind::archive, {archivedFlagged});
    }

    void listsByScope_data()
    {
        QTest::addColumn<MailScope>("scope");
        QTest::addColumn<QList<quint32>>("inbox");
        // Equal dates keep account order, then snapshot order.
        QTest::newRow("all") << MailScope::everything() << QList<quint32>{12, 1, 11, 21, 2, 13, 3};
        QTest::newRow("one provider") << MailScope::provider(Provider::ID::gmail) << QList<quint32>{12, 11, 13};
        QTest::newRow("one account") << MailScope::account(custom.id) << QList<quint32>{1, 2, 3};
        QTest::newRow("unknown account") << MailScope::account(QUuid::createUuid()) << QList<quint32>{};
        QTest::newRow("provider without accounts") << MailScope::provider(Provider::ID::wp) << QList<quint32>{};
    }
    void listsByScope()
    {
        QFETCH(MailScope, scope);
        QFETCH(QList<quint32>, inbox);
        QCOMPARE(uids(store->messages(MailboxKind::inbox, scope)), inbox);
        if (inbox.isEmpty())
            QCOMPARE(store->unreadCount(scope), 0);
    }

    void starredLooksAtInboxAndSentOnly()
    {
        // Same date: the inbox message comes first; the flagged archive message never shows.
        QCOMPARE(uids(store->starred(MailScope::everything())), (QList<quint32>{12, 31}));
    }

    void pilesAndCounts_data()
    {
        QTest::addColumn<bool>("smartInbox");
        QTest::addColumn<int>("unread");
        QTest::newRow("smart inbox on: the important pile") << true << 3;
        QTest::newRow("smart inbox off: the whole inbox") << false << 6;
    }
    void pilesAndCounts()
    {
        QFETCH(bool, smartInbox);
        QFETCH(int, unread);
        preferences->setSmartInbox(smartInbox);
        QCOMPARE(store->unreadCount(MailScope::everything()), unread);
        QCOMPARE(store->inboxUnreadCount(MailScope::everything()), 6);
        // The piles do not depend on the setting.
        QCOMPARE(uids(store->messages(MailCategory::promotions, MailScope::everything())),
                 (QList<quint32>{11, 21, 2}));
        QCOMPARE(uids(store->messages(MailCategory::important, MailScope::everything())),
                 (QList<quint32>{12, 1, 13, 3}));
    }

    // The piles are remembered between queries; every change to the lists, the rules or the
    // removals must show in the next answer, exactly as a store that never asked before sees it.
    void pilesFollowChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("unreadImportant");
        // Before any change: 1, 12 and 13 are unread and important.
        QTest::newRow("an important message read") << "read 12" << 2;
        QTest::newRow("the list replaced by a shorter one") << "drop 13" << 2;
        QTest::newRow("a promotion from someone else now") << "sender 11" << 4;
        QTest::newRow("same in another account's list") << "sender 21" << 4;
        QTest::newRow("a flag under a sender rule") << "flag 11" << 3;
        QTest::newRow("a sender rule for the shop") << "rule 0" << 6;
        QTest::newRow("the boss filed under updates") << "unrule 0" << 0;
        QTest::newRow("an important message about to go") << "remove 1" << 2;
    }
    void pilesFollowChanges()
    {
        QFETCH(QString, change);
        QFETCH(int, unreadImportant);
        QCOMPARE(store->unreadCount(MailScope::everything()), 3); // remembers the piles
        store->pileCounts(MailScope::everything());

        const QStringList words = change.split(u' ');
        const quint32 uid = words.at(1).toUInt();
        auto changeIn = [&](const Account &account, auto edit) {
            MailCache::FolderSnapshot snapshot = store->snapshots().value(account.id);
            QList<MessageSummary> &inbox = snapshot.messages[MailboxKind::inbox];
            edit(inbox);
            store->setSnapshot(account.id, snapshot);
        };
        const Account &owner = uid < 10 ? custom : uid < 20 ? gmail : icloud; // 0: no message
        if (words.first() == u"flag" || words.first() == u"read" || words.first() == u"sender")
            changeIn(owner, [&](QList<MessageSummary> &inbox) {
                for (MessageSummary &s : inbox)
                    if (s.uid == uid && words.first() == u"sender")
                        s.from = MailAddress{std::nullopt, QStringLiteral("friend@mail.example")};
                    else if (s.uid == uid)
                        (words.first() == u"flag" ? s.isFlagged : s.isSeen) = true;
            });
        else if (words.first() == u"drop")
            changeIn(owner, [&](QList<MessageSummary> &inbox) {
                inbox.removeIf([&](const MessageSummary &s) { return s.uid == uid; });
            });
        else if (words.first() == u"remove")
            store->setPendingRemovals({store->messages(MailboxKind::inbox, MailScope::account(owner.id)).first().id()});
        else if (words.first() == u"rule")
            preferences->setSenderRules({{QStringLiteral("shop@deals.example"), MailCategory::important},
                                         {QStringLiteral("boss@work.example"), MailCategory::important}});
        else
            preferences->setSenderRules({{QStringLiteral("shop@deals.example"), MailCategory::promotions},
                                         {QStringLiteral("boss@work.example"), MailCategory::updates}});

        MailStore fresh(preferences.get(), false);
        fresh.setAccounts(store->accounts());
        fresh.setSnapshots(store->snapshots());
        fresh.setPendingRemovals(store->pendingRemovals());
        for (const MailScope &scope : {MailScope::everything(), MailScope::account(owner.id)}) {
            QCOMPARE(store->unreadCount(scope), fresh.unreadCount(scope));
            for (MailCategory pile : allMailCategories()) {
                QCOMPARE(uids(store->messages(pile, scope)), uids(fresh.messages(pile, scope)));
                QCOMPARE(store->pileCounts(scope).value(pile).messages, int(fresh.messages(pile, scope).size()));
            }
        }
        QCOMPARE(store->unreadCount(MailScope::everything()), unreadImportant);
    }

    void pendingRemovalsHideButStayFindable()
    {
        const auto g3 = store->messages(MailboxKind::inbox, MailScope::account(gmail.id)).last();
        const auto g2 = store->messages(MailboxKind::inbox, MailScope::account(gmail.id)).first();
        store->setPendingRemovals({g3.id(), g2.id()});
        QCOMPARE(uids(store->messages(MailboxKind::inbox, MailScope::provider(Provider::ID::gmail))),
                 QList<quint32>{11});
        QCOMPARE(uids(store->starred(MailScope::everything())), QList<quint32>{31});
        QCOMPARE(uids(store->messages(MailCategory::important, MailScope::everything())),
                 (QList<quint32>{1, 3}));
        QCOMPARE(store->inboxUnreadCount(MailScope::everything()), 4);
        QCOMPARE(store->unreadCount(MailScope::everything()), 1);
        QVERIFY(!store->latestSignInCode(1e6, base().addSecs(3600)));
        QCOMPARE(store->message(g3.id()), std::optional<MessageSummary>(g3));
    }

    void messageByKey()
    {
        const auto c2 = store->messages(MailboxKind::inbox, MailScope::account(custom.id)).at(1);
        QCOMPARE(store->message(c2.id()), std::optional<MessageSummary>(c2));
        QVERIFY(!store->message(MessageSummary::key(custom.id, QStringLiteral("INBOX"), 8, 2)));
        QVERIFY(!store->message(QStringLiteral("not a key")));
        // Server-search hits are found too.
        MessageSummary hit = makeSummary(custom, MailboxKind::archive, 99, 0);
        store->setServerSearch(MailStore::ServerSearch{QStringLiteral("x"), MailScope::everything(), {hit}, false});
        QCOMPARE(store->message(hit.id()), std::optional<MessageSummary>(hit));
    }

    void latestSignInCodeCutoff_data()
    {
        QTest::addColumn<int>("secondsAfterCode");
        QTest::addColumn<bool>("found");
        // Code message at base()+5 min; a 15-minute window.
        QTest::newRow("cutoff exactly at the message") << 15 * 60 << true;
        QTest::newRow("a second later") << 15 * 60 + 1 << false;
        QTest::newRow("well inside") << 60 << true;
    }
    void latestSignInCodeCutoff()
    {
        QFETCH(int, secondsAfterCode);
        QFETCH(bool, found);
        const QDateTime now = base().addSecs(5 * 60 + secondsAfterCode);
        const auto hit = store->latestSignInCode(15, now);
        QCOMPARE(bool(hit), found);
        if (hit)
            QCOMPARE(hit->uid, 13u);
    }

    void displayNames_data()
    {
        QTest::addColumn<QStringList>("emails"); // "provider:address[:nickname]"
        QTest::addColumn<QStringList>("names");
        QTest::newRow("only account of a provider on its domain")
            << QStringList{"gmail:anna@gmail.com"} << QStringList{"Gmail"};
        QTest::newRow("two accounts of one provider")
            << QStringList{"gmail:anna@gmail.com", "gmail:bob@gmail.com"} << QStringList{"anna", "bob"};
        QTest::newRow("custom domain with a hyphen")
            << QStringList{"other:anna@my-company.co.uk"} << QStringList{"My Company"};
        QTest::newRow("two accounts on one custom domain")
            << QStringList{"other:anna@firma.pl", "other:bob@firma.pl"} << QStringList{"anna", "bob"};
        QTest::newRow("preset on a foreign domain")
            << QStringList{"gmail:anna@studio.example"} << QStringList{"Studio"};
        QTest::newRow("spaces-only nickname is ignored")
            << QStringList{"gmail:anna@gmail.com: \t "} << QStringList{"Gmail"};
        QTest::newRow("nickname trimmed") << QStringList{"other:anna@firma.pl:  Work \t"} << QStringList{"Work"};
        QTest::newRow("other provider on a provider domain")
            << QStringList{"other:anna@gmail.com"} << QStringList{"Gmail"};
    }
    void displayNames()
    {
        QFETCH(QStringList, emails);
        QFETCH(QStringList, names);
        QList<Account> accounts;
        for (const QString &spec : emails) {
            const QStringList parts = spec.split(QLatin1Char(':'));
            accounts.append(makeAccount(parts[1], *providerIDFromRaw(parts[0]),
                                        parts.size() > 2 ? std::optional<QString>(parts[2]) : std::nullopt));
        }
        store->setAccounts(accounts);
        QStringList got;
        for (const Account &account : accounts)
            got.append(store->displayName(account));
        QCOMPARE(got, names);
    }

    void providerOrderAndGroups()
    {
        const Account gmail2 = makeAccount(QStringLiteral("bob@gmail.com"), Provider::ID::gmail);
        store->setAccounts({custom, gmail, icloud, gmail2});
        QList<QUuid> ordered;
        for (const Account &a : store->orderedAccounts())
            ordered.append(a.id);
        QCOMPARE(ordered, (QList<QUuid>{gmail.id, gmail2.id, icloud.id, custom.id}));
        const auto groups = store->accountsByProvider();
        QCOMPARE(groups.size(), 3);
        QCOMPARE(groups[0].first.id, Provider::ID::gmail);
        QCOMPARE(groups[0].second.size(), 2);
        QCOMPARE(groups[2].first.id, Provider::ID::other);
    }

    void senderRules()
    {
        MessageSummary message = makeSummary(gmail, MailboxKind::inbox, 50, 0, QStringLiteral("News@Letters.Example"));
        store->setSenderRule(MailCategory::social, message, true);
        QCOMPARE(preferences->senderRules().value(QStringLiteral("@letters.example")), MailCategory::social);
        store->setSenderRule(MailCategory::updates, message, false);
        QCOMPARE(preferences->senderRules().value(QStringLiteral("news@letters.example")), MailCategory::updates);
        store->setSenderRule(std::nullopt, message, false);
        QVERIFY(!preferences->senderRules().contains(QStringLiteral("news@letters.example")));
        // The next process reads what was written.
        QCOMPARE(Preferences().senderRules(), preferences->senderRules());

        const SenderRules before = preferences->senderRules();
        message.from.reset();
        store->setSenderRule(MailCategory::important, message, true);
        QCOMPARE(preferences->senderRules(), before);
    }
};

QTEST_GUILESS_MAIN(TestStoreQueries)
#include "tst_StoreQueries.moc"
