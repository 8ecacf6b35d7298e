#pragma once

#include "model/Keychain.h"

#include <QException>

namespace solvane {

// A keyring that is locked or cannot be reached, or refused to save, raised as an error: it
// must not read as a missing password, and it carries the keyring's own user-facing text.
class KeychainFailure : public QException
{
public:
    explicit KeychainFailure(KeychainError error)
        : error(std::move(error)), utf8(this->error.description.toUtf8()) {}

    KeychainError error;

    const char *what() const noexcept override { return utf8.constData(); }
    void raise() const override { throw *this; }
    KeychainFailure *clone() const override { return new KeychainFailure(*this); }

private:
    QByteArray utf8;
};

} // namespace solvane
