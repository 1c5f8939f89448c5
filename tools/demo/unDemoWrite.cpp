// tools/demo/unDemoWrite.cpp
#include "unDemoWrite.h"

#include "files/unBytes.h"
#include "files/unRecSizes.h"
#include "refdata/unGData.h"
#include "unDemoZtg.h"
#include "base/unError.h"

#include <limits>
#include <unordered_map>

namespace {

using TRec = TRecWriter;

// The four corners of a rectangle as the records hold them.
std::array<qint32, 4> Ints(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// The store's pool appends every text again (AddStr); the writer hands out one line per text.
class TPool {
public:
    // The line numbers belong to this one store, so each store needs a pool of its own, and the
    // store must outlive the pool.
    explicit TPool(TRecStream& s) : S(s) {}
    qint32 operator()(const QString& text) {
        // Blank text takes no line in the store and is written as 0. Other text is kept as it is,
        // including spaces at its ends, so "A" and "A " get two lines.
        if (text.trimmed().isEmpty())
            return 0;
        const auto it = Lines.find(text);
        if (it != Lines.end())
            return it->second;
        // The number is remembered, so the next record with the same text gets it without another
        // AddStr.
        const qint32 i = S.AddStr(text);
        Lines.emplace(text, i);
        return i;
    }

private:
    TRecStream& S;
    std::unordered_map<QString, qint32> Lines;
};

// Creates an empty store and sets the record size of every kind before anything is appended. The
// index in the array is the kind, so the size tables must stay in kind order.
template <std::size_t N> std::unique_ptr<TRecStream> NewStore(const std::array<qint32, N>& sizes) {
    std::unique_ptr<TRecStream> s = TRecStream::Create(std::numeric_limits<qint32>::max());
    for (std::size_t k = 0; k < N; ++k)
        s->SetRecSize(int(k), sizes[k]);
    return s;
}

// Appends the records of one key as one run (the store only extends the run written last).
class TRun {
public:
    // Records gather in memory until Flush names their key. There is no flush on destruction, so
    // records added after the last Flush are lost.
    TRun(TRecStream& s, int kind) : S(s), Kind(kind) {}
    void Add(const TRec& r) { Bytes += r.Bytes(); }
    // Takes a finished record as bytes, for fill functions that answer a QByteArray.
    void Add(const QByteArray& rec) { Bytes += rec; }
    // An empty run writes nothing, so a key with an empty list does not appear in the store.
    // Clearing the bytes lets the same object serve the next key.
    void Flush(const QString& code) {
        if (!Bytes.isEmpty())
            S.Append(Kind, code, Bytes);
        Bytes.clear();
    }
    // Numeric keys are stored as decimal text, the form CodeNumber turns back into a number when
    // reading.
    void Flush(qint64 code) { Flush(QString::number(code)); }

private:
    TRecStream& S;
    int Kind;
    QByteArray Bytes;
};

// Appends a list as one run under a key: a record of the kind per element, filled by
// fill(record, key, element); fill may answer the bytes of a record of its own making instead.
template <std::size_t N, class Key, class List, class Fill>
void AppendRun(TRecStream& s, const std::array<qint32, N>& sizes, int kind, const Key& code, const List& list,
               Fill fill) {
    TRun run(s, kind);
    // Each element gets a fresh record of the kind's size, so fill can set fields by offset
    // without seeing what the previous element left.
    for (const auto& x : list)
        run.Add(fill(TRec(sizes[std::size_t(kind)]), code, x));
    run.Flush(code);
}

// The same for every list of a map, under its key, in the map's order.
template <std::size_t N, class Lists, class Fill>
void AppendRuns(TRecStream& s, const std::array<qint32, N>& sizes, int kind, const Lists& lists, Fill fill) {
    for (const auto& [code, list] : lists)
        AppendRun(s, sizes, kind, code, list, fill);
}

// GKZ 5000 and year 2021 give "5000*2021"; ReadGeoModel splits the key at the star, so both sides
// must keep this form.
QString MarktKey(qint32 gkz, int jahr) { return QStringLiteral("%1*%2").arg(gkz).arg(jahr); }

} // namespace

// The blob holds the number of bytes that follow, the first point as two 32-bit numbers, then one
// pair of 16-bit steps per further point. The points (100,200), (108,200), (108,208) give the
// length 16, the start 100, 200 and the steps (8,0) and (0,8), 20 bytes in all. The ring is not
// closed here, because the decoder appends the closing point.
QByteArray PolygonBlob(const TPolyLine& punkte) {
    QByteArray b;
    // An empty line has no steps, not minus one; it becomes a blob of 12 bytes with the start 0,
    // 0.
    const qsizetype steps = punkte.empty() ? 0 : qsizetype(punkte.size()) - 1;
    b.reserve(12 + 4 * steps);
    AppendI32(b, qint32(8 + 4 * steps));
    AppendI32(b, punkte.empty() ? 0 : punkte[0].X);
    AppendI32(b, punkte.empty() ? 0 : punkte[0].Y);
    for (qsizetype i = 1; i <= steps; ++i) {
        // Subtracted in 64 bits, so that two distant 32-bit positions cannot overflow before the
        // range check.
        const qint64 dx = qint64(punkte[std::size_t(i)].X) - punkte[std::size_t(i - 1)].X;
        const qint64 dy = qint64(punkte[std::size_t(i)].Y) - punkte[std::size_t(i - 1)].Y;
        // A step outside 16 bits would wrap, 40000 becoming -25536, and would shift every point
        // after it, as each point builds on the one before.
        if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
            RaiseError(QStringLiteral("Ein Schritt eines Umrisses passt nicht in 16 Bit."));
        AppendI16(b, qint16(dx));
        AppendI16(b, qint16(dy));
    }
    return b;
}

// Writes the area model kind by kind in the layout ReadGeoModel reads back. Kinds and offsets are
// plain numbers here, so a change to a record must be made in GRecSizes, in the record class and
// in this function together. The caller owns the store, which also holds all texts.
std::unique_ptr<TRecStream> BuildGeoStore(const TGeoModel& m) {
    std::unique_ptr<TRecStream> s = NewStore(GRecSizes);
    TPool text(*s);

    TRun run(*s, 1);
    for (const TGeoGebiet& g : m.Gebiete) {
        // The name goes into the pool and the record keeps just its line number. The four clip
        // values are written in one go from the offset of the left edge, in the order left, top,
        // right, bottom.
        run.Add(TRec(GRecSizes[1])
                    .U16(TGebiet::ofCode, g.Code)
                    .U8(TGebiet::ofArt, quint8(g.Art))
                    .I32(TGebiet::ofGKZ, g.GKZ)
                    .I32(TGebiet::ofName, text(g.Name))
                    .I32(TGebiet::ofDtHaushalte, g.DtHaushalte)
                    .I32(TGebiet::ofDtEinw, g.DtEinw)
                    .I32(TGebiet::ofDtEinwAb14, g.DtEinwAb14)
                    .I32(TGebiet::ofEinw, g.Einw)
                    .I32(TGebiet::ofHaushalte, g.Haushalte)
                    .I32(TGebiet::ofLWertEinw, g.LWertEinw)
                    .U8(TGebiet::ofBIKTyp, g.BIKTyp)
                    .I32s(TGebiet::ofClipLeft, Ints(g.GrenzenClip))
                    .I32(TGebiet::ofCenterX, g.GrenzenCenter.X)
                    .I32(TGebiet::ofCenterY, g.GrenzenCenter.Y));
        // Flushed after every area, so each area becomes a run of one record under its own number.
        run.Flush(g.Code);
    }

    // Links under the parent's number, in the model's order within each parent.
    std::map<quint16, std::vector<quint16>> kinder;
    // A parent's links may be scattered through the model, but a run can be extended only while it
    // is the last one written, so they are gathered first. The links 1-5, 2-6, 1-7 become 5, 7
    // under key 1 and 6 under key 2.
    for (const TGeoLink& l : m.Links)
        kinder[l.Parent].push_back(l.Child);
    // The parent is stored in the record as well as in the key, because the reader fetches all
    // links at once and takes both ends from the record.
    AppendRuns(*s, GRecSizes, 2, kinder,
               [](TRec r, quint16 parent, quint16 child) { return r.U16(0, parent).U16(2, child); });
    // The record holds the postcode alone; the area it belongs to is known from the key.
    AppendRuns(*s, GRecSizes, 3, m.GebietPLZ, [](TRec r, auto, qint32 p) { return r.I32(0, p); });
    AppendRuns(*s, GRecSizes, 4, m.PLZOrte, [&](TRec r, auto, const TGeoPLZOrt& o) {
        return r.I32(0, o.PLZ).I32(4, o.GKZ).I32(8, text(o.Name)).U16(12, o.Gebiet).U8(14, o.Zustellung);
    });
    // Outlines vary in length, so each is appended as one blob under its number and not as records
    // of a fixed size.
    for (const TGeoPolygon& p : m.Polygone)
        s->Append(5, p.Code, PolygonBlob(p.Punkte));
    AppendRuns(*s, GRecSizes, 6, m.GebietPolygone, [](TRec r, auto, qint32 p) { return r.I32(0, p); });
    AppendRuns(*s, GRecSizes, 7, m.Enklaven,
               [](TRec r, auto, const TGeoEnklave& e) { return r.I32(0, e.Polygon).I32(4, e.Gebiet); });
    // Points that share a code must end up in one run, so they are grouped first. The map holds
    // pointers into the model, which stays unchanged while the store is built.
    std::map<qint32, std::vector<const TGeoPunkt*>> punkte;
    for (const TGeoPunkt& p : m.Punkte)
        punkte[p.Code].push_back(&p);
    // Fields are packed without padding: the 16-bit TextAtt starts at the odd byte 13 and Art
    // follows at 15.
    AppendRuns(*s, GRecSizes, 8, punkte, [&](TRec r, auto, const TGeoPunkt* p) {
        return r.I32(0, p->Code)
            .I32(4, text(p->Name))
            .I32(8, text(p->NameOrig))
            .U8(12, quint8(p->TextAlign))
            .I16(13, p->TextAtt)
            .U8(15, quint8(p->Art))
            .I32(16, p->Pos.X)
            .I32(20, p->Pos.Y);
    });
    // One entry per code: if two features carry the same code, the later one replaces the earlier.
    // The map also brings them into ascending order.
    std::map<qint32, const TGeoFlaeche*> flaechen;
    for (const TGeoFlaeche& f : m.Flaechen)
        flaechen[f.Code] = &f;
    for (const auto& [code, f] : flaechen) {
        s->Append(9, code,
                  TRec(GRecSizes[9])
                      .I32(0, f->Code)
                      .I32(4, text(f->Name))
                      .U8(8, quint8(f->Art))
                      .I32s(9, Ints(f->Clip))
                      .Bytes());
        // The line lies under the same code as its record, because the reader looks it up by the
        // code found in the record.
        s->Append(10, code, PolygonBlob(f->Linie));
    }
    // An old number may have several successors, which share one run under the old number and keep
    // the model's order.
    std::map<qint32, std::vector<qint32>> nachfolger;
    for (const TGeoNachfolger& n : m.Nachfolger)
        nachfolger[n.Alt].push_back(n.Neu);
    AppendRuns(*s, GRecSizes, 11, nachfolger, [](TRec r, qint32 alt, qint32 neu) { return r.I32(0, alt).I32(4, neu); });
    for (const TGeoMarkt& r : m.Markt) {
        const QString key = MarktKey(r.GKZ, r.Jahr);
        // Each market entry becomes five records under one key, one in each of the kinds 12 to 16.
        // The reader relies on this when it looks up the other four kinds with the key of the
        // first.
        const auto werte = [&](int kind, const auto& values) {
            TRec rec(GRecSizes[std::size_t(kind)]);
            // Value k goes to byte 8k, the mirror of the reading side, so the record size of the
            // kind must cover eight bytes for every value.
            for (std::size_t k = 0; k < values.size(); ++k)
                rec.F64(int(8 * k), values[k]);
            s->Append(kind, key, rec.Bytes());
        };
        werte(12, r.G);
        werte(13, r.K1);
        werte(14, r.K2);
        werte(15, r.K3);
        werte(16, r.K4);
    }
    return s;
}

namespace {

// Builds the tariff record shared by ad tariffs, insert tariffs and group tariffs. The fields
// follow one another without gaps up to byte 104, so widening or inserting one moves all that come
// after it, and the record size with them.
TRec Tarif(const TZtgTarif& t, TPool& text) {
    return TRec(ZRecSizes[11])
        .I32(0, t.Code)
        .U16(4, t.Traeger)
        .I32(6, text(t.Mappe))
        .U16(10, t.NLGruppe)
        .U16(12, t.Mitglied)
        .U8(14, t.MTyp)
        .I32(15, t.GVon)
        .I32(19, t.GBis)
        .U8(23, t.Tage)
        .U8(24, t.Art)
        .U8(25, t.BArt)
        .I32(26, text(t.Platz))
        .U8(30, t.Farbe)
        .U16(31, t.VolMin)
        .U16(33, t.VolMax)
        .U8(35, t.SpMin)
        .U8(36, t.SpMax)
        .U16(37, t.Breite)
        .U16(39, t.HMin)
        .U16(41, t.HMax)
        .U16(43, t.HSchw)
        .F64(45, t.Preis)
        .F64(53, t.Zuschlag)
        .F64(61, t.OPreis)
        .F64(69, t.OZuschlag)
        .U16(77, t.Preisart)
        .U16(79, t.Zuschlagsart)
        .F64(81, t.Aufschlag)
        .F64(89, t.MinAufschlag)
        .U16(97, t.Aufschlagsart)
        .U8(99, t.MVG)
        .I32(100, text(t.Hinweis));
}

// After the 16-bit code come thirteen pool line numbers of four bytes each, from byte 2 to byte
// 53. Blank fields are written as 0 by the pool.
TRec Adresse(int kind, const TZtgAdresse& a, TPool& text, quint16 code) {
    return TRec(ZRecSizes[std::size_t(kind)])
        .U16(0, code)
        .I32(2, text(a.Name))
        .I32(6, text(a.PLZ))
        .I32(10, text(a.Ort))
        .I32(14, text(a.Strasse))
        .I32(18, text(a.PostfachPLZ))
        .I32(22, text(a.Postfach))
        .I32(26, text(a.Telefon))
        .I32(30, text(a.Telefax))
        .I32(34, text(a.Zeile1))
        .I32(38, text(a.Zeile2))
        .I32(42, text(a.Buchung))
        .I32(46, text(a.KontaktTelefon))
        .I32(50, text(a.Kontakt));
}

} // namespace

namespace {

// The newspapers (kind 1), their members (2) and their areas (20).
void AppendZtgTraeger(TRecStream& s, const TZtgModel& z, TPool& text) {
    for (const TZtgTraeger& t : z.Traeger) {
        // Each circulation field from byte 63 to byte 118 takes eight bytes, room for two 32-bit
        // numbers, which is why the offsets advance from 63 to 71, 79 and so on.
        s.Append(1, t.Code,
                 TRec(ZRecSizes[1])
                     .U16(0, t.Code)
                     .U16(2, t.Vermarkter)
                     .U16(4, t.AVermarkter)
                     .U16(6, t.BVermarkter)
                     .U16(8, t.Titel1)
                     .U16(10, t.Titel2)
                     .U16(12, t.Verlag)
                     .U8(14, t.Kombi)
                     .U16(15, t.BeiAdresse)
                     .U8(17, t.Typ)
                     .U8(18, t.ASp)
                     .U8(19, t.TSp)
                     .F64(20, t.ASpBr)
                     .F64(28, t.TSpBr)
                     .F64(36, t.SatzBr)
                     .F64(44, t.SatzHo)
                     .F32(52, t.Faktor)
                     .U16(56, t.PanBr)
                     .U8(58, 0)
                     .I32(59, text(t.Name))
                     .I32s(63, t.BAuflage)
                     .I32s(71, t.BPrint)
                     .I32s(79, t.BDigital)
                     .I32s(87, t.Auflage)
                     .I32s(95, t.EAuflage)
                     .I32s(103, t.EPaper)
                     .I32s(111, t.EEPaper)
                     .U8(119, t.BZwang)
                     .U32(120, t.Laender)
                     .U8(124, t.Tage1)
                     .U8(125, t.Tage2)
                     .U8(126, t.Art)
                     .U8(127, t.AuflArt)
                     .U8(128, t.Buchbar)
                     .U8(129, t.NurOrt)
                     .U32(130, t.Sperre)
                     .U8(134, t.SFSperre)
                     .I32(135, t.ZIS)
                     .U32(139, t.Quellen)
                     .I32(143, t.QuellenJahr)
                     .U16(147, t.Atom)
                     .I32(149, text(t.Hinweis))
                     .I32(153, text(t.Mappe))
                     .I32(157, text(t.Portal))
                     .U8(161, t.NVermarkter)
                     .Bytes());
    }
    for (const TZtgTraeger& t : z.Traeger) {
        // Members and areas use the newspaper's code as key in two different kinds. A newspaper
        // without members or areas gets no run there.
        AppendRun(s, ZRecSizes, 2, t.Code, t.Kinder,
                  [](TRec r, quint16 code, quint16 c) { return r.U16(0, code).U16(2, c); });
        AppendRun(s, ZRecSizes, 20, t.Code, t.Gebiete, [](TRec r, auto, quint16 g) { return r.U16(0, g); });
    }
}

// Circulation by atom (kind 3).
void AppendZtgAuflagen(TRecStream& s, const TZtgModel& z) {
    // The map's key appears only as the key of the run; the record itself starts with the atom.
    AppendRuns(s, ZRecSizes, 3, z.Auflagen, [](TRec r, auto, const TZtgAtomAuflage& a) {
        return r.U16(0, a.Atom).I32(2, a.LWert).I32s(6, a.Auflage).I32s(14, a.EPaper);
    });
}

// Publishers (5), page formats (6), column widths (7), titles (8), addresses (9) and insert addresses (10).
void AppendZtgStamm(TRecStream& s, const TZtgModel& z, TPool& text) {
    for (const auto& [code, name] : z.Verlage)
        s.Append(5, code, TRec(ZRecSizes[5]).U16(0, code).I32(2, text(name)).Bytes());
    for (const TZtgFormat& f : z.Formate)
        s.Append(6, f.Code,
                 TRec(ZRecSizes[6])
                     .U8(0, f.Code)
                     .I32(1, text(f.Name))
                     .U8(5, f.Art)
                     .U8(6, f.ASp)
                     .U8(7, f.TSp)
                     .F32(8, f.Faktor)
                     .U8(12, f.ASpBr)
                     .U8(13, f.TSpBr)
                     .U16(14, f.SatzBr)
                     .U16(16, f.SatzHo)
                     .U16(18, f.PanBr)
                     .Bytes());
    // A code can have several column counts, each with its own widths, so they form one run per
    // code.
    AppendRuns(s, ZRecSizes, 7, z.Spalten, [](TRec r, quint16 code, const TZtgSpalte& sp) {
        return r.U16(0, code).U8(2, sp.Spalten).F64(3, sp.ABreite).F64(11, sp.TBreite);
    });
    for (const auto& [code, name] : z.Titel)
        s.Append(8, code, TRec(ZRecSizes[8]).U16(0, code).I32(2, text(name)).Bytes());
    for (const auto& [code, a] : z.Adressen)
        s.Append(9, code, Adresse(9, a, text, code).Bytes());
    // Insert addresses agree with the layout of Adresse up to the street and again at the
    // telephone in byte 26, but differ from byte 30 on, so they are written out here. Bytes 18 to
    // 25 are not set.
    for (const auto& [code, a] : z.BeiAdressen)
        s.Append(10, code,
                 TRec(ZRecSizes[10])
                     .U16(0, code)
                     .I32(2, text(a.Name))
                     .I32(6, text(a.PLZ))
                     .I32(10, text(a.Ort))
                     .I32(14, text(a.Strasse))
                     .I32(26, text(a.Telefon))
                     .I32(30, text(a.Digital))
                     .I32(34, text(a.Bezeichnung))
                     .I32(38, a.HoeheMin)
                     .I32(42, a.HoeheMax)
                     .I32(46, a.BreiteMin)
                     .I32(50, a.BreiteMax)
                     .Bytes());
}

// Ad and insert tariffs (kinds 11 and 12).
void AppendZtgTarife(TRecStream& s, const TZtgModel& z, TPool& text) {
    // Both lists go through the same code, and the address of the list decides the kind. The
    // record AppendRun offers is ignored, since Tarif makes its own with the size of kind 11;
    // kinds 11 and 12 must therefore have equal record sizes.
    for (const auto* tarife : {&z.AnzeigenTarife, &z.BeilagenTarife})
        AppendRuns(s, ZRecSizes, tarife == &z.AnzeigenTarife ? 11 : 12, *tarife,
                   [&](TRec, auto, const TZtgTarif& t) { return Tarif(t, text); });
}

// Discount groups (13), their editions (14), tariffs (15) and scales (16).
void AppendZtgGruppen(TRecStream& s, const TZtgModel& z, TPool& text) {
    for (const TZtgGruppe& g : z.Gruppen)
        s.Append(13, g.Code,
                 TRec(ZRecSizes[13])
                     .U16(0, g.Code)
                     .U16(2, g.Traeger)
                     .I32(4, text(g.Name))
                     .I32(8, g.GVon)
                     .I32(12, g.GBis)
                     .I32(16, text(g.Mappe))
                     .U8(20, g.Vorrang)
                     .U32(21, g.Sperre)
                     .U16(25, g.KondiTraeger)
                     .I32(27, text(g.Hinweis))
                     .U16(31, g.Vermarkter)
                     .U16(33, g.Notwendig)
                     .Bytes());
    // The record names group and newspaper itself; the key of the map is used just for the run.
    AppendRuns(s, ZRecSizes, 14, z.Mitglieder, [&](TRec r, auto, const TZtgGruppeAusgabe& a) {
        return r.U16(0, a.Gruppe)
            .U16(2, a.Traeger)
            .U8(4, a.Aktiv)
            .U8(5, a.Notwendig)
            .I32(6, a.Sektion)
            .I32(10, text(a.Kurz))
            .I32(14, a.GVon)
            .I32(18, a.GBis);
    });
    // A group tariff: its own three fields, then a whole tariff record at byte 6.
    AppendRuns(s, ZRecSizes, 15, z.GruppenTarife, [&](TRec r, auto, const TZtgGruppeTarif& t) {
        QByteArray bytes = r.U16(0, t.Gruppe).U8(4, t.MinAusgaben).U8(5, t.MaxAusgaben).Bytes();
        // The placeholder bytes are replaced by a tariff record of the same length, so the size of
        // the whole record stays the same. This needs a size for kind 15 of at least 6 plus that
        // of kind 11. Every tariff field moves by 6: the note at byte 100 lies at 106 here.
        bytes.replace(6, ZRecSizes[11], Tarif(t.Tarif, text).Bytes());
        return bytes;
    });
    AppendRuns(s, ZRecSizes, 16, z.GruppenStaffeln, [](TRec r, auto, const TZtgGruppeStaffel& st) {
        return r.U16(0, st.Gruppe).U8(2, st.Von).U8(3, st.Bis).F32(4, st.Rabatt);
    });
}

// Payment terms (17), discount scales (18) and deadline rules (19).
void AppendZtgKonditionen(TRecStream& s, const TZtgModel& z) {
    // Bytes 2 to 5 are not set; the validity dates start at byte 6.
    AppendRuns(s, ZRecSizes, 17, z.Zahlungen, [](TRec r, auto, const TZtgZahlung& p) {
        return r.U16(0, p.Code)
            .I32(6, p.GVon)
            .I32(10, p.GBis)
            .U8(14, p.Bezug)
            .I16(15, p.Tage)
            .F32(17, p.Skonto)
            .U16(21, p.MinBetrag);
    });
    AppendRuns(s, ZRecSizes, 18, z.Kondis, [](TRec r, auto, const TZtgKondi& k) {
        return r.I32(0, k.Code)
            .U16(4, k.Traeger)
            .U8(6, k.Art)
            .U8(7, k.Mass)
            .I32(8, k.GVon)
            .I32(12, k.GBis)
            .I32(16, k.Von)
            .I32(20, k.Bis)
            .F32(24, k.Rabatt)
            .F32(28, k.Bonus)
            .U8(32, k.Inkrement)
            .U16(33, k.Massgeber);
    });
    // The offsets are not continuous: bytes 2 to 5, 18 and 21 are skipped, so a new offset cannot
    // be found by adding up the field widths.
    AppendRuns(s, ZRecSizes, 19, z.Termine, [](TRec r, auto, const TZtgTermin& t) {
        return r.U16(0, t.Code)
            .I32(6, t.GVon)
            .I32(10, t.GBis)
            .U8(14, t.Farben)
            .U8(15, t.Tage)
            .U8(16, t.Art)
            .U8(17, t.OhneWochenende)
            .U8(19, t.AbschlussTage)
            .U8(20, t.AnlieferTage)
            .F64(22, t.Uhrzeit);
    });
}

// Tariff files (22), tariff folders (23) and circulation by quarter with the period list (24).
void AppendZtgDokumente(TRecStream& s, const TZtgModel& z, TPool& text) {
    // The folder number is the key and is not repeated in the record, whose first four bytes are
    // not set.
    for (const auto& [mappe, d] : z.TarifDateien)
        s.Append(22, mappe, TRec(ZRecSizes[22]).I32(4, text(d.Datei)).I32(8, d.Nummer).Bytes());
    AppendRuns(s, ZRecSizes, 23, z.TarifMappen, [&](TRec r, auto, const TZtgTarifMappe& m) {
        return r.I32(2, text(m.Mappe)).I32(6, m.GVon).I32(10, m.GBis).I32(14, text(m.Dokument));
    });
    {
        // Runs under "code*year*quarter", the period list under code 0, ascending.
        std::map<QString, std::vector<const TZtgQAuflage*>, TOrdinalLess> runs;
        // Code 12, year 2022 and quarter 3 give the key "12*2022*3". Entries of the same quarter
        // that differ in day or e-paper share that run and are told apart by bytes 5 and 6.
        for (const TZtgQAuflage& q : z.QAuflagen)
            runs[QStringLiteral("%1*%2*%3").arg(q.Code).arg(q.Jahr).arg(q.Quartal)].push_back(&q);
        AppendRuns(s, ZRecSizes, 24, runs, [](TRec r, auto, const TZtgQAuflage* q) {
            // The setters change r itself, so the result of the chain can be dropped and r filled
            // further in the loop.
            r.U16(0, q->Code).U16(2, q->Jahr).U8(4, q->Quartal).U8(5, q->Tag).U8(6, q->EPaper);
            // The seven values start at bytes 7, 11 and so on up to 31, which makes the record at
            // least 35 bytes long.
            for (int i = 0; i < 7; ++i)
                r.I32(7 + 4 * i, q->Werte[std::size_t(i)]);
            return r;
        });
        // The periods use the same record with just year and quarter filled, at the same offsets
        // as above. Their key "0" cannot meet a circulation key, as those contain stars.
        AppendRun(s, ZRecSizes, 24, qint64(0), z.Perioden,
                  [](TRec r, auto, const auto& p) { return r.U16(2, quint16(p.first)).U8(4, quint8(p.second)); });
    }
}

// Responsible offices (25), ZIS bookings (26), standard-format documents (27) and tariffs (28).
void AppendZtgVertrieb(TRecStream& s, const TZtgModel& z, TPool& text) {
    // The key of the map is not stored in the record; bytes 0, 1 and 4 to 7 are not set.
    AppendRuns(s, ZRecSizes, 25, z.Zustaendigkeiten, [&](TRec r, auto, const TZtgZustaendigkeit& zu) {
        return r.U16(2, zu.Adresse).U8(8, zu.Nielsen).I32(9, text(zu.Name));
    });
    for (const auto& [zis, b] : z.ZISBuchungen)
        s.Append(26, zis, TRec(ZRecSizes[26]).I32(0, zis).U8(4, b.Status).I32(5, text(b.Verlag)).Bytes());
    AppendRuns(s, ZRecSizes, 27, z.SFDokumente, [&](TRec r, auto, const TZtgSFDokument& d) {
        return r.I32(4, d.GVon).I32(8, d.Datum).I32(12, text(d.Dokument));
    });
    // Newspaper, dates and format lie in the record beside the key, and the lengths and the price
    // are 64-bit numbers from byte 24 on.
    AppendRuns(s, ZRecSizes, 28, z.SFTarife, [&](TRec r, auto, const TZtgSFTarif& t) {
        return r.I32(0, t.Traeger)
            .I32(4, text(t.Datei))
            .I32(8, t.GVon)
            .I32(12, t.GBis)
            .I32(16, text(t.Format))
            .U8(20, t.Tage)
            .U8(21, t.Farbe)
            .U8(22, t.Art)
            .U8(23, t.Teil)
            .F64(24, t.Breite)
            .F64(32, t.Hoehe)
            .I32(40, t.Spalten)
            .F64(44, t.Preis)
            .I32(52, text(t.Hinweis));
    });
}

// ZIS values (29) and portals (30).
void AppendZtgZIS(TRecStream& s, const TZtgModel& z, TPool& text) {
    // The ZIS number is both key and first field, so a record can be understood without its key.
    AppendRuns(s, ZRecSizes, 29, z.ZISWerte,
               [](TRec r, qint32 zis, const TZtgZISWert& w) { return r.I32(0, zis).I32(4, w.Jahr).I32(8, w.Wert); });
    // Portals come as a flat list, so they are grouped by ZIS number to give one run each. The
    // pointers refer to the model's list, which must not change until the runs are written.
    std::map<qint32, std::vector<const TZtgPortal*>> portale;
    for (const TZtgPortal& p : z.Portale)
        portale[p.ZIS].push_back(&p);
    AppendRuns(s, ZRecSizes, 30, portale,
               [&](TRec r, auto, const TZtgPortal* p) { return r.I32(0, p->ZIS).I32(4, text(p->Name)); });
}

} // namespace

// Builds the newspaper store. All parts share one pool, so a text used in several kinds, such as a
// folder name, is stored once. The pool ends with this function, but its lines live on in the
// store. The order of the calls decides which line numbers the texts get; the records follow,
// since they take their numbers from the pool.
std::unique_ptr<TRecStream> BuildZtgStore(const TZtgModel& z) {
    std::unique_ptr<TRecStream> s = NewStore(ZRecSizes);
    TPool text(*s);
    AppendZtgTraeger(*s, z, text);
    AppendZtgAuflagen(*s, z);
    AppendZtgStamm(*s, z, text);
    AppendZtgTarife(*s, z, text);
    AppendZtgGruppen(*s, z, text);
    AppendZtgKonditionen(*s, z);
    AppendZtgDokumente(*s, z, text);
    AppendZtgVertrieb(*s, z, text);
    AppendZtgZIS(*s, z, text);
    return s;
}
