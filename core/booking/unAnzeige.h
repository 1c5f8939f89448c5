// core/booking/unAnzeige.h
#pragma once
#include "refdata/unEnumSet.h"
#include "refdata/unZData.h"

#include <QString>

// One ad priced from one millimetre tariff of the newspaper data: its size on the newspaper's
// page, the tariff's validity and prices, and what the planner should be warned of. Standard
// formats computed from millimetre tariffs are made of it.

enum TWarning : quint8 { waInvalid, waAlt, waNeu, waMin, waArtAn, waNoSF, waDruckAuf, waVerkAuf, waNurOrt };
constexpr int WarningCount = 9;
using TWarnings = TEnumSet<TWarning, quint16, WarningCount>;

// "Ungültig", "Alte Tarife", ...; the empty text outside the enumeration.
QString WarningText(TWarning w);

// Notes of a newspaper and of its tariff as one text: " - " between them when both are there.
QString JoinHinweise(const QString& first, const QString& second);

struct TAnzeige {
    // Newspaper, tariff and prices of the tariff (of its member newspaper for a member tariff).
    void Init(const TTarif& tarif);
    // The head of a combination: newspaper, folder, validity, colour, kind and days only; its
    // price comes from its members.
    void InitMain(const TTarif& tarif);

    // Fixed page fractions priced per ad.
    bool FixFormat() const;
    bool Textseite() const;
    int SpaltenMax() const;
    bool Blattbreit() const;
    double Faktor() const;
    // The millimetres charged: columns and factor.
    int KostenSpalten() const;
    double KostenFaktor() const;
    qint64 Volumen() const;

    double PreisAbs() const;
    double AufschlagAbs() const;
    double Brutto() const;

    // Enlarges the ad to the tariff's minimum where it can; waInvalid when it still does not fit.
    void CorrectSize(const TTarif& tarif);
    // Columns and height of a standard format on this newspaper's page, corrected to the tariff,
    // with the warnings of a computed standard format at key date k.
    void SetSF(TSFArt sf, qint32 k, const TTarif& tarif);

    quint8 Spalten = 0;
    double Hoehe = 0; // mm, whole numbers
    double Breite = 0;
    TWarnings Warnings;
    QString Name;
    quint8 ASp = 0, TSp = 0;
    double ASpBr = 0, TSpBr = 0;
    double SBreite = 0, SHoehe = 0;
    double FFaktor = 0; // text-page factor, 4 decimals
    quint16 PanBr = 0;
    qint32 Traeger = 0;
    QString Mappe;
    qint32 GVon = 0, GBis = 0;
    TTage Tage;
    TFarbe Farbe = faNo;
    TTarifArt Art = taNo;
    bool Ortspreis = false;
    double Preis = 0;        // per mm, or per ad for fixed page fractions
    double Zuschlag = 0;     // fixed amount
    double Aufschlag = 0;    // an amount, or a percentage with tfPZA
    double MinAufschlag = 0; // 0 = none
    TTarifFlags Preisart, Zuschlagsart, Aufschlagsart;
    double MVG = 0;
    QString Hinweis;

private:
    bool Fits(const TTarif& tarif) const;
    bool TrySpalten(const TTarif& tarif, int c);
};
