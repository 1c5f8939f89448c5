// core/gui/unExcelShow.cpp
#include "gui/unExcelShow.h"

#include "base/unError.h"
#include "gui/unGuiUtils.h"

#include <QDir>

QString ShowExcelSheet(const TExcelSheet& sheet) {
    const QString file = sheet.SaveToTempFolder();
    try {
        ShellOpen(file);
    } catch (const EError&) {
        RaiseError(QStringLiteral("Kein Programm öffnet die Tabelle \"%1\". Sie ist gespeichert in \"%2\".")
                       .arg(sheet.Title(), QDir::toNativeSeparators(file)));
    }
    return file;
}
