// The smart-inbox classifier. Word lists are compared with lower-cased text by plain substring
// search; every list is lower case, and spaces inside entries matter.

#include "model/SmartInbox.h"

#include "model/MessageSummary.h"
#include "model/WordList.h"

#include <algorithm>

namespace solvane {
namespace {

// Searched in the subject: security mail is important whoever sends it.
constexpr QStringView securityPhrases[] = {
    u"verification code", u"verify your", u"security code", u"sign-in code", u"sign in code",
    u"signin code", u"login code", u"log-in code", u"one-time", u"one time pass", u"otp", u"2fa",
    u"two-factor", u"two-step", u"passcode", u"confirmation code", u"is your code", u"your code",
    u"access code", u"authentication code", u"auth code", u"magic link", u"sign in to ",
    u"security alert", u"new sign-in", u"new login", u"unusual sign-in", u"password reset",
    u"reset your password", u"kod weryfikacyjny", u"kod logowania", u"kod jednorazowy",
    u"kod bezpieczeństwa", u"kod potwierdzający", u"kod autoryzacyjny", u"twój kod",
    u"kod do logowania", u"alert bezpieczeństwa", u"nowe logowanie", u"resetowanie hasła",
    u"zresetuj hasło", u"bestätigungscode", u"sicherheitscode", u"anmeldecode",
    u"código de verificación", u"code de vérification",
};

// Sending domains of social networks; any subdomain counts too.
constexpr QStringView socialDomains[] = {
    u"facebook.com", u"facebookmail.com", u"instagram.com", u"linkedin.com", u"x.com",
    u"twitter.com",  u"tiktok.com",       u"pinterest.com", u"reddit.com",   u"redditmail.com",
    u"discord.com",  u"discordapp.com",   u"youtube.com",   u"threads.net",  u"bsky.app",
    u"snapchat.com", u"tumblr.com",       u"quora.com",     u"strava.com",   u"meetup.com",
    u"nextdoor.com", u"telegram.org",     u"whatsapp.com",  u"messenger.com", u"goodreads.com",
    u"vk.com",       u"twitch.tv",        u"behance.net",   u"dribbble.com",
};

// Local parts of machine senders, compared whole after removing ".", "_" and "-".
constexpr QStringView automatedLocalParts[] = {
    u"noreply", u"donotreply", u"notifications", u"notification", u"notify", u"newsletter",
    u"newsletters", u"news", u"mailer", u"mailerdaemon", u"postmaster", u"marketing", u"updates",
    u"digest", u"bounce", u"bounces", u"promo", u"promotions", u"offers", u"deals", u"automated",
    u"robot", u"alerts", u"reply", u"info", u"powiadomienia", u"newsletterpl", u"biuletyn",
    u"oferty", u"promocje", u"orders", u"order", u"billing", u"receipts", u"receipt",
    u"invoices", u"invoice", u"shipping", u"delivery", u"zamowienia", u"faktury", u"transaction",
    u"transactions", u"account", u"accounts",
};

// Searched inside that stripped local part.
constexpr QStringView automatedWords[] = {
    u"noreply", u"donotreply", u"newsletter", u"notification", u"mailerdaemon", u"bounce",
};

// Searched in the subject before the update words, so these win when both occur. Entries match
// inside longer words: stems such as "promocj" catch Polish endings, while the spaces in " off "
// keep "office" from matching.
constexpr QStringView promotionSubjectWords[] = {
    u"%", u"sale", u"deal", u"discount", u"promo", u"coupon", u"voucher", u"free shipping",
    u"free delivery", u"black friday", u"cyber monday", u"last chance", u"limited time",
    u"ends tonight", u"ends today", u"today only", u"new arrivals", u"new collection", u"offer",
    u"exclusive", u"save up", u"save on", u"gift", u"cashback", u"% off", u" off ", u"rabat",
    u"promocj", u"zniżk", u"wyprzedaż", u"okazj", u"taniej", u"darmow", u"kupon", u"ofert",
    u"ostatnia szansa", u"tylko dziś", u"tylko dzis", u"nowa kolekcja", u"nowości", u"prezent",
    u"black week", u"bon ", u"kod rabatowy", u"gratis",
};

// Searched in the stripped address (lower case, domain included, without ".", "_", "-").
constexpr QStringView promotionAddressWords[] = {
    u"newsletter", u"marketing", u"promo", u"offers", u"deals", u"oferty", u"promocje",
    u"biuletyn", u"news@",
};

// Consulted only when no promotion word matched. Stems work here as well: "faktur" finds both
// "faktura" and "faktury".
constexpr QStringView updateSubjectWords[] = {
    u"order", u"receipt", u"invoice", u"payment", u"paid", u"refund", u"shipped", u"shipping",
    u"delivery", u"delivered", u"package", u"parcel", u"tracking", u"booking", u"reservation",
    u"itinerary", u"ticket", u"statement", u"your bill", u"subscription", u"renew", u"trial",
    u"your account", u"password", u"verify", u"confirm", u"welcome", u"reminder", u"invitation:",
    u"updated invitation", u"accepted:", u"declined:", u"action required", u"your plan",
    u"report", u"zamówieni", u"faktur", u"rachun", u"płatnoś", u"zapłat", u"zwrot", u"przesyłk",
    u"paczk", u"dostaw", u"doręcz", u"nadan", u"kurier", u"rezerwacj", u"bilet", u"wyciąg",
    u"subskrypcj", u"konto", u"hasł", u"potwierdz", u"przypomn", u"zaproszeni", u"powiadomieni",
    u"status", u"odbior", u"odbiór",
};

// The last entry is the stripped no-reply sender of a large sign-in provider's accounts
// domain (its security notices are account mail).
constexpr QStringView updateAddressWords[] = {
    u"notification", u"notify", u"alerts", u"account", u"billing", u"invoice", u"orders",
    u"order@", u"shipping", u"receipts", u"calendar", u"support", u"github", u"powiadomienia",
    u"zamowienia", u"faktury", u"transaction", u"noreply@accounts",
};

// The counts guard against a forgotten comma: two adjacent literals would silently join into one
// entry, and the size would drop by one. Adding or removing an entry means changing its number
// here.
static_assert(std::size(securityPhrases) == 46);
static_assert(std::size(socialDomains) == 29);
static_assert(std::size(automatedLocalParts) == 45);
static_assert(std::size(promotionSubjectWords) == 45);
static_assert(std::size(promotionAddressWords) == 9);
static_assert(std::size(updateSubjectWords) == 60);
static_assert(std::size(updateAddressWords) == 18);

// Each list is indexed once, on first use, and read-only afterwards.
template <const auto &words>
const WordList &indexed()
{
    // The array is the template argument, so each list gets a static of its own. C++ initialises
    // it once even when several threads arrive together.
    static const WordList list(words);
    return list;
}

// Pieces of the address split at "@": the first and the last non-empty one.
QStringView firstPiece(QStringView address)
{
    qsizetype start = 0;
    while (start < address.size()) {
        qsizetype end = address.indexOf(u'@', start);
        if (end < 0)
            end = address.size();
        if (end > start)
            return address.mid(start, end - start);
        start = end + 1;
    }
    return {};
}

QStringView lastPiece(QStringView address)
{
    qsizetype end = address.size();
    // Stopping at 0 also keeps the search below from starting at -1, which Qt takes as the last
    // character.
    while (end > 0) {
        const qsizetype at = address.lastIndexOf(u'@', end - 1);
        if (end - at - 1 > 0)
            return address.mid(at + 1, end - at - 1);
        end = at;
    }
    return {};
}

bool isSocialDomain(QStringView domain)
{
    return std::any_of(std::begin(socialDomains), std::end(socialDomains), [&](QStringView social) {
        // The number of characters before the suffix. It must be checked for being negative first,
        // or the comparison would start before the domain.
        const qsizetype rest = domain.size() - social.size();
        // The dot test stops lookalike endings: "mail.x.com" leaves rest 5 with a dot at index 4
        // and matches "x.com", while "netflix.com" leaves rest 6 with "i" at index 5 and does not.
        return rest >= 0 && std::equal(social.begin(), social.end(), domain.begin() + rest)
            && (rest == 0 || domain[rest - 1] == u'.');
    });
}

bool isAutomated(QStringView strippedLocal)
{
    // General words such as "info" or "order" must be the entire local part, since they can occur
    // inside ordinary names; the few unmistakable ones may stand anywhere, as in
    // "shopnewsletter42".
    return indexed<automatedLocalParts>().contains(strippedLocal) || indexed<automatedWords>().foundIn(strippedLocal);
}

MailCategory fromWordLists(QStringView subject, QStringView strippedAddress, MailCategory fallback)
{
    // Promotions are tested first, so "Your invoice: 10% off" is a promotion because of the "%".
    // The stripped address keeps its "@", which lets "news@" match only at the end of a local
    // part.
    if (indexed<promotionSubjectWords>().foundIn(subject) || indexed<promotionAddressWords>().foundIn(strippedAddress))
        return MailCategory::promotions;
    if (indexed<updateSubjectWords>().foundIn(subject) || indexed<updateAddressWords>().foundIn(strippedAddress))
        return MailCategory::updates;
    return fallback;
}

} // namespace

MailCategory categorize(const MessageSummary &summary, const SenderRules &rules)
{
    // Without a sender there is nothing to look up or judge, so this comes before the rules and
    // even a flagged message ends here.
    if (!summary.from)
        return MailCategory::updates;
    // The views address and domain point into this object, so it has to stay a named local for the
    // whole function.
    const FoldedText lowerAddress(summary.from->email);
    const QStringView address = lowerAddress.view();
    const QStringView domain = lastPiece(address);

    if (!rules.isEmpty()) {
        // The exact address is tried before its domain so that one sender can be an exception to a
        // domain rule. Keys must be lower case, like the address.
        if (const auto rule = rules.constFind(address.toString()); rule != rules.cend())
            return *rule;
        // Domain rules are keyed with a leading "@", and only the full domain is looked up: mail
        // from mail.x.com asks for "@mail.x.com", not "@x.com".
        QString domainKey(1, u'@');
        domainKey += domain;
        if (const auto rule = rules.constFind(domainKey); rule != rules.cend())
            return *rule;
    }
    // Placed after the rules, so a sender rule outranks both the flag and a sign-in code.
    if (summary.isFlagged || summary.signInCode)
        return MailCategory::important;

    const FoldedText subject(summary.subject);
    if (indexed<securityPhrases>().foundIn(subject.view()))
        return MailCategory::important;
    // Comes after the security phrases, so a login alert from a social network is important rather
    // than social.
    if (isSocialDomain(domain))
        return MailCategory::social;
    // An unknown bulk mark counts as not bulk, which leaves the decision to the sender's local
    // part.
    const bool bulk = summary.isBulk.value_or(false);
    // Mail that is neither bulk nor from a machine sender stops here and never meets the word
    // lists, so a personal message about an invoice stays important.
    if (!bulk && !isAutomated(FoldedText(firstPiece(address), FoldedText::dropSeparators).view()))
        return MailCategory::important;
    // The whole address this time, not just the local part, because the address words may also
    // match in the domain.
    const FoldedText strippedAddress(address, FoldedText::dropSeparators);
    // When no word matches, bulk mail falls to promotions, and mail that got here only through its
    // automated sender falls to updates.
    return fromWordLists(subject.view(), strippedAddress.view(),
                         bulk ? MailCategory::promotions : MailCategory::updates);
}

} // namespace solvane
