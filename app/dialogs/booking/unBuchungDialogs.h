// app/dialogs/booking/unBuchungDialogs.h
#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;
class TAusstattung;
class TBuchung;
class TReg;
class TTeilBuchung;
class TZView;
class TfrmAnzeigeNorm;
class TfrmBeilage;
class TfrmDVorlagen;
class TfrmWahlKombi;

// What the ad or insert dialog hands back for a booking: the caller generates the booking again
// from it (TZView::SetAusBuchung).
struct TAusResult {
    std::unique_ptr<TAusstattung> Aus;
    QString Platz; // the ad's placement; empty for an insert
    qint32 Stichtag = 0;
};

// The dialogs of booking that several tabs open: the ad and the insert set-up of the plan or of
// one booking, the optional combination, the print templates. The main window makes them once,
// hands them to the tabs that open them and keeps them until it goes; each keeps its placement
// under its caption.
//
// Every dialog works on copies and changes nothing in the plan. What it hands back on OK the
// caller applies itself, as one undo step of its own:
//   - plan's set-up: Vorgabe, then TZView::SetAus ("Anzeigen-Vorgabe ändern" or
//     "Beilagen-Vorgabe ändern");
//   - one booking or part: Ausstattung, then TZView::SetAusBuchung with the row, Aus, Platz and
//     Stichtag ("Ausstattung ändern");
//   - optional combination: WahlKombi, then TZView::AddBuchung under the quiet step
//     "Wahlkombination buchen";
//   - print templates: DVorlagen, nothing to apply.
class TBuchungDialogs {
public:
    // Placements are read from and kept in reg (not at all when it is null).
    explicit TBuchungDialogs(TReg* reg, QWidget* parent = nullptr);
    ~TBuchungDialogs();
    TBuchungDialogs(const TBuchungDialogs&) = delete;
    TBuchungDialogs& operator=(const TBuchungDialogs&) = delete;

    // The plan's default set-up in the ad dialog, or in the insert dialog; the edited copy on
    // OK, null on Cancel.
    std::unique_ptr<TAusstattung> Vorgabe(const TAusstattung& aus, bool beilage);
    // One booking or booking part in the ad dialog, or in the insert dialog; on OK what the
    // booking is to be generated again from, nothing on Cancel.
    std::optional<TAusResult> Ausstattung(const TTeilBuchung& b, bool beilage);
    // The optional combination dialog on the plan's newspapers; the group booking to add on OK,
    // null on Cancel.
    std::unique_ptr<TBuchung> WahlKombi(TZView& view);
    // The print templates of the plan's bookings (the view's format list regrouped).
    void DVorlagen(TZView& view);

    // The plan was made new, read or undone: a dialog still open closes as cancelled.
    void PlanChanged();

    TfrmAnzeigeNorm& Anzeige() const { return *FAnzeige; }
    TfrmBeilage& Beilage() const { return *FBeilage; }
    TfrmWahlKombi& Wahl() const { return *FWahl; }
    TfrmDVorlagen& Vorlagen() const { return *FVorlagen; }

    // Runs a dialog modally and answers its result; tests put in their own, which drives the
    // dialog and answers for the planner.
    std::function<int(QDialog&)> Exec;

private:
    TReg* Reg;
    std::unique_ptr<TfrmAnzeigeNorm> FAnzeige;
    std::unique_ptr<TfrmBeilage> FBeilage;
    std::unique_ptr<TfrmWahlKombi> FWahl;
    std::unique_ptr<TfrmDVorlagen> FVorlagen;
};
