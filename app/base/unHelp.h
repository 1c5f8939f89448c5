// app/base/unHelp.h
#pragma once
#include <QString>

// The help file of the program: set at start-up to the file beside the program (or to its
// local copy when that lies on a network share).
void SetHelpFile(const QString& fileName);
QString HelpFile();
bool HelpInstalled();

// Numbered help contexts of the main window and its tabs.
namespace HelpContext {
constexpr int NewInBuild = 1020;
constexpr int Partner = 1030;
constexpr int OldVersion = 1040;
constexpr int Content = 1100;
} // namespace HelpContext

// Opens the help at a context when a help file is installed, otherwise says that none is.
// The desktop's viewer opens the file as a whole: it knows no contexts.
void ShowHelp(int context);
// Help the program offers by itself (after an update, at start): nothing without a help file.
void ShowHelpIfInstalled(int context);
