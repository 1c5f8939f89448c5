// The value interface of booking rows by column ID, the planner's edits, and the texts a row
// composes: hint, cost and technique texts and the ranking of candidates.
#include "booking/unAnzeige.h"
#include "booking/unBasisValue.h"
#include "booking/unBuchung.h"
#include "fields/unFields.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "base/unMainRequest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

template <typename TRec> TRec ZRec(int kind, qint64 code) {
    return ZStoreLoaded() ? TRec(ZStore().GetSingle(kind, code)) : TRec();
}

template <typename TRec> TRec ZRec(int kind, const QString& code) {
    return ZStoreLoaded() ? TRec(ZStore().GetSingle(kind, code)) : TRec();
}

template <typename TRec> TRecs<TRec> ZRecs(int kind, qint64 code) {
    return ZStoreLoaded() ? TRecs<TRec>(ZStore().Get(kind, code)) : TRecs<TRec>();
}

QString ZText(qint32 i) { return ZStoreLoaded() ? ZStr(i) : QString(); }

QString FF(const QString& format, double v) { return FormatFloat(format, v); }

const QString SignedEuro = QStringLiteral(" + #,##0.00 €; - #,##0.00 €");
const QString Euro = QStringLiteral("#,##0.00 €");

QString SFArtShort(TSFArt a) {
    static const char* const Names[SFArtCount] = {"-",    "1/1",  "1/2b", "1/2h",   "1/3b",
                                                  "1/3h", "1/4b", "1/4E", "1.000er"};
    return int(a) < SFArtCount ? QString::fromLatin1(Names[a]) : QString();
}

QString BookingStatusText(int status) {
    static const char* const Texts[3] = {"nein", "ja", "situativ"};
    return QString::fromLatin1(Texts[status >= 0 && status <= 2 ? status : 0]);
}

// A document of the tariff data: a ".pdf" name lies under the maker's documents, any other
// text is shown as it stands; "-" for none.
QString DocumentText(const QString& doc) {
    if (doc.trimmed().isEmpty())
        return QStringLiteral("-");
    if (!doc.trimmed().toLower().endsWith(QLatin1String(".pdf")))
        return doc;
    const QString url = TariffDocumentUrl(doc);
    return url.isEmpty() ? QStringLiteral("-") : url;
}

bool IsNumericZero(const QVariant& v) {
    if (v.typeId() == QMetaType::QString || !v.isValid() || v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

// A number typed or pasted into a cell: a text in the user's notation, else the value itself.
bool ToNumber(const QVariant& value, double& out) {
    bool ok = false;
    if (value.typeId() == QMetaType::QString)
        ok = TryTextToFloat(value.toString(), out);
    else
        out = value.toDouble(&ok);
    return ok && std::isfinite(out);
}

enum TStoreKind { skNone, skText, skDouble, skInteger };

TStoreKind StoreKind(qint32 fid) {
    switch (fid) {
    case 1:
    case 30:
    case 31:
    case 33:
    case 41:
    case 75: return skText;
    case 32:
    case 34:
    case 35:
    case 36:
    case 38:
    case 40:
    case 46:
    case 48:
    case 49:
    case 53:
    case 72:
    case 81:
    case 117:
    case 118:
    case 119: return skDouble;
    case 50:
    case 51:
    case 52:
    case 73: return skInteger;
    default: return skNone;
    }
}

QString FlagText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

// ---- values by column ID ---------------------------------------------------------------------

TAdresse TTeilBuchung::GetAdresse() const {
    if (const TTraeger t = TraegerRec())
        if (const TAdresse a = MarketerAddress(t, IsBeilage()))
            return a;
    if (Haupt->NLGruppe != 0)
        if (const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, Haupt->NLGruppe))
            if (const TAdresse a = ZRec<TAdresse>(zkAdresse, g.Vermarkter()))
                return a;
    if (IsMain())
        for (const auto& p : Haupt->Teile) {
            const TAdresse a = p->GetAdresse();
            if (!a)
                break;
            return a;
        }
    return {};
}

QVariant TTeilBuchung::GetInternalValue(qint32 fid) const {
    const QVariant fixed = FixedValues.GetValue(fid);
    if (fixed.isValid())
        return fixed;
    const double termine = double(Haupt->Termine.size());
    if (fid >= 1000 && fid <= 1999) {
        // The week's days of the plan period on which the booking has no date.
        const qint32 monday = qint32(std::floor(CurrentSetup().WeekMonday(fid - 1000)));
        QString s = QStringLiteral("MDMDFSS");
        for (int i = 0; i < 7; ++i)
            if (!Haupt->GetTermin(monday + i))
                s[i] = u'-';
        return s;
    }
    switch (fid) {
    case 1: return Name;
    case 5: return qint64(std::nearbyint(double(GetAnzAuflage()) / 1000));
    case 10: return int(Haupt->Fix);
    case 11: return int(Haupt->Schutz);
    case 14: {
        if (SFArt != sfNone && !Errors.Contains(beNoSF))
            return QStringLiteral("-");
        const TTraeger t = TraegerRec();
        return t ? FormatTypeNameShort(t.Typ()) : QStringLiteral("-");
    }
    case 16: {
        const TTraeger t = TraegerRec();
        return t ? PaperKindText(t.Art(), true) : QStringLiteral("-");
    }
    case 20:
        // The row code of data columns: the newspaper, for a group booking the group's newspaper.
        if (MTyp == 1 && Traeger != 0)
            return Traeger;
        if (IsMain() && Haupt->NLGruppe != 0)
            if (const TNLGruppe g = ZRec<TNLGruppe>(zkNLGruppe, Haupt->NLGruppe))
                return qint32(g.Traeger());
        return 0;
    case 21: {
        const TTraeger t = TraegerRec();
        return MTyp == 1 && t ? t.ZIS() : 0;
    }
    case 22: return MTyp == 1 ? CurrentMAView().Data().GetStateStr(Traeger) : QString();
    case 30: return TechnikStr();
    case 31: return KostenStr();
    case 32: return GetKosten(kaBrutto);
    case 33: return GetHinweis(false);
    case 34: return Rabatt;
    case 35: return Bonus;
    case 36: return Nachlass;
    case 37: return GetKosten(kaKNetto);
    case 38: return MVG;
    case 39: return GetKosten(kaANetto);
    case 40: return Skonto;
    case 41: return Zahlung;
    case 42: return GetKosten(kaANettoSkt);
    case 43: return GetKosten(kaKPreis);
    case 44: return qint32(Haupt->Termine.size());
    case 45: return GetKosten(kaGesamt);
    case 46: return Prov;
    case 47: return qint64(double(GetAnzAuflage()) * termine);
    case 48: return GetAnzMMPreis();
    case 49: return IsBeilage() ? Preis : 0.0;
    case 50: return Hoehe;
    case 51: {
        const double spalten = V(52);
        return spalten != KostenSpalten ? ColumnWidth(Traeger, qint32(spalten), Textseite) : Breite;
    }
    case 52: return KostenSpalten;
    case 53: return KostenFaktor;
    case 54: return qint64(double(GetMM()) * termine);
    case 56: return GVon;
    case 57: return ZStoreLoaded() ? ColumnsText(Traeger) : QString();
    case 58: return AddressText(GetAdresse(), u':');
    case 70: return int(Farbe);
    case 71: return WE;
    case 72: return IsPageFraction(Art) && !IsFixed(48) ? Zuschlag + Preis : Zuschlag;
    case 73: return GetMM();
    case 74: return GetSeitenAnteil();
    case 75: return Platz;
    case 77: return AddressText(GetAdresse(), u'M');
    case 78: {
        QStringList dates;
        for (const auto& t : Haupt->Termine)
            dates << FormatDateTime(QStringLiteral("dd.mm.yyyy"), t->Erscheinung);
        return dates.join(u';');
    }
    case 79: return WeekdaysText(Tage);
    case 81: return GetAufschlag();
    case 82: return GBis;
    case 110:
    case 111: {
        const qint32 code = Haupt->Traeger != 0 ? Haupt->Traeger : Traeger;
        return MainRequest(fid == 110 ? rqContractDiscount : rqContractCashDiscount, code).toDouble();
    }
    case 112: return MTyp == 1 && ZStoreLoaded() ? InsertAddressName(Traeger) : QString();
    case 117: return BKosten;
    case 118: return BPrint;
    case 119: return BDigital;
    case 125: {
        const TAdresse a = GetAdresse();
        const QString mail = a ? ZText(a.Buchung()) : QString();
        return mail.isEmpty() ? QStringLiteral("-") : mail;
    }
    case 126: {
        const TTarifDatei d = ZRec<TTarifDatei>(zkTarifDatei, Mappe);
        return d ? d.Wert() : 0;
    }
    case 127: {
        if (SFArt == sfNone || Errors.Contains(beNoSF)) {
            const TTarifDatei d = ZRec<TTarifDatei>(zkTarifDatei, Mappe);
            return d ? DocumentText(ZText(d.Datei())) : QStringLiteral("-");
        }
        QString doc;
        for (const TSFDokument d : ZRecs<TSFDokument>(zkSFDokument, Haupt->Traeger))
            if (d.GVon() == GVon)
                doc = ZText(d.Dokument());
        return DocumentText(doc);
    }
    case 128: {
        const TTraeger t = TraegerRec();
        const TZISBuchung z = t ? ZRec<TZISBuchung>(zkZISBuchung, t.ZIS()) : TZISBuchung();
        return BookingStatusText(z ? z.Status() : 0);
    }
    default: {
        const QVariant v = GetBasisValue(Traeger, fid);
        if ((fid == 113 || fid == 170) && MTyp != 1)
            return QString();
        return v;
    }
    }
}

QVariant TTeilBuchung::GetValue(const TField& f, TValueFormat vf) const {
    QVariant v;
    if (const auto* d = dynamic_cast<const TDataField*>(&f)) {
        v = d->GetValue(QString::number(DataFieldID()));
    } else if (const auto* m = dynamic_cast<const TMathField*>(&f)) {
        // The evaluator keeps its state in the column, which the catalogue owns.
        v = const_cast<TMathField*>(m)->GetValue([this](const TField& x) { return GetMathValue(x); });
    } else if (const auto* ma = dynamic_cast<const TMAField*>(&f)) {
        v = CurrentMAView().GetZResult(ma->GId, Traeger, ma->Schaltung, V(32), ma->MAResult);
    } else {
        v = GetInternalValue(f.ID);
    }
    if (vf == vfRaw)
        return v;

    const QString mark = vf == vfCooked3 ? QStringLiteral("*") : QString();
    const QString format = f.GetFormat();
    QVariant r;
    if (f.ID == 32 && !GetHinweis(false).isEmpty()) {
        r = (Errors.Empty() ? QString() : mark) + mark + FormatNumValue(format, vf, v).toString();
    } else if (f.ID == 30 && IsMain() && Haupt->MultiPlatz()) {
        r = mark + v.toString();
    } else if ((f.ID == 44 && IsMain() && Haupt->RabattPlus) ||
               (f.ID == 40 && AbschlussArten.Contains(aaSkonto) && !IsFixed(40)) ||
               (f.ID == 34 && AbschlussArten.Contains(aaRabatt) && !IsFixed(34))) {
        r = mark + FormatNumValue(format, vf, v).toString();
    } else if (f.ID == 56 || f.ID == 82) {
        r = v.toDouble() == 0 ? QVariant(QStringLiteral("-")) : FormatDateValue(format, vf, v);
    } else if (f.Kind == fkDate && !format.isEmpty()) {
        r = FormatDateValue(format, vf, v);
    } else {
        r = FormatNumValue(format, vf, v);
    }

    bool blank = false;
    switch (f.ID) {
    case 34:
    case 35:
    case 36:
    case 38:
    case 40:
    case 46:
    case 53:
    case 72: blank = !EigenPreis(); break;
    case 50:
    case 51:
    case 52:
    case 54:
    case 73:
    case 74: blank = !EigenGroesse(); break;
    case 10:
    case 11:
    case 44:
    case 45: blank = !IsMain(); break;
    case 32:
    case 39:
    case 42:
    case 43: blank = !IsMain() && !EigenPreis(); break;
    default: break;
    }
    if (blank || (f.Kind == fkStr && IsNumericZero(v)))
        return QString();
    return r;
}

double TTeilBuchung::GetMathValue(const TField& f) const { return GetValue(f, vfRaw).toDouble(); }

bool TTeilBuchung::IsFixed(qint32 fid) const { return FixedValues.GetIndex(fid) >= 0; }

bool TTeilBuchung::CanEditing(qint32 fid) const {
    const bool mainWithParts = IsMain() && !Haupt->Teile.empty();
    switch (fid) {
    case 1:
    case 30:
    case 31:
    case 33:
    case 41:
    case 75: return true;
    case 32:
    case 34:
    case 35:
    case 36:
    case 38:
    case 40:
    case 46:
    case 53:
    case 72:
    case 81:
    case 117:
    case 118:
    case 119: return EigenPreis();
    case 50:
    case 51:
    case 52:
    case 73: return EigenGroesse();
    case 48: return !mainWithParts && !IsBeilage();
    case 49: return !mainWithParts && IsBeilage();
    case 110:
    case 111:
        // The contract of a single newspaper lies on its booking, that of a group on its members.
        return Haupt->Traeger != 0 ? IsMain() : !IsMain();
    default: return false;
    }
}

void TTeilBuchung::SetValue(qint32 fid, const QVariant& value) {
    const TStoreKind kind = StoreKind(fid);
    if (kind == skNone)
        return;
    if (!value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
        FixedValues.SetValue(fid, QVariant());
        return;
    }
    if (kind == skText) {
        FixedValues.SetValue(fid, value.toString());
        return;
    }
    // An input that is no number leaves the value as it was.
    double v = 0;
    if (!ToNumber(value, v))
        return;
    FixedValues.SetValue(fid, kind == skInteger ? double(RoundHalf(v)) : v);
}

// ---- texts -----------------------------------------------------------------------------------

bool TTeilBuchung::FixedHeightInBooking() const {
    if (IsFixed(50))
        return true;
    if (!IsMain())
        return false;
    return std::any_of(Haupt->Teile.begin(), Haupt->Teile.end(), [](const auto& p) { return p->IsFixed(50); });
}

QString TTeilBuchung::GetHinweis(bool all) const {
    QStringList parts;
    const bool heightFixed = FixedHeightInBooking();
    for (int i = 0; i < BErrorCount; ++i) {
        const TBError e = TBError(i);
        if (!Errors.Contains(e) || (IsSilentBError(e) && !all) || ((e == beMin || e == beMax) && heightFixed))
            continue;
        parts << BErrorText(e);
    }
    const bool allRab = (GetPreis() == 0 || Preisart.Contains(tfRab)) &&
                        (GetZuschlag() == 0 || Zuschlagsart.Contains(tfRab)) &&
                        (GetAufschlag() == 0 || Aufschlagsart.Contains(tfRab));
    if (!IsFixed(32) && !allRab)
        parts << QStringLiteral("Brutto-Preis nicht voll rabattfähig");
    if (Preisart.Contains(tfFIP))
        parts << QStringLiteral("Umrechnungsfaktor im Preis enthalten");
    const TTage mofr{tgMo, tgDi, tgMi, tgDo, tgFr};
    if (!IsRubricKind(Art) && !WE && (Tage & mofr) != mofr)
        parts << QStringLiteral("Nicht an allen Wochentagen");
    if (Bonus != 0)
        parts << QStringLiteral("Bonus berücksichtig");
    if (!Platz.isEmpty())
        parts << Platz;
    QString s = parts.join(QStringLiteral(" - "));
    if (!TarifHinweis.isEmpty() && TarifHinweis != u"-")
        s = JoinHinweise(TarifHinweis, s);
    if (const TTraeger t = TraegerRec())
        s = JoinHinweise(s, ZText(t.Hinweis()));
    return s;
}

QString TTeilBuchung::KostenStr() const {
    if (!EigenPreis())
        return QString();
    QString s = Haupt->Ortspreis ? QStringLiteral("OP|") : QString();
    const double zuschlag = GetZuschlag();
    if (IsBeilage()) {
        s += FF(QStringLiteral("#,##0"), V(117)) + QStringLiteral(" x ") + FF(QStringLiteral("#,##0.00"), V(49)) +
             QStringLiteral(" €/Tsd");
        if (zuschlag != 0)
            s += FF(SignedEuro, zuschlag);
    } else if (SFArt != sfNone) {
        s += SFArtShort(SFArt) + QStringLiteral(" | ") + FF(Euro, Zuschlag);
    } else if (!IsPageFraction(Art) || IsFixed(48) || IsFixed(72)) {
        s += FF(QStringLiteral("0"), V(52)) + QStringLiteral(" x ") + FF(QStringLiteral("0"), V(50));
        const double mmPreis = V(48);
        if (mmPreis != 0) {
            if (V(53) != 1)
                s += QStringLiteral(" x ") + FF(QStringLiteral("0.0000"), V(53));
            s += QStringLiteral(" x ") + FF(Euro, mmPreis);
            if (zuschlag != 0)
                s += FF(SignedEuro, zuschlag);
        } else {
            s += QStringLiteral(" | ") + FF(Euro, zuschlag);
        }
    } else {
        s += TarifArtName(Art) + QStringLiteral(" | ") + FF(Euro, Preis);
    }
    const double aufschlag = GetAufschlag();
    if (aufschlag != 0) {
        s += FF(SignedEuro, aufschlag);
        if (Aufschlagsart.Contains(tfPZA) || Aufschlagsart.Contains(tfPZB))
            s += QStringLiteral(" (") + FF(QStringLiteral("#0.0"), std::abs(Aufschlag)) + QStringLiteral("%)");
    }
    return s;
}

QString TTeilBuchung::TechnikStr() const {
    QString s;
    if (SFArt != sfNone) {
        s = QStringLiteral("SF");
        if (Errors.Contains(beNoSF))
            s += u'-' + TarifArtShort(Art);
    } else {
        s = TarifArtShort(Art);
    }
    if (WE)
        s += QStringLiteral("|WE");
    if (IsBeilage()) {
        s += u'|' + QString::number(Masse) + u'g';
    } else {
        s += u'|' + FarbeName(Farbe);
        const double breite = V(51), hoehe = V(50);
        if (breite * hoehe != 0)
            s += u'|' + FF(QStringLiteral("0"), breite) + u'x' + FF(QStringLiteral("0"), hoehe);
    }
    return s;
}

// ---- ranking ---------------------------------------------------------------------------------

TRangKey TTeilBuchung::RangKey(const TAusstattung& aus) const {
    TRangKey k;
    k.Tarif = Errors.Contains(beTarif);
    const int farbe = int(Farbe) - int(aus.Farbe);
    k.Farbe = {farbe >= 0, std::abs(farbe)};
    k.FarbeFehler = Errors.Contains(beFarbe);
    k.Art = Errors.Contains(beArt);
    k.OP = Errors.Contains(beOP);
    k.FrTo = Errors.Contains(beFrTo);
    k.MaxMasse = Errors.Contains(beMaxMasse);
    k.VolDelta = Errors.Contains(beMax) ? VolDelta : 0;
    k.ArtAn = Errors.Contains(beArtAn);
    k.Tage = Errors.Contains(beTage);
    const qint64 spalten = qint64(AusSpalten) - Spalten;
    k.Spalten = {spalten >= 0, int(std::min<qint64>(std::abs(spalten), std::numeric_limits<int>::max()))};
    k.Brutto = RoundHalf(GetKosten(kaBrutto));
    k.Min = Errors.Contains(beMin);
    k.ArtFix = Errors.Contains(beArtFix);
    k.Satz = Errors.Contains(beSatz);
    k.NichtTB = Art != taTB;
    return k;
}

QString TTeilBuchung::RangText(const TAusstattung& aus) const {
    const TRangKey k = RangKey(aus);
    const TFormatSettings& us = FormatUS;
    return FlagText(k.Tarif) + FormatFloat(QStringLiteral("0"), int(Farbe) - int(aus.Farbe), us) +
           FlagText(k.FarbeFehler) + FlagText(k.Art) + FlagText(k.OP) + FlagText(k.FrTo) + FlagText(k.MaxMasse) +
           FormatFloat(QStringLiteral("00000"), double(k.VolDelta), us) + FlagText(k.ArtAn) + FlagText(k.Tage) +
           FormatFloat(QStringLiteral("0"), double(AusSpalten) - Spalten, us) +
           FormatFloat(QStringLiteral("000000000"), GetKosten(kaBrutto), us) + FlagText(k.Min) + FlagText(k.ArtFix) +
           FlagText(k.Satz) + FlagText(k.NichtTB);
}
