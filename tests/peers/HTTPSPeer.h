#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace solvane::testing {

// The test HTTPS server started by the 'https' fixture (tests/peers/https.py), and the browser
// stand-in (tests/peers/browser-stub.sh) that records the pages it was asked to open.
struct HTTPSPeer {
    struct Request {
        QString requestLine;                    // "POST /204/<token> HTTP/1.1"
        QList<QPair<QString, QString>> headers; // in the order sent
        QByteArray body;
        // The first header of that name (case-insensitive), or nothing.
        std::optional<QString> header(const QString &name) const;
    };

    quint16 port = 0;
    QString state;

    // Nothing when the fixture has not run.
    static std::optional<HTTPSPeer> load();
    // A token no other test uses.
    static QString uniqueToken(const QString &prefix);

    // https://localhost:<port>/<what>/<token>; `what` is 204, 200, 500, 302, hang or trickle.
    QUrl url(const QString &what, const QString &token) const;
    // What arrived for the token, oldest first.
    QList<Request> requests(const QString &token) const;

    // Points BROWSER at the stub, recording into `log`; call before the first page is opened.
    static void installBrowserStub(const QString &log);
    // The URLs the stub was asked to open, in order.
    static QStringList openedPages(const QString &log);
};

} // namespace solvane::testing
