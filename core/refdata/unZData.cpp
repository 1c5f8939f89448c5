#include "refdata/unZData.h"

#include "base/unFormat.h"
#include "base/unUtils.h"

#include <QUrl>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

namespace {

std::unique_ptr<TRecStream> Store;
// The pool index of "Unbekannt", the name of stand-ins for codes without record. It is added
// once per store, so that looking up missing codes again and again does not grow the pool.
qint32 UnknownName = 0;
QString DocumentBase = QStringLiteral("https://www.velanto.example");

// Code of the format type that LoadTraeger takes missing page data from and that FormatTypeByName
// answers for an unknown name.
constexpr int FallbackFormat = 11;

// The fields the program reads of each kind end at these sizes.
void CheckZSizes(const TRecStream& s, const QString& name) {
    CheckRecSizes(s, name,
                  {{zkTraeger, TTraeger::Size},
                   {zkLink, TLink::Size},
                   {zkAtomAuflage, TAtomAuflage::Size},
                   {zkVerlag, TNameRec::Size},
                   {zkFormatTyp, TFormatTyp::Size},
                   {zkSpaltenBreite, TSpaltenBreite::Size},
                   {zkTitel, TNameRec::Size},
                   {zkAdresse, TAdresse::Size},
                   {zkBeiAdresse, TBeiAdresse::Size},
                   {zkAnzeigenTarif, TTarif::Size},
                   {zkBeilagenTarif, TTarif::Size},
                   {zkNLGruppe, TNLGruppe::Size},
                   {zkNLAusgabe, TNLAusgabe::Size},
                   {zkNLTarif, TNLTarif::Size},
                   {zkNLStaffel, TNLStaffel::Size},
                   {zkZahlung, TZahlung::Size},
                   {zkKondi, TKondi::Size},
                   {zkTerminRegel, TTerminRegel::Size},
                   {zkVGebiet, TVGebiet::Size},
                   {zkTarifDatei, TTarifDatei::Size},
                   {zkTarifMappe, TTarifMappe::Size},
                   {zkQAuflage, TQAuflage::Size},
                   {zkZustaendigkeit, TZustaendigkeit::Size},
                   {zkZISBuchung, TZISBuchung::Size},
                   {zkSFDokument, TSFDokument::Size},
                   {zkSFTarif, TSFTarif::Size},
                   {zkZISWert, TZISWert::Size},
                   {zkPortal, TPortal::Size}});
}

TFormatTyp GetFormatTyp(qint32 code) { return TFormatTyp(ZStore().GetSingle(zkFormatTyp, code)); }

QString FormatArtName(quint8 art) {
    switch (art) {
    case 1: return QStringLiteral("Berliner");
    case 2: return QStringLiteral("Rheinisch");
    case 3: return QStringLiteral("Nordisch");
    default: return QStringLiteral("Unbekannter Typ");
    }
}

// Adds up one figure over the records of a quarter that match edition and day kind. Three figures
// are not stored but derived, and they fit together: with Verkauf 100,000, Abo 70,000, Bord 5,000,
// EVLieferung 25,000 and Remittenden 5,000, qaEVVerkauf is 20,000 and qaSonstVerkauf 5,000, so
// that 70,000 + 5,000 + 20,000 + 5,000 gives Verkauf again.
qint64 SumCirculation(qint32 code, qint32 year, qint32 quarter, bool ePaper, int figure, int dayKind) {
    qint64 sum = 0;
    for (const TQAuflage q : TRecs<TQAuflage>(ZStore().Get(zkQAuflage, code, year, quarter))) {
        if (q.Jahr() != year || q.Quartal() != quarter || q.EPaper() != ePaper || q.Tag() != dayKind)
            continue;
        // Widened before the arithmetic, so that the sums and differences are formed in 64 bits;
        // GetCirculation brings the total back to 32.
        auto w = [&](int f) { return qint64(q.Wert(f)); };
        switch (figure) {
        case qaEVVerkauf: sum += w(qaEVLieferung) - w(qaRemittenden); break;
        case qaSonstVerkauf: sum += w(qaVerkauf) + w(qaRemittenden) - w(qaAbo) - w(qaBord) - w(qaEVLieferung); break;
        case qaFrei: sum += w(qaVerbreitung) - w(qaVerkauf); break;
        default: sum += w(figure); break; // 1-7 stored, anything else 0
        }
    }
    return sum;
}

// Holds a sum at the limits instead of letting it wrap: 3,000,000,000 becomes 2,147,483,647.
qint32 Clamp32(qint64 v) {
    return qint32(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// A line counts when it holds more than blanks.
void AddLine(QStringList& lines, const QString& line) {
    // The trim only decides whether the line counts; it is added with its own blanks.
    if (!line.trimmed().isEmpty())
        lines.append(line);
}

} // namespace

// ---- the store

void SetZStore(std::unique_ptr<TRecStream> store, const QString& name) {
    if (!store)
        RaiseError(QStringLiteral("Die Zeitungsdaten fehlen."));
    store->DisableAppend();
    // Checked before anything shared changes: when this raises, the former store and its
    // UnknownName stay in use.
    CheckZSizes(*store, name);
    UnknownName = store->AddStr(QStringLiteral("Unbekannt"));
    // Destroys the former store, so a reference got from ZStore earlier must not be used after
    // this.
    Store = std::move(store);
}

void OpenZStore(const QString& fileName) { SetZStore(TRecStream::Open(fileName), fileName); }

void FreeZStore() {
    Store.reset();
    // The index belongs to the pool of the store just freed and means nothing in the next one.
    UnknownName = 0;
}

bool ZStoreLoaded() { return Store != nullptr; }

const TRecStream& ZStore() {
    if (!Store)
        RaiseError(QStringLiteral("Die Zeitungsdaten sind nicht geladen."));
    return *Store;
}

QString ZStr(qint32 i) { return PoolStr(ZStore(), i); }

// ---- circulation

bool IsSpecialTraeger(qint32 code) { return (code >= 36186 && code <= 36191) || code == 36688; }

bool HasCirculation(const TTraeger& t, bool we) { return t.Auflage()[we ? 1 : 0] != 0; }

namespace {

// Calls f with every atom of the set up to MaxAtom, in rising order. A newspaper covers few of
// the atoms: the set words are walked bit by bit, the empty ones skipped whole.
template <typename F> void ForEachAtom(const TXBools& atoms, F f) {
    const std::vector<quint64>& words = atoms.Words();
    // The word that holds MaxAtom is included, hence the + 1: for a MaxAtom of 100 that is 100 /
    // 64 + 1 = 2 words. A shorter set ends the walk earlier.
    const std::size_t n = std::min(words.size(), std::size_t(MaxAtom / 64 + 1));
    for (std::size_t k = 0; k < n; ++k)
        for (quint64 bits = words[k]; bits != 0; bits &= bits - 1) {
            // The number of trailing zeros is the position of the lowest set bit, which the loop
            // step then clears. A word of binary 1010 at k = 2 gives the atoms 129 and 131.
            const std::size_t i = k * 64 + std::size_t(std::countr_zero(bits));
            // The last word can hold bits beyond MaxAtom. As the atoms come in rising order, the
            // first one beyond ends the whole walk, and the callers never index their arrays with
            // it.
            if (i > std::size_t(MaxAtom))
                return;
            f(i);
        }
}

} // namespace

qint64 SumAuflagen(const TAuflagen& a, const TXBools& atoms, bool we) {
    qint64 sum = 0;
    ForEachAtom(atoms, [&](std::size_t i) { sum += a[i][we ? 1 : 0]; });
    return sum;
}

qint64 SumLWerte(const TLWerte& l, const TXBools& atoms) {
    qint64 sum = 0;
    ForEachAtom(atoms, [&](std::size_t i) { sum += l[i]; });
    return sum;
}

QString CirculationKey(qint32 code, qint32 year, qint32 quarter) {
    // The separators keep neighbouring numbers apart: code 1234 in quarter 3 of 2024 gives
    // 1234*2024*3.
    return QStringLiteral("%1*%2*%3").arg(code).arg(year).arg(quarter);
}

// Answers the sum of the day kind asked for and looks at other day kinds only when that sum is 0
// and fallback is set. A sum of 0 is not told apart from absent records. The fallback calls
// SumCirculation, not this method, so it goes one step and cannot run in a circle.
qint32 GetCirculation(qint32 code, qint32 year, qint32 quarter, bool fallback, bool ePaper, int figure, int dayKind) {
    const qint64 sum = SumCirculation(code, year, quarter, ePaper, figure, dayKind);
    if (sum != 0 || !fallback)
        return Clamp32(sum);
    if (dayKind == qt3) {
        // The figure of all days from the single day kind that has one.
        const qint64 s0 = SumCirculation(code, year, quarter, ePaper, figure, qt1);
        const qint64 s1 = SumCirculation(code, year, quarter, ePaper, figure, qt2);
        // Only one of the two may have a figure: 50,000 and 0 give 50,000, but 50,000 and 60,000
        // give 0, since neither then stands for all days.
        if ((s0 != 0) != (s1 != 0))
            return Clamp32(s0 != 0 ? s0 : s1);
        return 0;
    }
    // The other way round, a single day kind without a figure takes that of all days.
    if (dayKind == qt1 || dayKind == qt2)
        return Clamp32(SumCirculation(code, year, quarter, ePaper, figure, qt3));
    return 0;
}

qint32 LatestCirculation(qint32 code, int dayKind) {
    // The records under code 0 serve as the list of periods. The last of them is taken as the
    // latest, so the result depends on their order in the store.
    const TRecs<TQAuflage> periods(ZStore().Get(zkQAuflage, 0));
    if (periods.Empty())
        return 0;
    const TQAuflage last = periods[periods.Count() - 1];
    const qint32 druck = GetCirculation(code, last.Jahr(), last.Quartal(), true, false, qaDruck, dayKind);
    // Rounded up to full thousands: 12,345 becomes 13,000. Near the limit this leaves 32 bits, as
    // 2,147,483,647 becomes 2,147,484,000, hence the 64-bit product and the clamp.
    return Clamp32(qint64(CeilTol(druck / 1000.0)) * 1000);
}

// ---- texts

int WeekdayOf(qint32 date) {
    // Day 0, 30 December 1899, was a Saturday.
    const int d = int((qint64(date) + 5) % 7);
    // Answers 1 for Monday to 7 for Sunday. Day 0 gives 5 and so 6, Saturday; day 2 gives 0 and so
    // 1. Before day 0 the remainder can be negative: day -6 gives -1, which becomes 6 and so 7,
    // Sunday.
    return (d < 0 ? d + 7 : d) + 1;
}

// Keeps the letter of each day in the set and blanks the others: Monday and Wednesday give
// M_M____. The loop relies on the seven day values following one another from tgMo.
QString WeekdaysMask(TTage days) {
    QString s = QStringLiteral("MDMDFSS");
    for (int i = 0; i < 7; ++i)
        if (!days.Contains(TTag(tgMo + i)))
            s[i] = u'_';
    return s;
}

QString WeekdaysText(TTage days) {
    // Monday is the bit of value 2 and Sunday that of 128, so 62 = 2 + 4 + 8 + 16 + 32 is Monday
    // to Friday. Sets without a short form, such as 10 for Monday and Wednesday or 254 for the
    // full week, get the mask.
    switch (days.Bits()) {
    case 0: return QString();
    case 2: return QStringLiteral("Mo");
    case 4: return QStringLiteral("Di");
    case 8: return QStringLiteral("Mi");
    case 16: return QStringLiteral("Do");
    case 32: return QStringLiteral("Fr");
    case 60: return QStringLiteral("Di-Fr");
    case 62: return QStringLiteral("Mo-Fr");
    case 64: return QStringLiteral("Sa");
    case 96: return QStringLiteral("Fr+Sa");
    case 124: return QStringLiteral("Di-Sa");
    case 126: return QStringLiteral("Mo-Sa");
    case 128: return QStringLiteral("So");
    case 192: return QStringLiteral("Sa+So");
    default: return WeekdaysMask(days);
    }
}

QString PaperKindText(TZtgArten kinds, bool singular) {
    QString s;
    if (kinds.Contains(zaRe))
        s += QStringLiteral("+Regionale");
    if (kinds.Contains(zaUe))
        s += QStringLiteral("+Überregionale");
    if (kinds.Contains(zaKa))
        s += QStringLiteral("+Kauf");
    if (kinds.Contains(zaSo))
        s += QStringLiteral("+Sonntags");
    if (singular && kinds.Contains(zaUeRe))
        s += QStringLiteral("+Regionale+Überregionale");
    // Each part brought its own plus sign, and the first one is cut off here: zaRe with zaKa gives
    // Regionale+Kauf-Zeitungen in the plural. zaUeRe adds text in the singular only.
    return s.mid(1) + (singular ? QStringLiteral("-Zeitung") : QStringLiteral("-Zeitungen"));
}

QString MarketerText(TNVermarkters m) {
    QStringList parts;
    if (m.Contains(nvTLO))
        parts << QStringLiteral("Talmo Media");
    if (m.Contains(nvMI))
        parts << QStringLiteral("Media Impact");
    return parts.join(QStringLiteral(", "));
}

QString MediaKindText(TBArten b) {
    const bool print = b.Contains(baPrint), digital = b.Contains(baDigital);
    if (print && digital)
        return QStringLiteral("Print+Digital");
    if (print)
        return QStringLiteral("Print");
    if (digital)
        return QStringLiteral("Digital");
    return QString();
}

QString TariffFlagsText(TTarifFlags flags, int length) {
    // A negative length gives an empty text. A short one drops the marks behind its end: at length
    // 3 the positions 4 and 5 do not appear.
    QString s(std::max(length, 0), u'_');
    // Position, letter and flag; within a position a later entry wins.
    struct TMark {
        int Pos;
        char16_t Letter;
        TTarifFlag Flag;
    };
    // The order of the entries is part of the result: with both tfPZB and tfTPB set, position 3
    // shows T. A letter has its meaning only together with its position, as P occurs at 3, 4 and
    // 5.
    static constexpr TMark Marks[] = {
        {1, u'M', tfMVG}, {2, u'R', tfRab}, {3, u'N', tfNach}, {3, u'P', tfPZB}, {3, u'T', tfTPB},
        {4, u'F', tfFIP}, {4, u'P', tfPZA}, {4, u'O', tfGOB},  {4, u'M', tfGMB}, {5, u'B', tfBIP},
        {5, u'F', tfGF},  {5, u'O', tfGO},  {5, u'P', tfGP},
    };
    for (const TMark& m : Marks)
        if (m.Pos <= s.size() && flags.Contains(m.Flag))
            s[m.Pos - 1] = QChar(m.Letter);
    return s;
}

QString SourcesText(const TAQuellen& q) {
    QStringList parts;
    if (q.Quellen.Contains(aqIVW))
        parts << QStringLiteral("IVW");
    if (q.Quellen.Contains(aqZMG))
        parts << QStringLiteral("ZMG");
    if (q.Quellen.Contains(aqVerlag))
        parts << QStringLiteral("Verlag (%1)").arg(q.Jahr);
    QString s = parts.join(u'+');
    // A plus between two sources already tells that there is more than one, so IVW with aqMehr
    // gives IVW+, while IVW and ZMG with aqMehr stay IVW+ZMG.
    if (q.Quellen.Contains(aqMehr) && !s.contains(u'+'))
        s += u'+';
    return s;
}

QString FormatTypeName(qint32 code) {
    const TFormatTyp f = GetFormatTyp(code);
    if (!f)
        return QStringLiteral("Unbekannter Typ");
    const QString name = FormatArtName(f.Art());
    // Without text columns the column pair is left out; otherwise it stands before the name, as in
    // 7/6 Nordisch, where FormatTypeNameShort puts it behind.
    if (f.TSp() == 0)
        return name;
    return QStringLiteral("%1/%2 %3").arg(f.ASp()).arg(f.TSp()).arg(name);
}

QString FormatTypeNameShort(qint32 code) {
    const TFormatTyp f = GetFormatTyp(code);
    if (!f)
        return QStringLiteral("-");
    const QString name = FormatArtName(f.Art());
    if (f.TSp() == 0)
        return name;
    return QStringLiteral("%1 %2/%3").arg(name).arg(f.ASp()).arg(f.TSp());
}

quint8 FormatTypeByName(const QString& name) {
    // The first record whose name matches exactly, including case, wins.
    for (const TFormatTyp f : TRecs<TFormatTyp>(ZStore().GetAll(zkFormatTyp)))
        if (ZStr(f.Name()) == name)
            return f.Code();
    return FallbackFormat;
}

QString SectionFlagsText(qint32 sections) {
    QString s = QStringLiteral("S123");
    // Bit i + 1 belongs to letter i and bit 0 has no letter: sections 10, the bits 1 and 3, gives
    // S_2_.
    for (int i = 0; i < 4; ++i)
        if ((sections & (1 << (i + 1))) == 0)
            s[i] = u'_';
    return s;
}

QString PaymentTermText(int reference, int days) {
    if (reference == 5)
        return QStringLiteral("Bankeinzug");
    // Has to come before the general wording for 0 days, which would otherwise say sofort; that
    // remains for references 3 and 4.
    if ((reference == 1 || reference == 2) && days == 0)
        return QStringLiteral("am Erscheinungstermin");
    QString after;
    switch (reference) {
    case 1: after = QStringLiteral("vor Erscheinungstermin"); break;
    case 2: after = QStringLiteral("nach Erscheinungstermin"); break;
    case 3: after = QStringLiteral("nach Rechnungserhalt"); break;
    case 4: after = QStringLiteral("nach Rechnungsdatum"); break;
    default: return QString(); // no known reference: no term
    }
    if (days == 0)
        return QStringLiteral("sofort ") + after;
    if (days == 1)
        return QStringLiteral("bis einen Tag ") + after;
    return QStringLiteral("bis %1 Tage ").arg(days) + after;
}

QString PaymentText(const TZahlung& rec, bool withDiscount, bool withMinimum) {
    if (!rec)
        return QStringLiteral("-");
    // Every booking shows one, from a few dozen records: each text is made once per record and
    // number format.
    struct TKey {
        quint8 Bezug;
        qint16 Tage;
        quint16 MinBetrag;
        quint32 Skonto;
        bool Discount, Minimum;
        char16_t Decimal, Thousand;
        auto operator<=>(const TKey&) const = default;
    };
    // Everything the text depends on has to be in the key, or a text made for other values comes
    // back. It holds values, not the record's code, so the texts stay right when another store is
    // loaded. The discount goes in as its bits because the map needs a strict order, which
    // floating point does not give for NaN.
    const TKey key{rec.Bezug(),
                   rec.Tage(),
                   rec.MinBetrag(),
                   std::bit_cast<quint32>(rec.Skonto()),
                   withDiscount,
                   withMinimum,
                   FormatSystem.DecimalSeparator.unicode(),
                   FormatSystem.ThousandSeparator.unicode()};
    static std::mutex lock;
    static std::map<TKey, QString> texts;
    {
        // Held for the lookup only, not while the text is made. Two threads may then make the same
        // text; emplace keeps the first, and both are equal.
        const std::lock_guard guard(lock);
        if (const auto it = texts.find(key); it != texts.end())
            return it->second;
    }
    QString s = PaymentTermText(rec.Bezug(), rec.Tage());
    // A direct debit has no due date, so it goes without the leading word. Reference 3 with 14
    // days and 2 percent gives, with a decimal comma, Fällig bis 14 Tage nach Rechnungserhalt:
    // 2,00% Skonto.
    if (rec.Bezug() != 5)
        s = QStringLiteral("Fällig ") + s;
    if (withMinimum && rec.MinBetrag() != 0)
        s += QStringLiteral(" ab € %1").arg(rec.MinBetrag());
    if (withDiscount && rec.Skonto() != 0)
        s += QStringLiteral(": ") + FormatFloat(QStringLiteral("#,##0.00;;-"), rec.Skonto()) +
             QStringLiteral("% Skonto");
    const std::lock_guard guard(lock);
    texts.emplace(key, s);
    return s;
}

// ---- newspapers

std::vector<TNLAusgabe> NLAusgabenOf(qint32 code) {
    std::vector<TNLAusgabe> list;
    // The newspaper is compared as a field of the record, so each call walks all records of this
    // kind.
    for (const TNLAusgabe a : TRecs<TNLAusgabe>(ZStore().GetAll(zkNLAusgabe)))
        if (a.Traeger() == code)
            list.push_back(a);
    return list;
}

// Fills t in either case; the answer is true when the page data had to be borrowed. Both column
// counts must be set for the newspaper's own data to count.
bool LoadTraeger(qint32 code, TTraeger& t) {
    const TRecStream& z = ZStore();
    const TByteView rec = z.GetSingle(zkTraeger, code);
    const TTraeger found(rec);
    if (found && found.ASp() != 0 && found.TSp() != 0) {
        t = found;
        return false;
    }
    // Built as raw bytes in the layout TTraeger reads, so the offsets below have to follow that
    // type. What is not written stays 0.
    QByteArray b(TTraeger::Size, '\0');
    if (found) {
        std::memcpy(b.data(), rec.Data(), TTraeger::Size);
    } else {
        PutU16(b, 0, quint16(code));
        PutI32(b, 59, UnknownName);
        PutU8(b, 124, TTage{tgMo, tgDi, tgMi, tgDo, tgFr}.Bits());
        PutU8(b, 125, TTage{tgSa}.Bits());
        PutU8(b, 128, 0);
    }
    // Page data from the fallback format. A file without it leaves them 0: the answer still
    // says that the newspaper had none of its own.
    if (const TFormatTyp f = GetFormatTyp(FallbackFormat)) {
        // The page data are replaced as a whole, not mixed: a record with 7 advertisement columns
        // and no text columns takes both counts and all widths from the fallback format.
        PutU8(b, 17, f.Code());
        PutU8(b, 18, f.ASp());
        PutU8(b, 19, f.TSp());
        PutF64(b, 20, f.ASpBr());
        PutF64(b, 28, f.TSpBr());
        PutF32(b, 52, f.Faktor());
        PutF64(b, 36, f.SatzBr());
        PutF64(b, 44, f.SatzHo());
        PutU16(b, 56, f.PanBr());
    }
    t = TTraeger(b);
    return true;
}

void GetTraeger(qint32 code, TTraeger& t) { LoadTraeger(code, t); }

namespace {

// The width the newspaper's table of column widths gives; 0 for none.
double TableWidth(qint32 code, int n, bool textSide) {
    for (const TSpaltenBreite w : TRecs<TSpaltenBreite>(ZStore().Get(zkSpaltenBreite, code))) {
        if (w.Spalten() != n)
            continue;
        // The first entry for this number of columns decides. If its width is 0, ColumnWidth goes
        // on to derive one.
        return textSide ? w.TBreite() : w.ABreite();
    }
    return 0;
}

// The width from the type area's column width and gap.
double DerivedWidth(const TTraeger& t, int n, bool textSide) {
    const int b = textSide ? t.TSp() : t.ASp();
    const double w = textSide ? t.TSpBr() : t.ASpBr();
    // Both pages' columns and one more for the middle make the panorama: with 7 columns that is n
    // = 15. This comes first because the panorama width is stored, not derived.
    if (n == 2 * b + 1)
        return t.PanBr();
    // One column has no gap to derive; no columns at all have no width.
    if (b <= 1)
        return 0;
    // The gap is what the columns leave of the type area, spread over the spaces between them. For
    // a width of 325 with 7 columns of 45 it is 10 / 6; two columns then give 90 + 1.67, rounded
    // to 92, and all seven give 325 again.
    const double gap = (t.SatzBr() - b * w) / (b - 1);
    return std::nearbyint(n * w + (n - 1) * gap);
}

} // namespace

double ColumnWidth(qint32 code, int n, bool textSide) {
    if (const double width = TableWidth(code, n, textSide); width != 0)
        return width;
    TTraeger t;
    LoadTraeger(code, t);
    return DerivedWidth(t, n, textSide);
}

// Spares the load for callers that hold the newspaper already. The result is the same as above
// when loaded came from LoadTraeger for the same code.
double ColumnWidth(qint32 code, const TTraeger& loaded, int n, bool textSide) {
    if (const double width = TableWidth(code, n, textSide); width != 0)
        return width;
    return DerivedWidth(loaded, n, textSide);
}

QString ColumnsText(qint32 code) {
    // Read directly and not through LoadTraeger, so the text shows the newspaper's own values and
    // nothing borrowed.
    const TTraeger t(ZStore().GetSingle(zkTraeger, code));
    if (!t)
        return QString();
    // The third part of the pattern is for zero, so missing counts show as -/- Sp. A full record
    // gives, for example, 7/6 Sp - 325x480.
    const QString f = QStringLiteral("0;0;-");
    QString s = FormatFloat(f, t.ASp()) + u'/' + FormatFloat(f, t.TSp()) + QStringLiteral(" Sp");
    // The product is 0 when either side is missing, and the size is then left out.
    if (t.SatzBr() * t.SatzHo() != 0)
        s += QStringLiteral(" - ") + FormatFloat(f, t.SatzBr()) + u'x' + FormatFloat(f, t.SatzHo());
    return s;
}

QString InsertAddressName(qint32 code) {
    const TTraeger t(ZStore().GetSingle(zkTraeger, code));
    if (!t)
        return QString();
    const TBeiAdresse a(ZStore().GetSingle(zkBeiAdresse, t.BeiAdresse()));
    return a ? ZStr(a.Notiz()) : QString();
}

TAdresse MarketerAddress(const TTraeger& t, bool forInserts) {
    // The marketer for inserts applies only while Vermarkter equals AVermarkter. With Vermarkter
    // and AVermarkter 5 and BVermarkter 9, inserts go to 9; with Vermarkter 7 they go to 7 like
    // the rest.
    const quint16 code = forInserts && t.Vermarkter() == t.AVermarkter() ? t.BVermarkter() : t.Vermarkter();
    return TAdresse(ZStore().GetSingle(zkAdresse, code));
}

QString AddressText(const TAdresse& rec, QChar form) {
    if (!rec)
        return QString();
    QStringList lines;
    if (form == u':') {
        const QString ort = ZStr(rec.Ort());
        AddLine(lines, ZStr(rec.Name()));
        AddLine(lines, ZStr(rec.Strasse()));
        // With postal code and town both empty only the blank between them is left, and AddLine
        // drops the line.
        AddLine(lines, ZStr(rec.PLZ()) + u' ' + ort);
        const QString boxPlz = ZStr(rec.PostfachPLZ());
        // The postal code of the box decides: without it the box is not shown, even if it has a
        // number.
        if (!boxPlz.isEmpty()) {
            const QString box = ZStr(rec.Postfach());
            if (!box.isEmpty())
                AddLine(lines, QStringLiteral("Postfach %1, %2 %3").arg(box, boxPlz, ort));
            else
                AddLine(lines, QStringLiteral("Postfach %1 %2").arg(boxPlz, ort));
        }
        QString s = lines.join(u';');
        // Added after the join and not through AddLine, so both labels appear even when the
        // numbers are empty.
        s += QStringLiteral(";Telefon ") + ZStr(rec.Telefon());
        s += QStringLiteral(";Telefax ") + ZStr(rec.Telefax());
        for (const qint32 line : {rec.Zeile1(), rec.Zeile2()}) {
            const QString text = ZStr(line);
            if (!text.trimmed().isEmpty())
                s += u';' + text;
        }
        return s;
    }
    if (form == u'M') {
        const QString phone = ZStr(rec.KontaktTelefon());
        if (!phone.isEmpty())
            AddLine(lines, QStringLiteral("Telefon ") + phone);
        AddLine(lines, ZStr(rec.Kontakt()));
        const QString booking = ZStr(rec.Buchung());
        if (!booking.isEmpty())
            AddLine(lines, QStringLiteral("Leonardo: ") + booking);
        return lines.join(u';');
    }
    return QString();
}

std::vector<TZustaendig> ResponsibleList(const QString& key, TNielsens mask) {
    std::vector<TZustaendig> list;
    // A record counts when it shares at least one area with the mask, so an empty mask finds
    // nobody.
    for (const TZustaendigkeit z : TRecs<TZustaendigkeit>(ZStore().Get(zkZustaendigkeit, key)))
        if (!(z.Nielsen() & mask).Empty())
            list.push_back({ZStr(z.Name()), TAdresse(ZStore().GetSingle(zkAdresse, z.Adresse()))});
    // Stable, so entries with equal names, letter case aside, keep the order of the store.
    std::stable_sort(list.begin(), list.end(), [](const TZustaendig& a, const TZustaendig& b) {
        return LocaleCompare(a.Name, b.Name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

QString ResponsibleText(const QString& key, TNielsens mask) {
    // Tells an undetermined area apart from one where nobody is responsible, which gives an empty
    // text.
    if (mask.Empty())
        return QStringLiteral("<Zuständigkeits-Bereich unbestimmt>");
    QStringList texts;
    for (const TZustaendig& z : ResponsibleList(key, mask))
        texts << AddressText(z.Adresse, u':');
    // A single semicolon separates the lines within an address, so the double one marks where the
    // next begins.
    return texts.join(QStringLiteral(";;"));
}

QString PublisherName(qint32 code) {
    const TNameRec v(ZStore().GetSingle(zkVerlag, code));
    return v ? ZStr(v.Name()) : QString();
}

// ---- tariff documents

QString TariffDocumentBase() { return DocumentBase; }
// Kept as given; TariffFileUrl cuts slashes at its end and checks the finished address on each
// use.
void SetTariffDocumentBase(const QString& base) { DocumentBase = base; }

bool IsNameWithoutFolder(const QString& name) {
    // Two dots are refused anywhere, so a name like a..b.pdf does not pass either.
    if (name.isEmpty() || name == u"." || name.contains(QLatin1String("..")))
        return false;
    // No folder, no drive or scheme of its own, no control character.
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F;
    });
}

namespace {

// The address as text when it is a web address with a host; empty otherwise.
QString WebUrlText(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

QString TariffFileUrl(const QString& fileName) {
    const QString name = fileName.trimmed();
    if (!IsNameWithoutFolder(name))
        return QString();
    QString base = DocumentBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    // Encoding keeps the name a single path segment: a b#1.pdf becomes a%20b%231.pdf, where a bare
    // # would start a fragment.
    return WebUrlText(
        QUrl(base + QStringLiteral("/orv/pdf-tarife/") + QString::fromLatin1(QUrl::toPercentEncoding(name)),
             QUrl::StrictMode));
}

QString TariffDocumentUrl(const QString& document) {
    const QString doc = document.trimmed();
    if (doc.isEmpty())
        return QString();
    // The ending decides before any look at a scheme: such a text is taken as a bare file name,
    // and one with a folder or scheme gives an empty result.
    if (doc.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return TariffFileUrl(doc);
    const QUrl given(doc, QUrl::StrictMode);
    const QString scheme = given.scheme().toLower();
    // Asks for the two web schemes, not for just any: in host:8080/x the host could be read as a
    // scheme, and the text still gets http put in front.
    return WebUrlText(given.isValid() && (scheme == u"http" || scheme == u"https")
                          ? given
                          : QUrl(QStringLiteral("http://") + doc, QUrl::TolerantMode));
}

// ---- display names

QString TarifArtName(TTarifArt a) {
    // The position in the table is the value of the enum, so both have to change together. A value
    // beyond the end gives an empty text.
    static const char* const Names[TarifArtCount] = {
        "-",
        "Anzeigenseite",
        "Anzeigenseite blatthoch",
        "Anzeigenseite blattbreit",
        "Textseite blatthoch",
        "Textseite blattbreit",
        "Textseite-Eckfeld",
        "Textteilanzeige",
        "Beilage",
        "1/1 Seite",
        "1/2 Seite",
        "1/3 Seite",
        "1/4 Seite",
        "...",
        "Panorama-Textseite",
        "Panorama-Anzeigenseite",
        "Touristik",
        "Fremdenverkehr",
        "Stellen",
        "Textseite",
        "KFZ (keine Herstellerwerbung)",
        "Immobilien",
    };
    return int(a) < TarifArtCount ? QString::fromUtf8(Names[a]) : QString();
}

QString TarifArtShort(TTarifArt a) {
    // Has to keep the same order as the table in TarifArtName.
    static const char* const Names[TarifArtCount] = {"-",  "AN", "AH", "AB", "TH", "TB", "TE", "TT", "BE", "1S", "S2",
                                                     "S3", "S4", "..", "PT", "PA", "TO", "FR", "ST", "TS", "KF", "IM"};
    return int(a) < TarifArtCount ? QString::fromLatin1(Names[a]) : QString();
}

QString FarbeName(TFarbe f) {
    static const char* const Names[FarbeCount] = {"-", "sw", "1Zf", "2Zf", "4c"};
    // The check comes before the access, so a value outside the table is never used as an index;
    // the two methods below do the same.
    return int(f) < FarbeCount ? QString::fromLatin1(Names[f]) : QString();
}

QString SFArtName(TSFArt a) {
    static const char* const Names[SFArtCount] = {"-",
                                                  "1/1 Seite",
                                                  "1/2 Seite blattbreit",
                                                  "1/2 Seite blatthoch",
                                                  "1/3 Seite blattbreit",
                                                  "1/3 Seite blatthoch",
                                                  "1/4 Seite blattbreit",
                                                  "1/4 Seite Eckfeld",
                                                  "1.000er Eckfeld"};
    return int(a) < SFArtCount ? QString::fromLatin1(Names[a]) : QString();
}

QString KondiMassName(TKondiMass m) {
    static const char* const Names[KondiMassCount] = {"-",           "MM-Staffel",    "Malstaffel",
                                                      "Wertstaffel", "Seitenstaffel", "Auflagenstaffel"};
    return int(m) < KondiMassCount ? QString::fromLatin1(Names[m]) : QString();
}
