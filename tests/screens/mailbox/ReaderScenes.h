#pragma once

#include "mail/ParsedMessage.h"
#include "model/Account.h"
#include "model/MessageSummary.h"

// The messages the reader's screenshots show.
namespace solvane::test {

struct ReaderScene
{
    MessageSummary summary;
    ParsedMessage body;
};

ReaderScene htmlScene(const Account &account);
ReaderScene plainScene(const Account &account);

} // namespace solvane::test
