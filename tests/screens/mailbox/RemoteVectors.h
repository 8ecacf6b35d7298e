#pragma once

#include <QString>
#include <QStringList>

// A message that tries every way a page has to reach the network, against the server at
// `base`. Paths under /img/ are images, under /style/ style sheets: what allowing remote images
// lets through; nothing under /never/ may ever be asked for.
QString vectorsMessage(const QString &base);
extern const QStringList imageVectors;
