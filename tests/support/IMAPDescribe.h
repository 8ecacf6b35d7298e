#pragma once

#include "mail/IMAPValue.h"

#include <QString>

namespace solvane::testing {

// A compact text form of tokens for test tables: atoms as written, strings in double quotes
// with CR and LF shown as \r and \n, lists in parentheses, NIL as NIL; tokens joined by " | ".
inline QString describe(const IMAPValue &v)
{
    switch (v.kind) {
    case IMAPValue::Kind::atom:
        return v.text;
    case IMAPValue::Kind::string: {
        QString s = QString::fromUtf8(v.bytes);
        s.replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
        return u'"' + s + u'"';
    }
    case IMAPValue::Kind::list: {
        QStringList parts;
        for (const IMAPValue &item : v.items)
            parts.append(describe(item));
        return u'(' + parts.join(QLatin1String(" | ")) + u')';
    }
    case IMAPValue::Kind::none:
        return QStringLiteral("NIL");
    }
    return {};
}

inline QString describe(const std::vector<IMAPValue> &values)
{
    QStringList parts;
    for (const IMAPValue &v : values)
        parts.append(describe(v));
    return parts.join(QLatin1String(" | "));
}

} // namespace solvane::testing
