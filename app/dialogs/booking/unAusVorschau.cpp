// app/dialogs/booking/unAusVorschau.cpp
#include "dialogs/booking/unAusVorschau.h"

#include "base/unFormat.h"
#include "booking/unBuchung.h"
#include "gui/unControls.h"

#include <QComboBox>

// Copies the whole booking that b belongs to and finds the copied row by b's position, so previews
// are generated from the copy. Generate and FillGueltig work on that row until SetBuchung replaces
// it or Clear drops it. Without a row, Generate yields an empty preview and FillGueltig an empty
// box.
void TAusVorschau::SetBuchung(const TTeilBuchung& b) {
    const TBuchung& haupt = *b.Haupt;
    FVorschau = {};
    FBuchung = std::make_unique<TBuchung>();
    FBuchung->Assign(haupt);
    // This stands when b is the booking itself and not one of its parts.
    FTeil = FBuchung.get();
    for (std::size_t i = 0; i < haupt.Teile.size(); ++i)
        if (haupt.Teile[i].get() == &b)
            FTeil = FBuchung->Teile[i].get();
}

void TAusVorschau::Clear() {
    FVorschau = {};
    FTeil = nullptr;
    FBuchung.reset();
}

const TTeilBuchung* TAusVorschau::Generate(const TAusstattung& aus, qint32 stichtag, const QString& platz) {
    FVorschau = FTeil ? Bucher.GenerateByBuchung(aus, stichtag, platz, *FTeil) : TNeueBuchung();
    return FVorschau.Teil;
}

void TAusVorschau::FillGueltig(QComboBox& box) const {
    box.clear();
    if (!FTeil)
        return;
    const QString date = QStringLiteral("dd.mm.yyyy");
    for (const auto& [key, t] : FBuchung->GetTarifGVon())
        ComboAddObject(box, FormatDateTime(date, t.GVon()) + QStringLiteral(" - ") + FormatDateTime(date, t.GBis()),
                       t.GVon());
    // When no period begins on the row's GVon, findData gives -1 and nothing is selected.
    box.setCurrentIndex(box.findData(FTeil->GVon));
}
