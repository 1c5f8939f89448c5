// core/gui/unExcelShow.cpp
#include "gui/unExcelShow.h"

#include "base/unError.h"
#include "gui/unGuiUtils.h"

#include <QDir>

QString ShowExcelSheet(const TExcelSheet& sheet) {
    QString file;
    try {
        file = sheet.SaveToTempFolder();
    } catch (const EError& e) {
        RaiseError(QStringLiteral("Zugriff auf Excel nicht möglich. ") + e.Message());
    }
    // The planner is told where the file lies when no program opens it, so that he can open it himself.
    ShellOpen(file, QStringLiteral("Kein Programm öffnet die Tabelle \"%1\". Sie ist gespeichert in \"%2\".")
                        .arg(sheet.Title(), QDir::toNativeSeparators(file)));
    return file;
}
