// bench/BenchWindow.cpp
#include "BenchWindow.h"

#include "BenchData.h"
#include "base/unAppError.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "survey/unMAData.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Brings up the main window on the demo data without touching the user's settings. The settings
// path is redirected before TReg is made, and messages go to Error before the survey and window
// are set up. The folder is static, so it outlasts any one window.
QTemporaryDir& SettingsDir() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

TBenchWindow::TBenchWindow(const QStringList& plans) {
    Error = OpenBenchStores();
    // After this return Reg, Survey and Main are null, so callers check Error before Show.
    if (!Error.isEmpty())
        return;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir().path());
    SetMessageBox([this](TMsgKind, const QString& text, QMessageBox::StandardButtons) {
        Error = text;
        return QMessageBox::Ok;
    });
    Reg = std::make_unique<TReg>();
    Reg->OptLastPlan = false;
    Reg->OptStates = 10;
    Survey = TMAData::Open(QDir(BenchDemoDir()).filePath(QStringLiteral("orvm.dat")));
    Main = std::make_unique<TfrmMain>(*Reg);
    Main->Init(std::make_unique<TPlan>(*Survey, QStringLiteral("Ausgabe 17.12.2026")), plans);
}

// Defined here because the header only declares the types its unique_ptr members own.
TBenchWindow::~TBenchWindow() = default;

void TBenchWindow::Show() {
    // Clears a maximised state first, so that the size set next applies.
    Main->setWindowState(Qt::WindowNoState);
    Main->setGeometry(0, 0, 1920, 1080);
    Main->show();
}
