// The sign-in code finder on a subject and a body.
#include "FuzzTarget.h"

#include "model/SmartInbox.h"

using namespace solvane;

SOLVANE_FUZZ_TARGET(sign_in_code)
{
    fuzz::InputReader reader(input);
    const QString subject = QString::fromUtf8(reader.field());
    const QByteArray body = reader.rest();
    if (const std::optional<QString> code = extractSignInCode(subject, QString::fromUtf8(body)))
        displayCode(*code);
    extractSignInCode(subject);
}
