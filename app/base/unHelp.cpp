// app/base/unHelp.cpp
#include "base/unHelp.h"

#include "base/unAppError.h"
#include "gui/unGuiUtils.h"

#include <QFileInfo>

namespace {
QString AppHelpFile;
} // namespace

void SetHelpFile(const QString& fileName) { AppHelpFile = fileName; }
QString HelpFile() { return AppHelpFile; }
// Looks at the disk on each call, so a file removed meanwhile counts as not installed.
bool HelpInstalled() { return !AppHelpFile.isEmpty() && QFileInfo(AppHelpFile).isFile(); }

// Tests first to give a message, because ShowHelpIfInstalled stays silent without a file.
void ShowHelp(int context) {
    if (!HelpInstalled()) {
        MessageDlg(TMsgKind::Information, QStringLiteral("Für Orv ist keine Hilfe installiert."));
        return;
    }
    ShowHelpIfInstalled(context);
}

void ShowHelpIfInstalled(int /*context*/) {
    if (HelpInstalled())
        ShellOpen(AppHelpFile);
}
