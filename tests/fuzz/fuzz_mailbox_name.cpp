// Modified UTF-7 mailbox names as servers list them.
#include "FuzzTarget.h"

#include "mail/MailboxName.h"

using namespace solvane;

SOLVANE_FUZZ_TARGET(mailbox_name)
{
    const QString name = QString::fromUtf8(input);
    const QString decoded = decodeMailboxName(name);
    // Without "&" there is nothing to decode: the name must come back as it is.
    if (!name.contains(u'&') && decoded != name)
        __builtin_trap();
}
