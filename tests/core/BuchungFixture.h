// tests/core/BuchungFixture.h
#pragma once
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "booking/unBasisValue.h"
#include "booking/unBuchungBlocks.h"
#include "booking/unBuchung.h"
#include "base/unDate.h"
#include "base/unMainRequest.h"
#include "booking/unZSetup.h"

#include <QDate>

#include <map>
#include <ostream>
#include <memory>
#include <utility>

// Newspaper data and helpers shared by the booking tests. Record offsets are written out from
// the layouts of the newspaper data, as the builder does.
namespace buchung_test {

// The clock scope is shared by every test program (TestSupport.h); fixtures written against the
// booking helpers name it here too.
using ::TClockScope;

constexpr qint32 From = 45658, To = 46022; // 2025

inline qint32 Day(int y, int m, int d) { return qint32(EncodeDate(QDate(y, m, d))); }

// Newspaper 900 "Testblatt": page format 11 (7 ad columns of 45 mm, 6 text columns of 53 mm,
// type area 330 x 487), A/T factor 1.25, weekdays Monday to Friday, weekend Saturday.
inline TRefDataBuilder Testblatt() {
    TRefDataBuilder b;
    b.Traeger(900, QStringLiteral("Testblatt")).U8(124, 62).U8(125, 64).F32(52, 1.25f);
    return b;
}

// A millimetre or insert tariff of kind 11 or 12 for 2025: Monday to Saturday, black and white,
// 1 to 7 columns, 10 to 487 mm, flags {MVG, Rab, Nach} on every component, 15 % agency commission.
inline TRecBytes& Tarif(TRefDataBuilder& b, qint32 code, quint16 traeger, TTarifArt art, double preis, int kind = 11) {
    return b.Tarif(kind, code, traeger, art, preis, From, To).U16(77, 7).U16(79, 7).U16(97, 7).U8(99, 15);
}

// Kind 17: payment terms (reference 1-5, days, cash discount per cent) for 2025.
inline TRecBytes& Zahlung(TRefDataBuilder& b, quint16 traeger, quint8 bezug, qint16 tage, float skonto) {
    return b.AddZ(zkZahlung, traeger).I32(6, From).I32(10, To).U8(14, bezug).I16(15, tage).F32(17, skonto);
}

// Kind 18: a step of a discount scale for 2025.
inline TRecBytes& Kondi(TRefDataBuilder& b, quint16 traeger, TTarifArt art, TKondiMass mass, qint32 von, float rabatt,
                        float bonus = 0, bool inkrement = false) {
    return b.AddZ(zkKondi, traeger)
        .U16(4, traeger)
        .U8(6, art)
        .U8(7, mass)
        .I32(8, From)
        .I32(12, To)
        .I32(16, von)
        .F32(24, rabatt)
        .F32(28, bonus)
        .U8(32, inkrement ? 1 : 0);
}

// Kind 19: a deadline rule: colours (bit per colour), days, kind, lead days, time of day.
inline TRecBytes& TerminRegel(TRefDataBuilder& b, quint16 traeger, TTarifArt art, quint8 farben, quint8 tage,
                              bool ohneWochenende, quint8 abschluss, quint8 anlieferung, double uhrzeit,
                              qint32 von = From, qint32 bis = To) {
    return b.AddZ(zkTerminRegel, traeger)
        .I32(6, von)
        .I32(10, bis)
        .U8(14, farben)
        .U8(15, tage)
        .U8(16, art)
        .U8(17, ohneWochenende ? 1 : 0)
        .U8(19, abschluss)
        .U8(20, anlieferung)
        .F64(22, uhrzeit);
}

// The ad set-up with one part per page format of the data; the part of format 11 (the
// page of newspaper 900) gets the size.
inline std::unique_ptr<TAusstattung> Ausstattung(TTarifArt art, TAusFix fix, int spalten, int hoehe) {
    auto a = std::make_unique<TAusstattung>();
    a->SetVorgabe();
    a->Art = art;
    a->Fix = fix;
    if (TAusTeil* t = a->GetTeil(11)) {
        t->Spalten = quint16(spalten);
        t->Hoehe = quint16(hoehe);
    }
    return a;
}

// Stands in for the newspaper view: values by (code, column ID).
struct TFakeBasis : IBasisValues {
    std::map<std::pair<qint32, qint32>, QVariant> Values;
    QVariant GetBasisValue(qint32 code, qint32 fid) const override {
        const auto it = Values.find({code, fid});
        return it == Values.end() ? QVariant(0) : it->second;
    }
};

} // namespace buchung_test
