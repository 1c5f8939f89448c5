// app/dialogs/booking/unAusVorschau.h
#pragma once
#include "booking/unBucher.h"

#include <QString>

#include <memory>

class QComboBox;
class TAusstattung;
class TBuchung;
class TTeilBuchung;

// The booking a set-up dialog edits, and its preview. The booking is copied when the dialog is
// filled, so that nothing the plan does to its own booking while the dialog is open is ever
// reached; the preview is the copy generated again for the set-up shown, kept until the next one.
class TAusVorschau {
public:
    // A copy of b's booking; Teil is the copy's row of b.
    void SetBuchung(const TTeilBuchung& b);
    void Clear();

    // The row being edited; null for a default set-up.
    TTeilBuchung* Teil() const { return FTeil; }
    // The row generated again for the set-up; the previous preview goes now. Null when nothing
    // could be generated.
    const TTeilBuchung* Generate(const TAusstattung& aus, qint32 stichtag, const QString& platz);
    const TTeilBuchung* Vorschau() const { return FVorschau.Teil; }
    const TBuchung* VorschauBuchung() const { return FVorschau.Buchung.get(); }

    // The validity periods of the newspaper's tariffs, "dd.mm.yyyy - dd.mm.yyyy" tagged with the
    // begin; the booking's own period selected.
    void FillGueltig(QComboBox& box) const;

private:
    std::unique_ptr<TBuchung> FBuchung;
    TTeilBuchung* FTeil = nullptr;
    TBucher Bucher;
    TNeueBuchung FVorschau;
};
