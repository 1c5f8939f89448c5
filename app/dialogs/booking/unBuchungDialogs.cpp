// app/dialogs/booking/unBuchungDialogs.cpp
#include "dialogs/booking/unBuchungDialogs.h"

#include "base/unAppError.h"
#include "booking/unBuchung.h"
#include "booking/unZSetup.h"
#include "dialogs/booking/foAnzeigeNorm.h"
#include "dialogs/booking/foBeilage.h"
#include "dialogs/booking/foDVorlagen.h"
#include "dialogs/booking/foWahlKombi.h"
#include "gui/unRegForms.h"
#include "views/unZView.h"

#include <QDialog>

// Owns four booking dialogs and runs them through the replaceable Exec. Each call fills a dialog,
// runs it and, where there is a result, returns a copy the caller owns. The constructor restores
// the placements and the destructor stores them, both by window title, so a title must not change
// in between. As the dialogs also have a Qt parent, this object must go before that parent, which
// would otherwise delete them a second time.
TBuchungDialogs::TBuchungDialogs(TReg* reg, QWidget* parent)
    : Exec([](QDialog& d) { return d.exec(); }), Reg(reg), FAnzeige(std::make_unique<TfrmAnzeigeNorm>(parent)),
      FBeilage(std::make_unique<TfrmBeilage>(parent)), FWahl(std::make_unique<TfrmWahlKombi>(parent)),
      FVorlagen(std::make_unique<TfrmDVorlagen>(parent)) {
    if (Reg)
        for (QDialog* d : std::initializer_list<QDialog*>{FAnzeige.get(), FBeilage.get(), FWahl.get(), FVorlagen.get()})
            LoadForm(*Reg, *d, d->windowTitle());
}

TBuchungDialogs::~TBuchungDialogs() {
    // The dialogs still exist here, since members are destroyed after the destructor's body.
    if (Reg)
        for (QDialog* d : std::initializer_list<QDialog*>{FAnzeige.get(), FBeilage.get(), FWahl.get(), FVorlagen.get()})
            TryShow([&] { SaveForm(*Reg, *d, d->windowTitle()); });
}

std::unique_ptr<TAusstattung> TBuchungDialogs::Vorgabe(const TAusstattung& aus, bool beilage) {
    if (beilage) {
        FBeilage->SetVorgabe(aus);
        if (Exec(*FBeilage) != QDialog::Accepted)
            return nullptr;
    } else {
        FAnzeige->SetVorgabe(aus);
        if (Exec(*FAnzeige) != QDialog::Accepted)
            return nullptr;
    }
    // The dialog keeps its own set-up for the next use, so the caller gets a separate object.
    auto result = std::make_unique<TAusstattung>();
    result->Assign(beilage ? FBeilage->GetAusstattung() : FAnzeige->GetAusstattung());
    return result;
}

std::optional<TAusResult> TBuchungDialogs::Ausstattung(const TTeilBuchung& b, bool beilage) {
    TAusResult r;
    r.Aus = std::make_unique<TAusstattung>();
    if (beilage) {
        FBeilage->SetBuchung(b);
        if (Exec(*FBeilage) != QDialog::Accepted)
            return std::nullopt;
        r.Aus->Assign(FBeilage->GetAusstattung());
        r.Stichtag = FBeilage->GetStichtag();
    } else {
        FAnzeige->SetBuchung(b);
        if (Exec(*FAnzeige) != QDialog::Accepted)
            return std::nullopt;
        r.Aus->Assign(FAnzeige->GetAusstattung());
        r.Platz = FAnzeige->GetPlatz();
        r.Stichtag = FAnzeige->GetStichtag();
    }
    return r;
}

std::unique_ptr<TBuchung> TBuchungDialogs::WahlKombi(TZView& view) {
    FWahl->SetValues(view);
    if (Exec(*FWahl) != QDialog::Accepted || !FWahl->Buchung())
        return nullptr;
    // The dialog's booking is replaced whenever its choice is evaluated again, so a pointer to it
    // would not last.
    auto b = std::make_unique<TBuchung>();
    b->Assign(*FWahl->Buchung());
    return b;
}

void TBuchungDialogs::DVorlagen(TZView& view) {
    FVorlagen->SetValues(view.GetAnzeigen());
    Exec(*FVorlagen);
}

// Rejecting a dialog ends its exec() with Rejected, so a call still waiting in Exec returns an
// empty result and nothing is applied to the changed plan.
void TBuchungDialogs::PlanChanged() {
    for (QDialog* d : std::initializer_list<QDialog*>{FAnzeige.get(), FBeilage.get(), FWahl.get(), FVorlagen.get()})
        if (d->isVisible())
            d->reject();
}
