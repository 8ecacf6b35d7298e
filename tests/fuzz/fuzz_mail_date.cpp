// Date header values as senders write them.
#include "FuzzTarget.h"

#include "mail/MailDate.h"

using namespace solvane;

SOLVANE_FUZZ_TARGET(mail_date)
{
    if (const std::optional<QDateTime> date = parseMailDate(QString::fromUtf8(input)))
        date->toSecsSinceEpoch();
}
