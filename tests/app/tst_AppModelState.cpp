// The model's stored state: folded provider groups kept across launches, the setters'
// selection rules, silence on equal values and the debounced server search.
#include "ModelFixture.h"

#include <QSignalSpy>

using namespace solvane;
using namespace solvane::test;
using namespace std::chrono_literals;

class TestAppModelState : public QObject
{
    Q_OBJECT
    QTemporaryDir home;
    // Rows compare scopes by this account's id, so the same object must be used for setAccounts
    // and for MailScope::account.
    Account gmail = makeAccount(QStringLiteral("anna@gmail.com"), Provider::ID::gmail);

private Q_SLOTS:
    void initTestCase() { usePrivateHome(home); }

    void foldedGroupsOutliveTheProcess()
    {
        ModelFixture f;
        QVERIFY(f.model->collapsedProviders().isEmpty());
        // Three ways of changing the set are each followed by a relaunch: adding one name,
        // replacing the whole set and emptying it. The model that is read afterwards can know the
        // names only from the stored value.
        f.model->setProviderCollapsed(QStringLiteral("gmail"), true);
        f.relaunch();
        QCOMPARE(f.model->collapsedProviders(), QSet<QString>{QStringLiteral("gmail")});
        f.model->setCollapsedProviders({QStringLiteral("gmail"), QStringLiteral("icloud")});
        f.relaunch();
        QCOMPARE(f.model->collapsedProviders(),
                 (QSet<QString>{QStringLiteral("gmail"), QStringLiteral("icloud")}));
        // The empty set has to be written too. If it were skipped as nothing to store, the
        // relaunch would bring gmail and icloud back.
        f.model->setCollapsedProviders({});
        f.relaunch();
        QVERIFY(f.model->collapsedProviders().isEmpty());
    }

    void equalFoldedSetIsStillWritten()
    {
        ModelFixture f;
        f.model->setProviderCollapsed(QStringLiteral("gmx"), true);
        // Someone else's write in between: an equal assignment puts the model's set back.
        UserDefaults(f.defaultsPath()).setValue(QStringLiteral("collapsedProviders"), QStringList());
        // The spy starts after the first change, so it counts only the equal assignment. That
        // assignment must send no signal and still reach the file, since the stored list is empty
        // at this point.
        QSignalSpy changed(f.model.get(), &AppModel::collapsedProvidersChanged);
        f.model->setCollapsedProviders({QStringLiteral("gmx")});
        QCOMPARE(changed.count(), 0);
        f.relaunch();
        QCOMPARE(f.model->collapsedProviders(), QSet<QString>{QStringLiteral("gmx")});
    }

    void malformedFoldedEntryReadsAsNone()
    {
        ModelFixture f;
        // A number stands where a list of names belongs. The model has to start with no folded
        // groups instead of failing or taking 42 as a name.
        UserDefaults(f.defaultsPath()).setValue(QStringLiteral("collapsedProviders"), 42);
        f.relaunch();
        QVERIFY(f.model->collapsedProviders().isEmpty());
    }

    // Which setter, whether the value changes, and whether the selection survives.
    void settersAndSelection_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<bool>("sameValue");
        QTest::addColumn<bool>("selectionKept");
        // A new scope or tab drops the selection, while a new query or page keeps it. Setting the
        // current scope or tab again changes nothing and so keeps it as well.
        QTest::newRow("scope changed") << "scope" << false << false;
        QTest::newRow("scope again") << "scope" << true << true;
        QTest::newRow("tab changed") << "tab" << false << false;
        QTest::newRow("tab again") << "tab" << true << true;
        QTest::newRow("query changed") << "query" << false << true;
        QTest::newRow("section changed") << "section" << false << true;
    }
    void settersAndSelection()
    {
        QFETCH(QString, setter);
        QFETCH(bool, sameValue);
        QFETCH(bool, selectionKept);
        ModelFixture f;
        // The selection is made before the spies are connected, so it is not counted. No message
        // with this key is in the store; the test only asks whether a selection remains.
        f.model->setSelectedKey(QStringLiteral("some|key|1|1"));
        QSignalSpy selection(f.model.get(), &AppModel::selectedIDChanged);
        int notifications = 0;
        auto count = [&] { ++notifications; };
        // One counter serves all four signals, so a total of 1 also rules out a setter that sets
        // off a second one of them.
        for (auto signal : {&AppModel::scopeChanged, &AppModel::inboxTabChanged,
                            &AppModel::queryChanged, &AppModel::sectionChanged})
            connect(f.model.get(), signal, this, count);
        // The sameValue rows rely on a new model starting with the scope on everything and the tab
        // on important. Changing either default turns those rows into real changes.
        if (setter == u"scope")
            f.model->setScope(sameValue ? MailScope::everything() : MailScope::account(gmail.id));
        else if (setter == u"tab")
            f.model->setInboxTab(sameValue ? MailCategory::important : MailCategory::social);
        else if (setter == u"query")
            f.model->setQuery(QStringLiteral("x"));
        else
            f.model->setSection(Page::starred);
        QCOMPARE(notifications, sameValue ? 0 : 1);
        QCOMPARE(f.model->selectedID().has_value(), selectionKept);
        QCOMPARE(selection.count(), selectionKept ? 0 : 1);
    }

    // Each step sets the text (or page) and lets time pass; `searched` lists the texts that
    // reached the store, in order; `cleared` says whether the store's search is none at the end.
    void debouncedServerSearch_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("searched");
        // A search needs at least two characters, however long the pause.
        QTest::newRow("one letter") << QStringList{"a"} << QList<int>{2000} << "inbox" << QStringList{};
        // The delay is 650 ms from the last change. Here "ab" is typed at 100 and searched at 750;
        // the next row stops the clock one millisecond earlier and expects no search.
        QTest::newRow("two letters") << QStringList{"a", "ab"} << QList<int>{100, 650} << "inbox"
                                     << QStringList{"ab"};
        QTest::newRow("two letters, not yet") << QStringList{"a", "ab"} << QList<int>{100, 649}
                                              << "inbox" << QStringList{};
        // Each change restarts the delay: "ab" from 100 would be due at 750, but "abc" arrives at
        // 700 and moves the search to 1350. Only the last text reaches the store.
        QTest::newRow("third within the delay") << QStringList{"a", "ab", "abc"}
                                                << QList<int>{100, 600, 650} << "inbox"
                                                << QStringList{"abc"};
        // Here "ab" is searched at 650, just before "abc" is typed, so both texts reach the store.
        QTest::newRow("third after the delay") << QStringList{"ab", "abc"} << QList<int>{650, 650}
                                               << "inbox" << QStringList{"ab", "abc"};
        QTest::newRow("letter between spaces") << QStringList{" a "} << QList<int>{1000} << "inbox"
                                               << QStringList{};
        QTest::newRow("tab is padding") << QStringList{"\ta\t"} << QList<int>{1000} << "inbox"
                                        << QStringList{};
        // Only spaces and tabs are trimmed. The line feed stays, counts as the second character
        // and is sent with the text.
        QTest::newRow("line break is text") << QStringList{"a\n"} << QList<int>{1000} << "inbox"
                                            << QStringList{"a\n"};
        QTest::newRow("trimmed text is searched") << QStringList{"  ab\t"} << QList<int>{1000}
                                                  << "inbox" << QStringList{"ab"};
        // Length is counted in visible characters: an e followed by a combining accent is two code
        // units but one character, so it is too short.
        QTest::newRow("one grapheme of two code points") << QStringList{"e\u0301"} << QList<int>{1000}
                                                         << "inbox" << QStringList{};
        // Text typed on the settings or subscriptions page starts no server search, while the
        // starred page searches like the inbox.
        QTest::newRow("settings page") << QStringList{"abc"} << QList<int>{1000} << "settings"
                                       << QStringList{};
        QTest::newRow("subscriptions page") << QStringList{"abc"} << QList<int>{1000}
                                            << "subscriptions" << QStringList{};
        QTest::newRow("starred page") << QStringList{"abc"} << QList<int>{1000} << "starred"
                                      << QStringList{"abc"};
    }
    void debouncedServerSearch()
    {
        QFETCH(QStringList, typed);
        QFETCH(QList<int>, pauses);
        QFETCH(QString, page);
        QFETCH(QStringList, searched);
        ModelFixture f;
        f.store->setAccounts({gmail});
        f.model->setSectionName(page);
        QStringList started;
        // The signal also comes when a search is cleared or ends. Taking only running searches
        // keeps those out of the list.
        connect(f.store.get(), &MailStore::serverSearchChanged, this, [&] {
            const auto &search = f.store->serverSearch();
            if (search && search->isRunning)
                started.append(search->query);
        });
        // The fixture's clock moves only by hand, so the edge between 649 and 650 ms is exact and
        // no real time passes.
        for (qsizetype i = 0; i < typed.size(); ++i) {
            f.model->setQuery(typed.at(i));
            f.clock->advance(std::chrono::milliseconds(pauses.at(i)));
        }
        QCOMPARE(started, searched);
    }

    void shortTextClearsAnEarlierSearch()
    {
        ModelFixture f;
        f.store->setServerSearch(MailStore::ServerSearch{QStringLiteral("old"), {}, {}, false});
        // The clock is not advanced: a text too short to search clears the old result at once,
        // without waiting for the delay.
        f.model->setQuery(QStringLiteral("a"));
        QCOMPARE(f.store->serverSearch(), std::nullopt);
    }

    void scopeChangeFollowsTheSearchOnlyWithText_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("empty text") << "" << false;
        QTest::newRow("with text") << "ab" << true;
    }
    void scopeChangeFollowsTheSearchOnlyWithText()
    {
        QFETCH(QString, query);
        QFETCH(bool, restarted);
        ModelFixture f;
        f.store->setAccounts({gmail});
        f.model->setQuery(query);
        // The search that "ab" itself starts must be under way before "kept" replaces it.
        // Otherwise its pending delay would fire later and look like a restart caused by the
        // scope.
        f.clock->advance(1s);
        const MailStore::ServerSearch earlier{QStringLiteral("kept"), {}, {}, false};
        f.store->setServerSearch(earlier);
        f.model->setScope(MailScope::account(gmail.id));
        f.clock->advance(1s);
        // With empty text the scope change neither starts a search nor clears the one present, so
        // "kept" survives. With "ab" the same text is searched again in the new scope.
        QCOMPARE(f.store->serverSearch()->query, restarted ? query : earlier.query);
        if (restarted)
            QVERIFY(f.store->serverSearch()->scope == MailScope::account(gmail.id));
    }

    void pageRawValues()
    {
        // Page names match only in their exact case: "spam" is a page and "Spam" is not.
        QCOMPARE(pageFromRawValue(QStringLiteral("spam")), std::optional<Page>(Page::spam));
        QCOMPARE(pageFromRawValue(QStringLiteral("Spam")), std::nullopt);
        ModelFixture f;
        // A name that matches no page must still leave the model on a valid one, here the inbox.
        f.model->setSectionName(QStringLiteral("Inbox"));
        QCOMPARE(f.model->section(), Page::inbox);
        f.model->setSectionName(QStringLiteral("sent"));
        QCOMPARE(f.model->sectionName(), QStringLiteral("sent"));
    }
};

QTEST_GUILESS_MAIN(TestAppModelState)
#include "tst_AppModelState.moc"
