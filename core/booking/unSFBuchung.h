// core/booking/unSFBuchung.h
#pragma once
#include "booking/unAnzeige.h"
#include "refdata/unZData.h"
#include "booking/unZSetup.h"

#include <QString>

#include <compare>
#include <memory>
#include <vector>

// Standard-format offers of one newspaper on a key date (1/1 page, 1/2 page wide or tall, ...,
// "1.000er Eckfeld"): first from the newspaper's standard-format tariffs with their fixed prices;
// when none of them is usable, computed from its millimetre tariffs. An offer is a head and, for
// a combination booked as one, its member parts. The booking generator books the best one.

class TSFTeil;
using TSFTeile = std::vector<std::unique_ptr<TSFTeil>>;

// One offer: what the booking generator reads of a head or a part.
class TSFTeil {
public:
    virtual ~TSFTeil() = default;

    virtual qint32 Traeger() const = 0;
    virtual QString Mappe() const = 0;
    virtual QString Name() const = 0;
    virtual double Hoehe() const = 0;
    virtual double Breite() const = 0;
    virtual qint32 Spalten() const = 0;
    virtual double Faktor() const = 0;
    virtual qint32 GVon() const = 0;
    virtual qint32 GBis() const = 0;
    virtual TTarifArt Art() const = 0;
    virtual TSFArt SFArt() const = 0;
    virtual TFarbe Farbe() const = 0;
    virtual TTage Tage() const = 0;
    virtual double Brutto() const = 0; // gross price of one insertion
    virtual QString Hinweis() const = 0;
    virtual TWarnings Warnings() const = 0;
    virtual bool Textseite() const = 0;
    // A head takes what it needs from its parts; it may drop parts.
    virtual void Complete(TSFTeile& teile) = 0;
    virtual qint32 KostenSpalten() const = 0;
    virtual double KostenFaktor() const = 0;
};

// An offer read from a standard-format tariff (head or part of a combination).
class TSFAnzeige : public TSFTeil {
public:
    TSFAnzeige(qint32 k, const TSFTarif& r);

    qint32 Traeger() const override { return SFTarif.Traeger(); }
    QString Mappe() const override { return QStringLiteral("SF"); }
    QString Name() const override { return FName; }
    double Hoehe() const override { return SFTarif.Hoehe(); }
    double Breite() const override { return SFTarif.Breite(); }
    qint32 Spalten() const override { return FSpalten; }
    double Faktor() const override { return FFaktor; }
    qint32 GVon() const override { return SFTarif.GVon(); }
    qint32 GBis() const override { return SFTarif.GBis(); }
    TTarifArt Art() const override;
    TSFArt SFArt() const override { return SFTarif.Art(); }
    TFarbe Farbe() const override { return SFTarif.Farbe(); }
    TTage Tage() const override { return SFTarif.Tage(); }
    double Brutto() const override { return SFTarif.Preis(); }
    QString Hinweis() const override { return FHinweis; }
    TWarnings Warnings() const override { return FWarnings; }
    bool Textseite() const override { return true; }
    void Complete(TSFTeile&) override {}
    qint32 KostenSpalten() const override { return FKostenSpalten; }
    double KostenFaktor() const override { return FKostenFaktor; }

    TSFTarif SFTarif;

private:
    QString FName;
    qint32 FSpalten = 0;
    double FFaktor = 1;
    qint32 FKostenSpalten = 0;
    double FKostenFaktor = 1;
    TWarnings FWarnings;
    QString FHinweis;
};

// An offer computed from a millimetre tariff.
class TSFAnzCalc : public TSFTeil {
public:
    // The format on the tariff's newspaper, priced.
    static std::unique_ptr<TSFAnzCalc> Create(TSFArt sf, const TTarif& tarif, qint32 k);
    // The head of a combination of member tariffs: priced as the sum of its parts (Complete).
    static std::unique_ptr<TSFAnzCalc> CreateMain(TSFArt sf, const TTarif& tarif, qint32 k);

    qint32 Traeger() const override { return Anzeige.Traeger; }
    QString Mappe() const override { return Anzeige.Mappe; }
    QString Name() const override { return Anzeige.Name; }
    double Hoehe() const override { return Anzeige.Hoehe; }
    double Breite() const override { return Anzeige.Breite; }
    qint32 Spalten() const override { return Anzeige.Spalten; }
    double Faktor() const override { return Anzeige.Faktor(); }
    qint32 GVon() const override { return Anzeige.GVon; }
    qint32 GBis() const override { return Anzeige.GBis; }
    TTarifArt Art() const override { return Anzeige.Art; }
    TSFArt SFArt() const override { return FSFArt; }
    TFarbe Farbe() const override { return Anzeige.Farbe; }
    TTage Tage() const override { return Anzeige.Tage; }
    double Brutto() const override { return FBrutto; }
    QString Hinweis() const override { return Anzeige.Hinweis; }
    TWarnings Warnings() const override { return Anzeige.Warnings; }
    bool Textseite() const override { return Anzeige.Textseite(); }
    // Drops the dearer and the invalid parts of one newspaper; a head with parts costs their sum.
    void Complete(TSFTeile& teile) override;
    qint32 KostenSpalten() const override { return Anzeige.KostenSpalten(); }
    double KostenFaktor() const override { return Anzeige.KostenFaktor(); }

    TAnzeige Anzeige;

private:
    explicit TSFAnzCalc(TSFArt sf) : FSFArt(sf) {}

    TSFArt FSFArt;
    double FBrutto = 0;
};

// The rank of a candidate, most significant first: days outside its validity, invalid, not a
// fixed-format tariff, a tariff for the ad page, the gross price.
struct TSFSortKey {
    qint64 Abstand = 0;
    bool Invalid = false;
    bool NotFix = false;
    bool ArtAn = false;
    double Brutto = 0; // to the cent
    auto operator<=>(const TSFSortKey&) const = default;
};

// One candidate booking: a head offer and the parts of a combination.
class TSFBuchung {
public:
    // A head record starts the candidate; a part record joins a head of the same validity start
    // and days. True when the record was taken.
    bool AddAnzeige(qint32 k, const TSFTarif& r);
    // A millimetre tariff makes the head, or joins as a member part; true when taken.
    bool AddTarif(const TSFAus& s, qint32 k, const TTarif& tarif);
    void Complete();
    TSFSortKey SortKey(qint32 k) const;

    // The head for index -1, else part index.
    const TSFTeil* GetTeil(int index) const;
    const TSFTeil* Main() const { return FMain.get(); }
    int TeileCount() const { return int(Teile.size()); }

private:
    std::unique_ptr<TSFTeil> FMain;
    TSFTeile Teile;
};

// The standard-format generator: the candidates of one newspaper on one key date.
class TSFBucher {
public:
    void Generate(const TSFAus& s, qint32 k, qint32 code);
    // The best candidate unless it is invalid; nullptr when there is none.
    const TSFBuchung* GetBuchung() const;
    void Clear() { Buchungen.clear(); }
    int Count() const { return int(Buchungen.size()); }
    const TSFBuchung& Buchung(int i) const { return *Buchungen.at(std::size_t(i)).Buchung; }

    TSFAus SFAus;
    qint32 Stichtag = 0;
    TTraeger Traeger; // the newspaper being booked; null when it has no record

private:
    struct TCandidate {
        TSFSortKey Key;
        std::unique_ptr<TSFBuchung> Buchung;
    };
    bool SuitsDay(TTage tage) const;
    // Completes every candidate and ranks them; equal keys keep their order.
    void Sort();
    bool Usable() const;
    bool SFDatenAktuell() const;

    std::vector<TCandidate> Buchungen;
};
