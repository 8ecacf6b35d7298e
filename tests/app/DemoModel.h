#pragma once

#include "app/AppModel.h"
#include "model/Preferences.h"
#include "store/MailStore.h"

#include <QTemporaryDir>

#include <memory>

namespace solvane::test {

// An application model over the demo mailboxes (six accounts, inbox and spam mail), in a home
// of its own so nothing the test does reaches the user's settings.
struct DemoModel {
    QTemporaryDir home;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;

    explicit DemoModel(bool demo = true)
    {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        preferences = std::make_unique<Preferences>();
        store = std::make_unique<MailStore>(preferences.get(), demo);
        model = std::make_unique<AppModel>(store.get(), preferences.get());
    }

    // The first message of the kind, across the accounts in display order.
    std::optional<MessageSummary> first(MailboxKind kind) const
    {
        for (const Account &account : store->orderedAccounts()) {
            const auto snapshot = store->snapshots().value(account.id);
            const auto list = snapshot.messages.value(kind);
            if (!list.isEmpty())
                return list.first();
        }
        return std::nullopt;
    }
};

} // namespace solvane::test
