/*
 * Picks the fields of an untagged LIST response by position: the word at 1, attributes at 2,
 * delimiter at 3 and name at 4.
 */
#include "mail/IMAPMailbox.h"

namespace solvane {

std::optional<IMAPMailbox> IMAPMailbox::fromListResponse(const IMAPResponse &response)
{
    if (response.size() < 5)
        return std::nullopt;
    const std::optional<QString> word = response[1].stringValue();
    if (!word || word->toUpper() != QLatin1String("LIST"))
        return std::nullopt;
    const std::optional<QString> name = response[4].stringValue();
    if (!name)
        return std::nullopt;
    IMAPMailbox mailbox;
    mailbox.name = *name;
    // A NIL delimiter stays unset without rejecting the mailbox; only a missing name does that.
    mailbox.delimiter = response[3].stringValue();
    if (response[2].kind == IMAPValue::Kind::list) {
        for (const IMAPValue &item : response[2].items) {
            if (const std::optional<QString> text = item.stringValue())
                mailbox.attributes.insert(text->toLower());
        }
    }
    return mailbox;
}

} // namespace solvane
