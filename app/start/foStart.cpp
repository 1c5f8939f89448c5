// app/start/foStart.cpp
#include "start/foStart.h"

#include "base/unAppError.h"
#include "base/unFormat.h"
#include "base/unHelp.h"
#include "base/unRandom.h"
#include "base/unUtils.h"
#include "dialogs/program/foAppInfo.h"
#include "engine/unCustomReport.h"
#include "gui/unBusy.h"
#include "gui/unGuiUtils.h"
#include "gui/unPrinter.h"
#include "dialogs/import/foImport.h"
#include "main/foMain.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "settings/unEnv.h"
#include "settings/unReg.h"
#include "start/unUpdaters.h"
#include "survey/unMAData.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QScopeGuard>

Q_LOGGING_CATEGORY(lcStart, "orv.start", QtWarningMsg)

namespace {
constexpr int TimerInterval = 1000;
constexpr int Hour = 3600;
constexpr int UpdatersAt = 15;   // seconds after start, then every hour
constexpr int NewVersionAt = 60; // likewise
} // namespace

TfrmStart::TfrmStart(QStringList args) : Args(std::move(args)) {
    tim.setInterval(TimerInterval);
    connect(&tim, &QTimer::timeout, this, Guard([this] { timTimer(); }));
}

TfrmStart::~TfrmStart() { End(); }

bool TfrmStart::End() {
    if (Ended)
        return Saved;
    Ended = true;
    tim.stop();
    // A start-up that ended early: the loader is waited for, its error no longer matters.
    if (Loader) {
        try {
            Loader->DoEnd();
        } catch (...) {
        }
        Loader.reset();
    }
    FImport.reset();
    FAppInfo.reset();
    FMain.reset();
    SetReportFootFunc({});
    SetPagePrinter(nullptr);
    Printer.reset();
    Plan.reset();
    FreeGStore();
    FreeZStore();
    MAData.reset();
    if (Reg) {
        Saved = TryShow([this] { Reg->Save(); }) && Saved;
        Reg.reset();
    }
    RunUpdaters();
    return Saved;
}

bool TfrmStart::Start() {
    const bool ok = TryShow([this] {
        Randomize();
        Busy = std::make_unique<TBusyCursor>();
        InitFormatSettings();
        Reg = std::make_unique<TReg>();
        if (!Reg->OptTarifServer.isEmpty())
            SetTariffDocumentBase(Reg->OptTarifServer);
        const QString edition = Reg->AppVersion();
        Loader = std::make_unique<TXThread>([this, edition] {
            // Reported also when loading fails: the user-interface thread then shows the error.
            const auto report = qScopeGuard([this] {
                QMetaObject::invokeMethod(
                    this, [this] { LoaderEnded(); }, Qt::QueuedConnection);
            });
            LoadData(edition);
        });

        // The windows, each made once; none of them touches the data or the plan before the
        // loader has ended.
        InstallFontSubstitutes();
        Printer = std::make_unique<TDefaultPrinter>();
        SetPagePrinter(Printer->Adapter.get());
        FMain = std::make_unique<TfrmMain>(*Reg);
        FAppInfo = std::make_unique<TfrmAppInfo>(*Reg);
        FAppInfo->ShowSplash();
        FMain->OnInfo = [this] { FAppInfo->ShowInfo(); };
        FImport = std::make_unique<TfrmImport>(*Reg, FMain.get());
        FMain->ImportDialog = FImport.get();
        connect(FMain.get(), &TfrmMain::Closed, this, [] { QCoreApplication::quit(); });
    });
    if (!ok) {
        Busy.reset();
        Q_EMIT Failed();
    }
    return ok;
}

void TfrmStart::LoadData(const QString& edition) {
    OpenZStore(NewspaperDataPath());
    OpenGStore(AreaDataPath());
    MAData = TMAData::Open(SurveyDataPath());
    Plan = std::make_unique<TPlan>(*MAData, edition);
}

void TfrmStart::LoaderEnded() {
    if (!Finish())
        QCoreApplication::exit(1);
}

bool TfrmStart::Finish() {
    const bool ok = TryShow([this] {
        // Raises again what the loader raised.
        const std::unique_ptr<TXThread> loader = std::move(Loader);
        loader->DoEnd();
        // The page foot of every report names the program, the survey and the open plan.
        SetReportFootFunc([reg = Reg.get(), survey = TReg::FootLeft2(MAData->GetID())] {
            return TReportFootTexts{reg->FootLeft1(), survey, reg->GetLastPlan(0)};
        });
        FMain->Init(std::move(Plan), Args);
        FImport->Init(*FMain->Plan());
        FMain->show();
        FMain->repaint();
        FAppInfo->close();
        SetHelpFile(LocalHelpFile(HelpFilePath()));
        FMain->OfferRecovery();
        StartChecks();
        ExeTime = GetFileWriteTime(ProgramFile());
        tim.start();
    });
    Busy.reset();
    FRunning = ok;
    if (ok) {
        qCInfo(lcStart) << "Orv 4 läuft";
        Q_EMIT Started();
    } else {
        if (FMain)
            FMain->hide();
        if (FAppInfo)
            FAppInfo->close();
        Q_EMIT Failed();
    }
    return ok;
}

void TfrmStart::StartChecks() {
    for (const TStartCheck& c : Reg->StartChecks()) {
        switch (c.Action) {
        case saWarning: MessageDlg(TMsgKind::Warning, c.Text); break;
        case saRunUpdaters: RunUpdaters(); break;
        // Help the program offers by itself: without a help file there is nothing to say.
        case saHelp: ShowHelpIfInstalled(c.HelpContext); break;
        }
    }
}

void TfrmStart::timTimer() {
    ++Secs;
    if (Secs % Hour == UpdatersAt)
        RunUpdaters();
    // A box of an hour ago still open: no second one over it.
    if (Secs % Hour != NewVersionAt || BoxOpen || !ExeTime.isValid())
        return;
    BoxOpen = true;
    const auto closed = qScopeGuard([this] { BoxOpen = false; });
    const QString exe = ProgramFile();
    if (const QDateTime a = GetFileWriteTime(exe); a.isValid() && a > ExeTime) {
        MessageDlg(TMsgKind::Information, QStringLiteral("Eine neue Orv-Version wurde heruntergeladen."));
    } else if (const QDateTime b = GetFileWriteTime(exe + QStringLiteral(".new")); b.isValid() && b > ExeTime) {
        MessageDlg(TMsgKind::Information, QStringLiteral("Eine neue Orv-Version wurde heruntergeladen. Bitte "
                                                         "schließen Sie alle laufenden Instanzen von Orv."));
    }
}

void TfrmStart::Terminate() {
    SetBoxesToErrorOutput(true);
    // Unsaved changes are kept for the next start, the plan's file is not touched.
    if (FRunning && FMain)
        Saved = FMain->SaveRecovery() && Saved;
    QCoreApplication::exit(FRunning ? 0 : 1);
}
