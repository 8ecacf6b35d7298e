/*
 * Looks a key up in three layers: the command-line arguments, then the INI file, then the
 * registered defaults. The arguments sit in one static table that all instances in the process
 * share, while registered defaults belong to the instance they were given to. Writes go to the
 * file alone, so a key given on the command line keeps its launch value even after setValue.
 */
#include "platform/UserDefaults.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace solvane {

namespace {
QHash<QString, QString> &arguments()
{
    static QHash<QString, QString> domain;
    return domain;
}
} // namespace

UserDefaults::UserDefaults() : UserDefaults(standardFilePath()) {}

UserDefaults::UserDefaults(const QString &filePath)
    : settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
         + QStringLiteral("/Solvane/Solvane.conf");
}

void UserDefaults::registerDefaults(const QHash<QString, QVariant> &defaults)
{
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        registered.insert(it.key(), it.value());
}

void UserDefaults::setArguments(const QStringList &list)
{
    arguments() = argumentDomain(list);
}

// Walks the list in pairs, and a later duplicate wins. For {solvane, -QFDemo, YES, --x, -k} it
// stores QFDemo=YES, skips --x and never takes -k, since the loop needs a following entry. A value
// is taken as it stands, even when it starts with a dash.
QHash<QString, QString> UserDefaults::argumentDomain(const QStringList &list)
{
    QHash<QString, QString> domain;
    // The first entry is the program itself.
    for (qsizetype i = 1; i + 1 < list.size(); ++i) {
        const QString &option = list.at(i);
        if (option.size() < 2 || option.front() != u'-' || option.at(1) == u'-')
            continue;
        domain.insert(option.mid(1), list.at(i + 1));
        // Steps over the value, so that it is not read as the next option.
        ++i;
    }
    return domain;
}

QVariant UserDefaults::value(const QString &key) const
{
    const auto argument = arguments().constFind(key);
    if (argument != arguments().constEnd())
        return *argument;
    const QVariant stored = settings->value(key);
    return stored.isValid() ? stored : registered.value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    return settings->contains(key);
}

bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() != 0;
    case QMetaType::QString: {
        // The INI file keeps scalars as text: "true" is what a Boolean write leaves there.
        const QString text = v.toString().trimmed();
        if (text.compare(u"true", Qt::CaseInsensitive) == 0 || text.compare(u"yes", Qt::CaseInsensitive) == 0)
            return true;
        // Text that is not a number leaves ok false, so "no" is false, as is "0", while "1.5" is
        // true.
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0;
    }
    default:
        return false;
    }
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    settings->setValue(key, value);
    settings->sync();
}

void UserDefaults::sync()
{
    settings->sync();
}

} // namespace solvane
