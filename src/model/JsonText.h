#pragma once

#include "model/JsonFields.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <span>
#include <utility>

namespace solvane {

// A pull reader over JSON text, for reading the cache's large files straight into records
// without building a QJsonDocument first.
//
// It reads only the plain form of JSON (what QJsonDocument writes) and gives up at the first
// thing outside it: a byte-order mark, escapes in member names, raw control characters, lone
// surrogates, noncharacters, a number that overflows, underflows or is a negative zero,
// nesting deeper than 64. Giving up never means the text is invalid; every call that returns
// false leaves the verdict to QJsonDocument. What this reader does accept, QJsonDocument
// accepts too and reads the same way, so a caller that falls back on false can never disagree
// with a caller that parses the document.
class JsonText {
public:
    // One string, number, true, false or null, answering the questions the cache's value
    // readers ask of a QJsonValue.
    struct Scalar {
        enum class Type { string, number, boolean, null };
        Type type = Type::null;
        QString text;
        double number = 0;
        bool boolean = false;

        bool isString() const { return type == Type::string; }
        bool isDouble() const { return type == Type::number; }
        bool isBool() const { return type == Type::boolean; }
        bool isNull() const { return type == Type::null; }
        bool isUndefined() const { return false; }
        QString toString() const { return text; }
        double toDouble() const { return number; }
        bool toBool() const { return boolean; }
    };

    explicit JsonText(QByteArrayView text);

    // The next character after white space, or 0 at the end.
    char peek();
    // Consumes `c` if it comes next after white space.
    bool take(char c);
    // Nothing but white space is left.
    bool atEnd();

    // A member name (without escapes) and the colon after it.
    bool key(QByteArrayView &name);
    // A string's content as it stands between the quotes, checked; `plain` when it holds no
    // escapes (the content is then the text itself, in UTF-8).
    bool stringView(QByteArrayView &content, bool &plain);
    bool string(QString &out);
    // null for nothing, or what `read(T &)` reads.
    template <typename T, typename F>
    bool nullOr(std::optional<T> &out, F read)
    {
        if (peek() == 'n') {
            out.reset();
            return null();
        }
        T value;
        if (!read(value))
            return false;
        out = std::move(value);
        return true;
    }
    // A string, or null for nothing.
    bool optionalString(std::optional<QString> &out)
    {
        return nullOr(out, [this](QString &value) { return string(value); });
    }
    bool null();
    bool scalar(Scalar &out);
    // Any value, checked as thoroughly as if it were read.
    bool skip();

    // Calls `member(name)` for each member of the object that comes next; `member` reads the
    // value. False when the object or any call is.
    template <typename F>
    bool members(F member)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            QByteArrayView name;
            if (!key(name) || !member(name))
                return false;
        } while (take(','));
        return take('}');
    }

    // `members` for an object whose names that count are `names` (at most 32, sorted the way
    // the writer sorts them): `member(i)` reads the value of names[i], other members are
    // skipped, and `seen` gets bit i for each one read. A repeated name gives up: which of
    // the two counts is the document reader's call.
    template <typename F>
    bool namedMembers(std::span<const QLatin1StringView> names, quint32 &seen, F member)
    {
        qsizetype hint = 0;
        return members([&](QByteArrayView name) {
            const qsizetype index = json::memberIndex(name, names, hint);
            if (index < 0)
                return skip();
            const quint32 bit = quint32(1) << index;
            return !(std::exchange(seen, seen | bit) & bit) && member(index);
        });
    }

    // Calls `element()` for each element of the array that comes next; `element` reads it.
    template <typename F>
    bool elements(F element)
    {
        if (!take('['))
            return false;
        if (take(']'))
            return true;
        do {
            if (!element())
                return false;
        } while (take(','));
        return take(']');
    }

    // The text of a string's content from `stringView`.
    static QString decode(QByteArrayView content, bool plain);

private:
    bool number(double &out);
    bool literal(QByteArrayView word);
    bool skip(int depth);
    void skipSpace();

    const char *pos;
    const char *end;
};

} // namespace solvane
