// app/main/foMainFiles.cpp
// The main window's plan files: the root section, new, open, insert, save, the save question,
// the plan's name with the recent plans, the bookings export and the table import; and undo and
// redo, which read and write the same root section in memory.
#include "main/foMain.h"

#include "base/unAppError.h"
#include "base/unMainRequest.h"
#include "files/unBlockStream.h"
#include "gui/unBusy.h"
#include "gui/unFileDialog.h"
#include "import/unImportPlan.h"
#include "plan/unPlan.h"
#include "settings/unReg.h"
#include "views/unZView.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

const QString PlanFilter = QStringLiteral("Orv-Pläne (*.orv4);;Alle Dateien (*)");

[[noreturn]] void RaiseDamaged() { RaiseError(QStringLiteral("Die Datei ist fehlerhaft")); }

// The folder a plan file lies in, for the next file dialog.
QString FolderOf(const QString& fileName) { return QFileInfo(fileName).absolutePath(); }

} // namespace

// ---- the root section ----------------------------------------------------------------------

void TfrmMain::StoreBlocks(TBlockStream& s) {
    s.WriteBegin(bkMain::Root);
    FPlan->BlockStore(s);
    for (TTabFrame* f : Frames)
        f->BlockStore(s);
    s.WriteEnd(bkMain::Root);
}

void TfrmMain::LoadBlocks(TBlockStream& s, bool insert) {
    TUpdateLock lock(*this);
    try {
        ReadRoot(s, insert);
    } catch (...) {
        // The readers left the frames without their rows: they get them back from the plan as far
        // as it was read before the error is shown (a failed open makes a new plan after that).
        try {
            FramesNewPlan();
        } catch (...) {
        }
        throw;
    }
    FramesNewPlan();
}

void TfrmMain::ReadRoot(TBlockStream& s, bool insert) {
    if (!s.ReadBlock(bkMain::Root) || s.ID() != bkMain::Root || s.Len() != 0)
        RaiseDamaged();
    bool more = s.ReadBlock(bkMain::Root);
    if (!insert) {
        // A part whose section the file lacks is empty afterwards, never left from the plan before.
        // The plan's load starts with a new plan of its own: made new here as well, it would
        // build its default bookings twice on every open and undo.
        if (more && s.ID() == bkPlan::Section) {
            FPlan->BlockLoad(s, false);
            more = s.ReadBlock(bkMain::Root);
        } else {
            FPlan->SetNew(false);
        }
        for (TTabFrame* f : Frames)
            f->SetNew();
    }
    // The children in file order: the plan's section comes first and the tabs rely on it. Blocks
    // of other numbers (sections of a later program) flow past.
    for (; more; more = s.ReadBlock(bkMain::Root)) {
        if (s.ID() == bkPlan::Section) {
            FPlan->BlockLoad(s, insert);
            continue;
        }
        for (TTabFrame* f : Frames)
            if (f->Tab().Block == s.ID()) {
                f->BlockLoad(s, insert);
                break;
            }
    }
    // The loop also ends where the data end; a root section without its end block was cut off,
    // even when it was cut between two blocks.
    if (s.ID() != 0 || s.Len() != 2)
        RaiseDamaged();
}

// ---- the held plan file ----------------------------------------------------------------------

void TfrmMain::SetPlanStream(const QString& fileName, TPlanStreamMode mode) {
    FPlanStream.reset();
    if (mode == psOpen)
        FPlanStream = TBlockStream::FileOpen(fileName);
    else if (mode == psCreate)
        FPlanStream = TBlockStream::FileCreate(fileName, PlanFileTitle());
}

QString TfrmMain::PlanFileTitle() const { return TReg::AppName() + QStringLiteral(" - ") + Reg.AppDate() + QChar(26); }

// ---- new, open, insert -----------------------------------------------------------------------

void TfrmMain::PlanNew(bool forced) {
    Busy(QStringLiteral("Neuer Plan"));
    const auto idle = qScopeGuard([this] {
        Idle();
        UpdateActions();
    });
    TUpdateLock lock(*this);
    if (Reg.OptNewPlan.isEmpty() || forced) {
        SetPlanStream({}, psClose);
        FPlan->SetNew(false);
        for (TTabFrame* f : Frames)
            f->SetNew();
        SetPlanName(TReg::NewPlanName());
        FramesNewPlan();
        PlanStamp = {};
    } else {
        // The template's content under the name "Neuer Plan" (SetPlanName maps the template's
        // name to it), with new dates: a plan of today.
        LoadPlan(Reg.OptNewPlan, false);
        UpdatePlanTime();
        FPlan->SetNew(true);
        PlanStamp = {};
    }
    FStates.Clear();
}

bool TfrmMain::LoadPlan(const QString& fileName, bool insert, const QString& planName) {
    Busy(QStringLiteral("Plan laden"));
    const auto idle = qScopeGuard([this] {
        Idle();
        UpdateActions();
    });
    const bool loaded = TryShow([&] {
        // A file is priced against the data as they are; undo and redo take the prices of the run.
        FPlan->ZView().Buchungen->ForgetPriced();
        SetPlanStream(fileName, psOpen);
        if (planName.isEmpty())
            Reg.PlanDir = FolderOf(fileName);
        LoadBlocks(*FPlanStream, insert);
        // A file with bytes after its root section is damaged, even when every block was read;
        // only a file read whole becomes the plan's name and enters the recent plans.
        FPlanStream->TestReadEnd();
        if (!insert) {
            SetPlanName(planName.isEmpty() ? fileName : planName);
            FStates.Clear();
            PlanStamp = StampOf(fileName);
        }
    });
    if (!loaded && !insert)
        PlanNew(true);
    return loaded;
}

void TfrmMain::OpenPlan() {
    if (!AskSavePlan())
        return;
    const QString file = ExecFileDialog(
        this, {TFileDialog::fdOpen, QStringLiteral("Plan öffnen"), Reg.GetPlanDir(), PlanFilter, {}, {}});
    if (file.isEmpty())
        return;
    repaint();
    LoadPlan(file, false);
}

void TfrmMain::OpenAgain(int n) {
    // A file that went missing fails like any other and leaves a new plan.
    if (AskSavePlan())
        LoadPlan(Reg.GetLastPlan(n), false);
}

void TfrmMain::InsertPlan() {
    const QString file = ExecFileDialog(
        this, {TFileDialog::fdOpen, QStringLiteral("Plan einfügen"), Reg.GetPlanDir(), PlanFilter, {}, {}});
    if (file.isEmpty())
        return;
    repaint();
    // The step undoes a merge that failed half-way as well.
    SaveUndoState(QStringLiteral("Plan einfügen"));
    LoadPlan(file, true);
}

void TfrmMain::DropFiles(const QStringList& files) {
    if (files.size() != 1)
        return;
    if (AskSavePlan())
        LoadPlan(files.first(), false);
}

// ---- save ------------------------------------------------------------------------------------

void TfrmMain::Save() {
    const QString name = Reg.GetLastPlan(0);
    if (name == TReg::NewPlanName())
        SavePlanAs();
    else
        SavePlan(name);
}

TfrmMain::TFileStamp TfrmMain::StampOf(const QString& fileName) {
    const QFileInfo fi(fileName);
    return {fi.absoluteFilePath(), fi.lastModified(), fi.size()};
}

bool TfrmMain::MayOverwrite(const QString& fileName) {
    const TFileStamp now = StampOf(fileName);
    if (PlanStamp.File != now.File || !QFileInfo::exists(fileName) ||
        (now.Time == PlanStamp.Time && now.Size == PlanStamp.Size))
        return true;
    return MessageDlg(TMsgKind::Confirmation,
                      QStringLiteral("Die Datei wurde inzwischen geändert. Trotzdem speichern?"),
                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TfrmMain::SavePlan(const QString& fileName) {
    if (!MayOverwrite(fileName))
        return false;
    bool saved = false;
    TryShow([&] {
        SetPlanStream(fileName, psCreate);
        StoreBlocks(*FPlanStream);
        // The previous file is replaced only now, when everything was written; until then the
        // plan keeps its name, the recent plans and its changed mark.
        FPlanStream->Commit();
        saved = true;
        PlanStamp = StampOf(fileName);
        Reg.PlanDir = FolderOf(fileName);
        SetPlanName(fileName);
        FStates.Changed = false;
    });
    FPlanStream.reset();
    // Reading the header once more tells a file that did not reach the disk; it stays held. The
    // plan was saved all the same.
    if (saved)
        TryShow([&] { SetPlanStream(fileName, psOpen); });
    UpdateActions();
    return saved;
}

bool TfrmMain::SavePlanAs() {
    const QString name = Reg.GetLastPlan(0);
    const QString file = ExecFileDialog(
        this, {TFileDialog::fdSave, QLatin1Char('"') + name + QStringLiteral("\" speichern unter"), Reg.GetPlanDir(),
               QStringLiteral("Orv-Plan (*.orv4)"), QStringLiteral("orv4"), QFileInfo(name).fileName()});
    return !file.isEmpty() && SavePlan(file);
}

bool TfrmMain::AskSavePlan() {
    if (!FStates.Changed)
        return true;
    switch (MessageDlg(TMsgKind::Confirmation, QStringLiteral("Änderungen des Orv-Planes speichern?"),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: {
        // A cancelled or failed save keeps the changed plan open.
        const QString name = Reg.GetLastPlan(0);
        return name == TReg::NewPlanName() ? SavePlanAs() : SavePlan(name);
    }
    case QMessageBox::No: return true;
    default: return false;
    }
}

void TfrmMain::SetPlanName(const QString& name) {
    const QString n = name == Reg.OptNewPlan ? TReg::NewPlanName() : name;
    Reg.SetLastPlan(n);
    const QString title = Reg.ArchivName.isEmpty()
                              ? QStringLiteral("Orv - ") + n
                              : QStringLiteral("Orv - ") + Reg.ArchivName + QStringLiteral(" - ") + n;
    setWindowTitle(title);
    UpdateActions();
}

// ---- export and import ---------------------------------------------------------------------

void TfrmMain::ExportBookings() {
    auto* kosten = Requests<TKostenRequests>(tiKosten);
    if (!kosten)
        return;
    const QString proposed = QFileInfo(Reg.GetLastPlan(0)).completeBaseName() + QStringLiteral(".csv");
    const QString file =
        ExecFileDialog(this, {TFileDialog::fdSave, QStringLiteral("Kostenplan speichern unter"), Reg.GetPlanDir(),
                              QStringLiteral("Kostenplan (*.csv)"), QStringLiteral("csv"), proposed});
    if (!file.isEmpty())
        kosten->ExportBuchungen(file);
}

void TfrmMain::ImportData() {
    if (ImportDialog && ImportDialog->Execute())
        ImportInto(ImportDialog->GetTarget(), ImportDialog->GetFields());
}

void TfrmMain::ImportInto(int target, TDataFields& fields) {
    UndoStep(QStringLiteral("Importieren"));
    const auto idle = qScopeGuard([this] { Idle(); });
    auto* auswahl = Requests<TAuswahlRequests>(tiAuswahl);
    auto* orte = Requests<TOrteRequests>(tiOrte);
    auto* kosten = Requests<TKostenRequests>(tiKosten);
    auto* schalt = Requests<TSchaltRequests>(tiSchalt);
    switch (target & 127) {
    case taGeb:
    case taZtg:
        if (auswahl)
            auswahl->DoImport(fields, (target & 127) == taZtg);
        break;
    case taOrtGem:
    case taOrtPLZ: {
        // Without a locations tab the plan makes the locations itself.
        const std::vector<TField*> made = orte ? orte->DoImport(fields, (target & 127) == taOrtGem ? oiGem : oiPLZ)
                                               : ImportOrte(*FPlan, fields, (target & 127) == taOrtPLZ);
        if (auswahl)
            auswahl->DoOrtImport(made);
        break;
    }
    case taAbschluss:
        if (auswahl)
            auswahl->DoAbschlussImport(fields);
        Frames[tiKosten]->UpdateData();
        break;
    // Without their tabs the bookings and insertion dates go into the plan alone.
    case taBuch:
        if (kosten)
            kosten->DoImport(fields);
        else
            ImportBuchungen(*FPlan, fields);
        Frames[tiAuswahl]->UpdateData();
        break;
    case taSchalt:
        if (schalt)
            schalt->DoImport(fields);
        else
            ImportSchaltungen(*FPlan, fields);
        Frames[tiAuswahl]->UpdateData();
        break;
    default: break;
    }
}

// ---- undo ------------------------------------------------------------------------------------

void TfrmMain::SaveUndoState(const QString& caption) {
    if (FStates.Max() <= 0) {
        // No history, but the plan is changed all the same.
        FStates.Changed = true;
        return;
    }
    auto s = TBlockStream::MemCreate();
    StoreBlocks(*s);
    FStates.Save(caption, std::move(s));
    UpdateActions();
}

void TfrmMain::Undo() {
    Busy(StepCaption(QStringLiteral("Rückgängig machen"), FStates.UndoName()));
    const auto idle = qScopeGuard([this] {
        Idle();
        UpdateActions();
    });
    auto s = TBlockStream::MemCreate();
    StoreBlocks(*s);
    if (TBlockStream* state = FStates.Undo(std::move(s)))
        LoadBlocks(*state, false);
}

void TfrmMain::Redo() {
    Busy(StepCaption(QStringLiteral("Wiederholen"), FStates.RedoName()));
    const auto idle = qScopeGuard([this] {
        Idle();
        UpdateActions();
    });
    if (TBlockStream* state = FStates.Redo())
        LoadBlocks(*state, false);
}

void TfrmMain::SetUndoDepth(int depth) {
    FStates.SetMax(depth);
    UpdateActions();
}
