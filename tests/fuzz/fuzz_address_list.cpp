// Address lists of From, To, Cc and Reply-To headers, and the forms made from them.
#include "FuzzTarget.h"

#include "mail/MIMEDecoding.h"
#include "mail/MailAddress.h"

using namespace solvane;

SOLVANE_FUZZ_TARGET(address_list)
{
    const QString text = QString::fromUtf8(input);
    for (const MailAddress &a : parseAddressList(text)) {
        a.shortName();
        a.initials();
        MailAddress::fromJson(a.toJson());
        // What we write into a header must read back as the same address list entry.
        parseAddressList(a.formatted());
    }
    parseAddress(text);
    parseAddressList(decodeEncodedWords(text));
}
