// tables/face/unClipboard.h
#pragma once
#include <QString>

#include <functional>

// The clipboard of the table models, which know no widgets: the tree-list layer puts the system
// clipboard behind it (InstallClipboard, tables/tree), tests a function of their own.
using TClipboardFunc = std::function<void(const QString& text)>;

// An empty function takes the clipboard away; text set then goes nowhere.
void SetClipboardFunc(TClipboardFunc func);
bool HasClipboardFunc();
// Puts the text on the clipboard.
void ClipboardSetText(const QString& text);
