/*
 * Declares row fillers to call from QTest data functions, plus the page-building helpers they use.
 */
#pragma once

#include <QString>

#include <optional>

extern const QString blockedPolicy;
extern const QString allowedPolicy;
QString expectedPage(const QString &policy, const QString &body);
std::optional<QString> opt(const char *text);

void addPageRows();
void addLinkifyRows();
void addRemoteImageRows();
