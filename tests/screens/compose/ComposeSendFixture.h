#pragma once

#include "app/ManualClock.h"
#include "store/StoreTestSupport.h"

#include "Peers.h"
#include "SMTPPeer.h"
#include "app/AppModel.h"
#include "model/Keychain.h"
#include "model/KeyringPeer.h"
#include "model/MailCache.h"
#include "platform/UserDefaults.h"
#include "store/MailStore.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

namespace solvane::test {

// A model over a store with one account that submits to the test SMTP server under a login of
// its own, its password in the test keyring.
struct ComposeSendFixture {
    testing::SMTPPeer smtp = *testing::SMTPPeer::load();
    QString login = testing::SMTPPeer::uniqueLogin(QStringLiteral("compose"));
    Account account = makeAccount(login + QStringLiteral("@example.org"), Provider::ID::other);
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences = std::make_unique<Preferences>();
    std::unique_ptr<MailStore> store;
    std::unique_ptr<AppModel> model;

    explicit ComposeSendFixture(bool undoSend)
    {
        account.senderName = QStringLiteral("Ann Lee");
        account.username = login;
        account.smtp = ServerSettings{QStringLiteral("localhost"), smtp.tls, ConnectionSecurity::tls};
        QVERIFY(!Keychain::savePassword(smtp.password, account.id));
        QVERIFY(!MailCache::saveAccounts({account}));
        preferences->setUndoSend(undoSend);
        preferences->setAddSignature(false);
        MailStore::Environment environment;
        environment.timeout = 20;
        store = std::make_unique<MailStore>(preferences.get(), false, environment);
        store->setAccounts({account});
        AppModel::Environment modelEnvironment;
        modelEnvironment.clock = clock;
        modelEnvironment.defaults = std::make_shared<UserDefaults>(dir.filePath(QStringLiteral("defaults.conf")));
        model = std::make_unique<AppModel>(store.get(), preferences.get(), modelEnvironment);
    }
    ~ComposeSendFixture() { Keychain::deletePassword(account.id); }

    QList<testing::SMTPPeer::Received> received() const { return smtp.received(login); }

    ComposeDraft draft(const QString &to, const QString &subject) const
    {
        ComposeDraft d;
        d.accountID = account.id;
        d.to = to;
        d.cc = QStringLiteral("cy@example.org");
        d.bcc = QStringLiteral("hidden@example.org");
        d.subject = subject;
        d.body = QStringLiteral("Hello from the card\n\n-- \nAnn");
        return d;
    }
};

// The message's inline signature as Python's email package reads it: the HTML part must
// reference the PNG part by its Content-ID; prints the picture's bytes.
inline const char *readSignature = R"(
import sys
from email import message_from_bytes, policy
message = message_from_bytes(open(sys.argv[1], 'rb').read(), policy=policy.default)
html = message.get_body(preferencelist=('html',))
pictures = [part for part in message.walk() if part.get_content_type() == 'image/png']
assert html is not None, 'no HTML part'
assert len(pictures) == 1, 'pictures: %d' % len(pictures)
picture = pictures[0]
assert picture.get_content_disposition() == 'inline', picture.get_content_disposition()
cid = picture['Content-ID'].strip().strip('<>')
assert ('cid:' + cid) in html.get_content(), 'the HTML does not show the picture'
sys.stdout.buffer.write(picture.get_content())
)";

// Reads a delivered message's one inline PNG as a mail program would; false with the reason
// when the message has none, more than one, or an HTML part that does not show it.
inline bool inlineSignature(const QByteArray &message, QByteArray *picture, QString *why)
{
    QTemporaryFile file;
    if (!file.open() || file.write(message) != message.size()) {
        *why = QStringLiteral("could not keep the message in a file");
        return false;
    }
    file.close();
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(readSignature), file.fileName()});
    if (!python.waitForFinished(20000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *why = QString::fromUtf8(python.readAllStandardError());
        return false;
    }
    *picture = python.readAllStandardOutput();
    return true;
}

inline void useTestPeers(const QTemporaryDir &home)
{
    QVERIFY(home.isValid());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("SOLVANE_EXTRA_CA_CERTS", testing::caCertificate().toUtf8());
    QVERIFY2(testing::SMTPPeer::load(), "the smtp fixture has not run");
    QVERIFY2(keyringpeer::use(QStringLiteral("unlocked")), "the keyring fixture is not running");
}

} // namespace solvane::test
