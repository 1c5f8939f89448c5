// tests/fuzz/RefDataFuzz.cpp
// Opens arbitrary bytes as newspaper and as area data and reads every record through the typed
// records and the unit routines, as the program would.
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <cstdlib>

namespace {

// Volatile, so the compiler has to carry out each addition and cannot drop the reads that feed it.
// The sum itself means nothing and is not checked.
volatile double Sink = 0;

void Use(double v) { Sink = Sink + v; }
// Only the length is added, but the text has to be built to have one.
void Use(const QString& s) { Sink = Sink + s.size(); }

// Calls f with the code of each record of one kind, for records that are then looked up by code. A
// kind without codes gives no call.
template <typename F> void EachCode(const TRecStream& s, int kind, F&& f) {
    const TRecCodeFind c = s.GetCodes(kind);
    for (qint32 i = 0; i < c.FCount; ++i)
        f(c.Code(i));
}

// Many routines below take only a code and find the record themselves, so z has to be the store
// set with SetZStore and not some other stream.
void Newspapers(const TRecStream& z) {
    for (const TTraeger t : TRecs<TTraeger>(z.GetAll(zkTraeger))) {
        Use(ZStr(t.Name()) + ZStr(t.Hinweis()) + ZStr(t.Mappe()) + ZStr(t.Portal()));
        Use(t.Atom() + t.ASpBr() + t.SatzHo() + t.Faktor() + t.Auflage()[1] + t.Laender().Bits());
        Use(PaperKindText(t.Art(), true) + WeekdaysText(t.Tage1()) + SourcesText(t.AQuellen()) +
            MarketerText(t.NVermarkter()));
        TTraeger loaded;
        // Loads the record again by its code into an object of its own, a different way to it than
        // the loop's.
        LoadTraeger(t.Code(), loaded);
        // The second call asks for one column more than twice TSp: a TSp of 7 gives 15.
        Use(ColumnWidth(t.Code(), 3, false) + ColumnWidth(t.Code(), 2 * loaded.TSp() + 1, true));
        Use(ColumnsText(t.Code()) + InsertAddressName(t.Code()) + PublisherName(t.Verlag()));
        Use(AddressText(MarketerAddress(t, true), u':') + AddressText(MarketerAddress(t, false), u'M'));
        Use(FormatTypeName(t.Typ()) + FormatTypeNameShort(t.Typ()));
        Use(LatestCirculation(t.Code(), qt3));
        Use(double(NLAusgabenOf(t.Code()).size()));
        Use(ResponsibleText(ZStr(t.Mappe()), TNielsens::FromBits(0xFF)));
    }
    // Both kinds hold the same record type, so one loop reads them.
    for (int kind : {zkAnzeigenTarif, zkBeilagenTarif})
        for (const TTarif t : TRecs<TTarif>(z.GetAll(kind)))
            Use(t.Preis() + double(t.Art()) + int(t.Farbe()) + t.Preisart().Bits() + ZStr(t.Platz()).size() +
                TariffFlagsText(t.Zuschlagsart(), 6).size() + MediaKindText(t.BArt()).size());
    for (const TNLTarif t : TRecs<TNLTarif>(z.GetAll(zkNLTarif)))
        Use(t.Tarif().Preis() + t.MinAusgaben());
    for (const TKondi k : TRecs<TKondi>(z.GetAll(zkKondi)))
        Use(k.Rabatt() + int(k.Mass()) + int(k.Art()));
    for (const TSFTarif s : TRecs<TSFTarif>(z.GetAll(zkSFTarif)))
        Use(s.Preis() + int(s.Art()) + ZStr(s.Format()).size());
    for (const TZahlung p : TRecs<TZahlung>(z.GetAll(zkZahlung)))
        Use(PaymentText(p, true, true));
    for (const TTerminRegel r : TRecs<TTerminRegel>(z.GetAll(zkTerminRegel)))
        Use(r.Uhrzeit() + int(r.Art()) + r.Farben().Bits());
    for (const TAtomAuflage a : TRecs<TAtomAuflage>(z.GetAll(zkAtomAuflage)))
        Use(double(a.Atom()) + a.Auflage()[0] + a.LWert());
    // The key comes from the record itself, and each figure from 0 up to and including qaFrei is
    // asked for it.
    for (const TQAuflage q : TRecs<TQAuflage>(z.GetAll(zkQAuflage)))
        for (int figure = 0; figure <= qaFrei; ++figure)
            Use(GetCirculation(q.Code(), q.Jahr(), q.Quartal(), true, q.EPaper(), figure, q.Tag()));
    for (const TNLAusgabe a : TRecs<TNLAusgabe>(z.GetAll(zkNLAusgabe)))
        Use(SectionFlagsText(a.Sektion()));
    EachCode(z, zkTarifDatei, [&](const QString& code) {
        Use(TariffDocumentUrl(ZStr(TTarifDatei(z.GetSingle(zkTarifDatei, code)).Datei())));
    });
    Use(FormatTypeByName(QStringLiteral("Berliner")));
}

// GetPolygon takes no stream, so g has to be the store set with SetGStore.
void Areas(const TRecStream& g) {
    for (const TGebiet a : TRecs<TGebiet>(g.GetAll(gkGebiet))) {
        Use(GStr(a.Name()) + GebietsArtName(a.Art()) + GebietsArtNamen(a.Art()));
        Use(double(a.GrenzenClip().Right) + a.GrenzenCenter().Y);
        Use(GeoText(a.GrenzenCenter()));
        // Runs two past the last kind: with a count of 5 it asks for 0 to 6, so GfKValue has to
        // cope with a kind outside its range.
        for (int kind = 0; kind < GfKTypCount + 2; ++kind)
            Use(GfKValue(a.GKZ(), 2025, kind));
    }
    for (int kind : {gkGrenze, gkFlaechenPolygon})
        EachCode(g, kind, [&](const QString& code) {
            // toInt gives 0 for a code that is no number, so the polygon asked for need not be the
            // record the code came from.
            const TByteView blob = GetPolygon(kind, code.toInt());
            Use(double(DecodePolygon(blob).size()));
            // The same bytes are decoded a second time, now with an offset and a scale.
            Use(double(DecodePolygonScaled(blob, {-30000, -70000}, 0.37).size()));
        });
    for (const TPunkt p : TRecs<TPunkt>(g.GetAll(gkPunkt)))
        Use(double(p.Art()) + int(p.TextAlign()) + p.Pos().X);
    for (const TFlaeche f : TRecs<TFlaeche>(g.GetAll(gkFlaeche)))
        Use(double(f.Art()) + f.Clip().Left);
    // The two numbers go in once in each order, so neither routine can count on the smaller coming
    // first.
    for (const TPLZOrt o : TRecs<TPLZOrt>(g.GetAll(gkPLZOrt)))
        Use(PLZPattern({o.PLZ(), o.GKZ()}) + PLZRangeText({o.GKZ(), o.PLZ()}));
    Use(double(GfKYears().size()));
}

} // namespace

// A file may be refused with EError; once accepted, reading it raises nothing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The same bytes are tried as both kinds of file, each on its own: one may refuse what the
    // other accepts, and both readings may run.
    bool z = true, g = true;
    try {
        // FromBytes runs before SetZStore is entered, so a refused file never becomes the store.
        SetZStore(TRecStream::FromBytes(bytes, "orvz.dat"));
    } catch (const EError&) {
        z = false;
    }
    try {
        SetGStore(TRecStream::FromBytes(bytes, "orvg.dat"));
    } catch (const EError&) {
        g = false;
    }
    try {
        if (z)
            Newspapers(ZStore());
        if (g)
            Areas(GStore());
    } catch (const EError&) {
        // The abort turns an error raised after acceptance into a crash that the fuzzer reports
        // with its input.
        std::abort();
    }
    // The stores outlive this call, so both are released, also after a refusal; otherwise the next
    // input could meet the data of this one.
    FreeZStore();
    FreeGStore();
    return 0;
}
