#pragma once

#include "model/Account.h"

#include <QDir>
#include <QImage>
#include <QSet>

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <optional>

namespace solvane::test {

// An account as the store keeps it, on made-up servers.
inline Account stored(const QString &email, Provider::ID provider,
                      std::optional<QString> nickname = std::nullopt)
{
    Account account;
    account.id = QUuid::createUuid();
    account.email = email;
    account.provider = provider;
    account.nickname = std::move(nickname);
    account.username = email;
    account.imap = {QStringLiteral("imap.example.org"), 993, ConnectionSecurity::tls};
    account.smtp = {QStringLiteral("smtp.example.org"), 465, ConnectionSecurity::tls};
    return account;
}

// Points the data and settings folders into a fresh temporary home for this process.
inline bool useTemporaryHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    return true;
}

// Saves a drawn view under `folder` by the test's data tag; answers how many colours a coarse
// sample of it holds (a nearly blank picture has few).
inline int saveShot(const QImage &image, const QString &folder)
{
    QDir().mkpath(folder);
    if (!image.save(folder + QStringLiteral("/%1.png").arg(QString::fromLatin1(QTest::currentDataTag()))))
        return 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace solvane::test
