// app/main/foMainRecovery.cpp
// The main window's recovery copy: a changed plan that the program had to leave when it was ended
// from outside (a closing session, a service manager, Ctrl+C), offered again at the next start.
#include "main/foMain.h"

#include "base/unAppError.h"
#include "files/unBlockStream.h"
#include "files/unSaveFile.h"
#include "settings/unReg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString RecoveryPattern = QStringLiteral("Orv 4 Wiederherstellung *.orv4");

// The companion of a recovery copy: the plan's name, and its file's time and size as this
// program knew them, one a line.
QString InfoFile(const QString& recoveryFile) {
    return recoveryFile.chopped(QStringLiteral(".orv4").size()) + QStringLiteral(".txt");
}

} // namespace

QString TfrmMain::RecoveryFile() const {
    // One for each process, so that two programs ended together by a closing session both keep theirs.
    return QFileInfo(Reg.SettingsFile())
        .absoluteDir()
        .filePath(QStringLiteral("Orv 4 Wiederherstellung %1.orv4").arg(QCoreApplication::applicationPid()));
}

bool TfrmMain::SaveRecovery() {
    if (!Initialised || !FStates.Changed)
        return true;
    return TryShow([this] {
        const QString file = RecoveryFile();
        QDir().mkpath(QFileInfo(file).absolutePath());
        auto s = TBlockStream::FileCreate(file, PlanFileTitle());
        StoreBlocks(*s);
        s->Commit();
        const QStringList info{Reg.GetLastPlan(0),
                               PlanStamp.File.isEmpty() ? QString()
                                                        : QString::number(PlanStamp.Time.toMSecsSinceEpoch()),
                               QString::number(PlanStamp.Size)};
        SaveBytes(InfoFile(file), info.join(u'\n').toUtf8());
    });
}

void TfrmMain::OfferRecovery() {
    const QDir dir = QFileInfo(Reg.SettingsFile()).absoluteDir();
    const QFileInfoList copies = dir.entryInfoList({RecoveryPattern}, QDir::Files, QDir::Time);
    if (copies.isEmpty())
        return;
    const QString file = copies.first().absoluteFilePath();
    QStringList info;
    // Only a file: a pipe in its place would hold up the start for ever. Without it the copy is
    // offered as a new plan.
    if (QFile f(InfoFile(file)); OpenRegularFile(f))
        info = QString::fromUtf8(f.readAll()).split(u'\n');
    const QString name = info.value(0).isEmpty() ? TReg::NewPlanName() : info.value(0);
    const QMessageBox::StandardButton answer =
        MessageDlg(TMsgKind::Confirmation,
                   QStringLiteral("Orv wurde beendet, ohne die Änderungen an \"%1\" zu speichern. Sollen sie "
                                  "wiederhergestellt werden?")
                       .arg(name),
                   QMessageBox::Yes | QMessageBox::No);
    // A question that got no answer (the program was ended meanwhile) is asked again next time.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    if (answer == QMessageBox::Yes && LoadPlan(file, false, name)) {
        // Unsaved as they were, and the plan's file as the ended program knew it: what another
        // program saved there since is not overwritten without a question.
        FStates.Changed = true;
        PlanStamp = {};
        if (name != TReg::NewPlanName() && !info.value(1).isEmpty())
            PlanStamp = {QFileInfo(name).absoluteFilePath(), QDateTime::fromMSecsSinceEpoch(info.value(1).toLongLong()),
                         info.value(2).toLongLong()};
        UpdateActions();
    }
    QFile::remove(file);
    QFile::remove(InfoFile(file));
}
