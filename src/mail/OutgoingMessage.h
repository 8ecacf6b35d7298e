#pragma once

#include "mail/HandSignature.h"
#include "mail/MailAddress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace solvane {

// A message ready to be written and submitted. Bcc addresses travel only in the envelope.
struct OutgoingMessage {
    MailAddress from;
    QList<MailAddress> to;
    QList<MailAddress> cc;
    QList<MailAddress> bcc;
    QString subject;
    QString body;                        // plain text; LF, CRLF or CR line ends
    std::optional<QString> inReplyTo;    // message id without angle brackets
    QStringList references;              // message ids without angle brackets, in order
    std::optional<HandSignature> handSignature;  // present: the signed (HTML + image) form
    QString handSignatureName;           // the image's alternative text

    bool operator==(const OutgoingMessage &) const = default;
};

} // namespace solvane
