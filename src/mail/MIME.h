#pragma once

// The reader of message formats: addresses, headers and their decodings, dates, the body
// walk into a ParsedMessage, and the text and preview of a body. Pure functions of their
// input, safe on any thread; malformed input gives a best-effort value, never an error.
#include "mail/HTMLText.h"
#include "mail/MIMEDecoding.h"
#include "mail/MIMEHeaders.h"
#include "mail/MIMEWalk.h"
#include "mail/MailAddress.h"
#include "mail/MailDate.h"
#include "mail/ParsedMessage.h"
