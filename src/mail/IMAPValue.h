#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace solvane {

// One token of an IMAP response: an atom, a string (quoted or literal, as raw bytes), a
// parenthesised list, or NIL.
class IMAPValue
{
public:
    enum class Kind { atom, string, list, none };
    using List = std::vector<IMAPValue>;

    // Where the tokenizer is in one logical response.
    struct Cursor {
        QByteArray input;
        qsizetype position = 0;
    };

    // Lists nested deeper than this are not descended into: a further "(" is read as a one-byte
    // atom, so hostile input cannot exhaust the stack.
    static constexpr int maxDepth = 100;

    static IMAPValue atom(QString text) { return IMAPValue(Kind::atom, std::move(text), {}, {}); }
    static IMAPValue string(QByteArray bytes) { return IMAPValue(Kind::string, {}, std::move(bytes), {}); }
    static IMAPValue list(List items) { return IMAPValue(Kind::list, {}, {}, std::move(items)); }
    static IMAPValue none() { return IMAPValue(Kind::none, {}, {}, {}); }

    // Reads one value at the cursor and moves past it; no value at the end of the input.
    // Never fails: malformed input gives a best-effort value.
    static std::optional<IMAPValue> parse(Cursor &cursor);
    // Every value of a whole logical response. With a budget, every value made (nested ones
    // included) takes one from it, and parsing stops once it would go below zero, leaving it
    // at -1: a caller can bound the memory that tokens of hostile input take.
    static std::vector<IMAPValue> parseAll(const QByteArray &response, qint64 *budget = nullptr);

    Kind kind;
    QString text;     // atom
    QByteArray bytes; // string
    List items;       // list

    // An atom's text, or a string's bytes as UTF-8 (else ISO Latin 1); none for list and NIL.
    std::optional<QString> stringValue() const;
    // The text read as a decimal unsigned 32-bit number.
    std::optional<quint32> uint32Value() const;
    // The raw bytes of a string, the UTF-8 of an atom; none for list and NIL.
    std::optional<QByteArray> byteValue() const;

    bool operator==(const IMAPValue &other) const = default;

private:
    IMAPValue(Kind kind, QString text, QByteArray bytes, List items)
        : kind(kind), text(std::move(text)), bytes(std::move(bytes)), items(std::move(items))
    {
    }
};

// One response as the response loop returns it; untagged responses start with the atom "*".
using IMAPResponse = std::vector<IMAPValue>;

} // namespace solvane
