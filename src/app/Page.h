#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace solvane {

// The pages of the main window. The four mailbox pages show messages (spam shows the junk
// folders); settings and subscriptions are full-window pages of their own.
enum class Page { inbox, starred, sent, settings, subscriptions, spam };

inline constexpr std::array<Page, 6> allPages{Page::inbox,    Page::starred,       Page::sent,
                                              Page::settings, Page::subscriptions, Page::spam};

inline QString pageRawValue(Page page)
{
    switch (page) {
    case Page::inbox: return QStringLiteral("inbox");
    case Page::starred: return QStringLiteral("starred");
    case Page::sent: return QStringLiteral("sent");
    case Page::settings: return QStringLiteral("settings");
    case Page::subscriptions: return QStringLiteral("subscriptions");
    case Page::spam: return QStringLiteral("spam");
    }
    return {};
}

// Exactly the six raw values, case-sensitive; anything else is no page.
inline std::optional<Page> pageFromRawValue(const QString &text)
{
    for (Page page : allPages)
        if (pageRawValue(page) == text)
            return page;
    return std::nullopt;
}

} // namespace solvane
