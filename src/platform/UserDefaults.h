#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace solvane {

// The user's key-value settings, shared by the windowed process and the server process of the
// same user: an INI file under $XDG_CONFIG_HOME/Solvane/. Registered defaults live in memory
// only (never written), so a key the user never changed reads as whatever this build
// registers. Every write reaches the file at once; a process that must see another process's
// write calls sync() before reading.
class UserDefaults
{
public:
    UserDefaults();
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // $XDG_CONFIG_HOME/Solvane/Solvane.conf, resolved when called.
    static QString standardFilePath();

    void registerDefaults(const QHash<QString, QVariant> &defaults);

    // The argument domain: "-KEY VALUE" pairs of the command line ("solvane -QFDemo YES"),
    // read before the stored values by every instance of the process and never written, so a
    // launch can try a setting without changing the user's. Anything else on the command line
    // (options with two dashes, URLs, a key without a value) is skipped.
    static void setArguments(const QStringList &arguments);
    static QHash<QString, QString> argumentDomain(const QStringList &arguments);

    // The argument domain's value, else the stored value, else the registered one, else an
    // invalid variant.
    QVariant value(const QString &key) const;
    // Whether the key is stored (registered defaults do not count).
    bool contains(const QString &key) const;
    // A Boolean whatever the key holds: true/yes texts and non-zero numbers are true,
    // everything else (an absent key without a registered default too) false.
    bool boolValue(const QString &key) const;

    // Stores and writes the file before returning; write failures are not reported.
    void setValue(const QString &key, const QVariant &value);
    // Re-reads the file when another process has changed it.
    void sync();

private:
    std::unique_ptr<QSettings> settings;
    QHash<QString, QVariant> registered;
};

} // namespace solvane
