#pragma once

#include "ManualClock.h"
#include "store/StoreTestSupport.h"

#include "app/AppModel.h"
#include "model/Preferences.h"
#include "platform/UserDefaults.h"
#include "store/MailStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace solvane::test {

// A model over a store that holds made-up folder lists and no sessions, with a hand-turned
// clock and its own user-defaults file.
struct ModelFixture {
    QTemporaryDir dir;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<Preferences> preferences = std::make_unique<Preferences>();
    std::unique_ptr<MailStore> store = std::make_unique<MailStore>(preferences.get(), false);
    std::unique_ptr<AppModel> model;
    QStringList copies; // what the model put on the clipboard

    ModelFixture() { relaunch(); }

    QString defaultsPath() const { return dir.filePath(QStringLiteral("defaults.conf")); }

    // A fresh model over the same store and defaults file, as after a restart.
    void relaunch()
    {
        AppModel::Environment environment;
        environment.clock = clock;
        environment.defaults = std::make_shared<UserDefaults>(defaultsPath());
        environment.copy = [this](const QString &text, bool) {
            copies.append(text);
            return true;
        };
        model.reset();
        model = std::make_unique<AppModel>(store.get(), preferences.get(), environment);
    }

    static FolderMap allFolders()
    {
        return FolderMap{QStringLiteral("INBOX"), QStringLiteral("Sent"), QStringLiteral("Archive"),
                         QStringLiteral("Trash"), QStringLiteral("Junk")};
    }

    void put(const Account &account, MailboxKind kind, QList<MessageSummary> list,
             std::optional<FolderMap> folders = allFolders())
    {
        MailCache::FolderSnapshot snapshot = store->snapshots().value(account.id);
        snapshot.messages.insert(kind, std::move(list));
        snapshot.folders = folders;
        store->setSnapshot(account.id, snapshot);
    }

    QStringList subjects(const QList<MessageSummary> &list) const
    {
        QStringList out;
        for (const MessageSummary &m : list)
            out.append(m.subject);
        return out;
    }
};

// Tests run in a private home, in one locale and time zone, so dates read the same everywhere.
inline void usePrivateHome(const QTemporaryDir &home)
{
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

} // namespace solvane::test
