#pragma once

#include "model/MessageSummary.h"

#include <QList>
#include <QString>

namespace solvane {

// The reader's toolbar for one message: which buttons show, with which symbol, help text and
// on-state. The view lays them out and runs `action` through the model or the store.
namespace ReaderToolbar {

enum class Action { reply, replyAll, forward, divider, archive, trash, reportSpam, star, read };
// What ends the row after the flexible space.
enum class Trailing { notSpam, siblingApp };

struct Item
{
    Action action;
    QString symbol;      // empty for the divider
    QString label;       // also the help text and the accessible name
    bool isOn = false;
    bool starTint = false; // the on-colour is the star colour rather than full ink

    bool operator==(const Item &) const = default;
};

QList<Item> items(const MessageSummary &message);
Trailing trailing(const MessageSummary &message);

} // namespace ReaderToolbar

} // namespace solvane
