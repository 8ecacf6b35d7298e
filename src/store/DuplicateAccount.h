#pragma once

#include <QException>
#include <QString>

namespace solvane {

// Adding a mailbox that is already set up, or is being added right now, is refused: one
// address never becomes two accounts.
class DuplicateAccount : public QException
{
public:
    explicit DuplicateAccount(const QString &address)
        : description(text(address)), utf8(description.toUtf8()) {}

    // The address as the user gave it, case kept.
    static QString text(const QString &address)
    {
        return address + QStringLiteral(" is already in Solvane.");
    }

    QString description;

    const char *what() const noexcept override { return utf8.constData(); }
    void raise() const override { throw *this; }
    DuplicateAccount *clone() const override { return new DuplicateAccount(*this); }

private:
    QByteArray utf8;
};

} // namespace solvane
