// tools/demo/unDemoWrite.cpp
#include "unDemoWrite.h"

#include "files/unBytes.h"
#include "unDemoZtg.h"
#include "base/unError.h"

#include <limits>
#include <unordered_map>

// Kinds 5 and 10 are runs of 1-byte records holding a polygon blob; kind 20 of the newspaper data
// holds one area number per record. Kinds 0, 4 and 21 of the newspaper data are unused.
const std::array<qint32, 17> DemoGSizes = {0, 60, 4, 4, 15, 1, 4, 8, 24, 25, 1, 8, 56, 56, 56, 144, 160};
const std::array<qint32, 31> DemoZSizes = {0, 162, 4,  22, 0, 6, 20, 19, 6,  54, 54, 104, 104, 35, 22, 110,
                                           8, 23,  35, 30, 2, 0, 12, 18, 35, 13, 9,  16,  56,  12, 8};

namespace {

using TRec = TRecWriter;

// The four corners of a rectangle as the records hold them.
std::array<qint32, 4> Ints(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// The store's pool appends every text again (AddStr); the writer hands out one line per text.
class TPool {
public:
    explicit TPool(TRecStream& s) : S(s) {}
    qint32 operator()(const QString& text) {
        if (text.trimmed().isEmpty())
            return 0;
        const auto it = Lines.find(text);
        if (it != Lines.end())
            return it->second;
        const qint32 i = S.AddStr(text);
        Lines.emplace(text, i);
        return i;
    }

private:
    TRecStream& S;
    std::unordered_map<QString, qint32> Lines;
};

template <std::size_t N> std::unique_ptr<TRecStream> NewStore(const std::array<qint32, N>& sizes) {
    std::unique_ptr<TRecStream> s = TRecStream::Create(std::numeric_limits<qint32>::max());
    for (std::size_t k = 0; k < N; ++k)
        s->SetRecSize(int(k), sizes[k]);
    return s;
}

// Appends the records of one key as one run (the store only extends the run written last).
class TRun {
public:
    TRun(TRecStream& s, int kind) : S(s), Kind(kind) {}
    void Add(const TRec& r) { Bytes += r.Bytes(); }
    void Add(const QByteArray& rec) { Bytes += rec; }
    void Flush(const QString& code) {
        if (!Bytes.isEmpty())
            S.Append(Kind, code, Bytes);
        Bytes.clear();
    }
    void Flush(qint64 code) { Flush(QString::number(code)); }

private:
    TRecStream& S;
    int Kind;
    QByteArray Bytes;
};

QString MarktKey(qint32 gkz, int jahr) { return QStringLiteral("%1*%2").arg(gkz).arg(jahr); }

} // namespace

QByteArray PolygonBlob(const TPolyLine& punkte) {
    QByteArray b;
    const qsizetype steps = punkte.empty() ? 0 : qsizetype(punkte.size()) - 1;
    b.reserve(12 + 4 * steps);
    AppendI32(b, qint32(8 + 4 * steps));
    AppendI32(b, punkte.empty() ? 0 : punkte[0].X);
    AppendI32(b, punkte.empty() ? 0 : punkte[0].Y);
    for (qsizetype i = 1; i <= steps; ++i) {
        const qint64 dx = qint64(punkte[std::size_t(i)].X) - punkte[std::size_t(i - 1)].X;
        const qint64 dy = qint64(punkte[std::size_t(i)].Y) - punkte[std::size_t(i - 1)].Y;
        if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
            RaiseError(QStringLiteral("Ein Schritt eines Umrisses passt nicht in 16 Bit."));
        AppendI16(b, qint16(dx));
        AppendI16(b, qint16(dy));
    }
    return b;
}

std::unique_ptr<TRecStream> BuildGeoStore(const TGeoModel& m) {
    std::unique_ptr<TRecStream> s = NewStore(DemoGSizes);
    TPool text(*s);

    TRun run(*s, 1);
    for (const TGeoGebiet& g : m.Gebiete) {
        run.Add(TRec(DemoGSizes[1])
                    .U16(0, g.Code)
                    .U8(2, quint8(g.Art))
                    .I32(3, g.GKZ)
                    .I32(7, text(g.Name))
                    .I32(11, g.DtHaushalte)
                    .I32(15, g.DtEinw)
                    .I32(19, g.DtEinwAb14)
                    .I32(23, g.Einw)
                    .I32(27, g.Haushalte)
                    .I32(31, g.LWertEinw)
                    .U8(35, g.BIKTyp)
                    .I32s(36, Ints(g.GrenzenClip))
                    .I32(52, g.GrenzenCenter.X)
                    .I32(56, g.GrenzenCenter.Y));
        run.Flush(g.Code);
    }

    // Links under the parent's number, in the model's order within each parent.
    std::map<quint16, std::vector<quint16>> kinder;
    for (const TGeoLink& l : m.Links)
        kinder[l.Parent].push_back(l.Child);
    TRun links(*s, 2);
    for (const auto& [parent, list] : kinder) {
        for (const quint16 child : list)
            links.Add(TRec(DemoGSizes[2]).U16(0, parent).U16(2, child));
        links.Flush(parent);
    }

    TRun plz(*s, 3);
    for (const auto& [code, list] : m.GebietPLZ) {
        for (const qint32 p : list)
            plz.Add(TRec(DemoGSizes[3]).I32(0, p));
        plz.Flush(code);
    }
    TRun orte(*s, 4);
    for (const auto& [p, list] : m.PLZOrte) {
        for (const TGeoPLZOrt& o : list)
            orte.Add(TRec(DemoGSizes[4])
                         .I32(0, o.PLZ)
                         .I32(4, o.GKZ)
                         .I32(8, text(o.Name))
                         .U16(12, o.Gebiet)
                         .U8(14, o.Zustellung));
        orte.Flush(p);
    }
    for (const TGeoPolygon& p : m.Polygone)
        s->Append(5, p.Code, PolygonBlob(p.Punkte));
    TRun grenzen(*s, 6);
    for (const auto& [code, list] : m.GebietPolygone) {
        for (const qint32 p : list)
            grenzen.Add(TRec(DemoGSizes[6]).I32(0, p));
        grenzen.Flush(code);
    }
    TRun enklaven(*s, 7);
    for (const auto& [code, list] : m.Enklaven) {
        for (const TGeoEnklave& e : list)
            enklaven.Add(TRec(DemoGSizes[7]).I32(0, e.Polygon).I32(4, e.Gebiet));
        enklaven.Flush(code);
    }
    std::map<qint32, std::vector<const TGeoPunkt*>> punkte;
    for (const TGeoPunkt& p : m.Punkte)
        punkte[p.Code].push_back(&p);
    TRun prun(*s, 8);
    for (const auto& [code, list] : punkte) {
        for (const TGeoPunkt* p : list)
            prun.Add(TRec(DemoGSizes[8])
                         .I32(0, p->Code)
                         .I32(4, text(p->Name))
                         .I32(8, text(p->NameOrig))
                         .U8(12, quint8(p->TextAlign))
                         .I16(13, p->TextAtt)
                         .U8(15, quint8(p->Art))
                         .I32(16, p->Pos.X)
                         .I32(20, p->Pos.Y));
        prun.Flush(code);
    }
    std::map<qint32, const TGeoFlaeche*> flaechen;
    for (const TGeoFlaeche& f : m.Flaechen)
        flaechen[f.Code] = &f;
    for (const auto& [code, f] : flaechen) {
        s->Append(9, code,
                  TRec(DemoGSizes[9])
                      .I32(0, f->Code)
                      .I32(4, text(f->Name))
                      .U8(8, quint8(f->Art))
                      .I32s(9, Ints(f->Clip))
                      .Bytes());
        s->Append(10, code, PolygonBlob(f->Linie));
    }
    std::map<qint32, std::vector<qint32>> nachfolger;
    for (const TGeoNachfolger& n : m.Nachfolger)
        nachfolger[n.Alt].push_back(n.Neu);
    TRun nrun(*s, 11);
    for (const auto& [alt, list] : nachfolger) {
        for (const qint32 neu : list)
            nrun.Add(TRec(DemoGSizes[11]).I32(0, alt).I32(4, neu));
        nrun.Flush(alt);
    }
    for (const TGeoMarkt& r : m.Markt) {
        const QString key = MarktKey(r.GKZ, r.Jahr);
        const auto werte = [&](int kind, const auto& values) {
            TRec rec(DemoGSizes[std::size_t(kind)]);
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

TRec Tarif(const TZtgTarif& t, TPool& text) {
    return TRec(DemoZSizes[11])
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

TRec Adresse(int kind, const TZtgAdresse& a, TPool& text, quint16 code) {
    return TRec(DemoZSizes[std::size_t(kind)])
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

std::unique_ptr<TRecStream> BuildZtgStore(const TZtgModel& z) {
    std::unique_ptr<TRecStream> s = NewStore(DemoZSizes);
    TPool text(*s);

    for (const TZtgTraeger& t : z.Traeger) {
        s->Append(1, t.Code,
                  TRec(DemoZSizes[1])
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
        TRun links(*s, 2);
        for (const quint16 c : t.Kinder)
            links.Add(TRec(DemoZSizes[2]).U16(0, t.Code).U16(2, c));
        links.Flush(t.Code);
        TRun gebiete(*s, 20);
        for (const quint16 g : t.Gebiete)
            gebiete.Add(TRec(DemoZSizes[20]).U16(0, g));
        gebiete.Flush(t.Code);
    }
    for (const auto& [gkz, list] : z.Auflagen) {
        TRun run(*s, 3);
        for (const TZtgAtomAuflage& a : list)
            run.Add(TRec(DemoZSizes[3]).U16(0, a.Atom).I32(2, a.LWert).I32s(6, a.Auflage).I32s(14, a.EPaper));
        run.Flush(gkz);
    }
    for (const auto& [code, name] : z.Verlage)
        s->Append(5, code, TRec(DemoZSizes[5]).U16(0, code).I32(2, text(name)).Bytes());
    for (const TZtgFormat& f : z.Formate)
        s->Append(6, f.Code,
                  TRec(DemoZSizes[6])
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
    for (const auto& [code, list] : z.Spalten) {
        TRun run(*s, 7);
        for (const TZtgSpalte& sp : list)
            run.Add(TRec(DemoZSizes[7]).U16(0, code).U8(2, sp.Spalten).F64(3, sp.ABreite).F64(11, sp.TBreite));
        run.Flush(code);
    }
    for (const auto& [code, name] : z.Titel)
        s->Append(8, code, TRec(DemoZSizes[8]).U16(0, code).I32(2, text(name)).Bytes());
    for (const auto& [code, a] : z.Adressen)
        s->Append(9, code, Adresse(9, a, text, code).Bytes());
    for (const auto& [code, a] : z.BeiAdressen)
        s->Append(10, code,
                  TRec(DemoZSizes[10])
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
    for (const auto* tarife : {&z.AnzeigenTarife, &z.BeilagenTarife}) {
        const int kind = tarife == &z.AnzeigenTarife ? 11 : 12;
        for (const auto& [code, list] : *tarife) {
            TRun run(*s, kind);
            for (const TZtgTarif& t : list)
                run.Add(Tarif(t, text));
            run.Flush(code);
        }
    }
    for (const TZtgGruppe& g : z.Gruppen)
        s->Append(13, g.Code,
                  TRec(DemoZSizes[13])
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
    for (const auto& [code, list] : z.Mitglieder) {
        TRun run(*s, 14);
        for (const TZtgGruppeAusgabe& a : list)
            run.Add(TRec(DemoZSizes[14])
                        .U16(0, a.Gruppe)
                        .U16(2, a.Traeger)
                        .U8(4, a.Aktiv)
                        .U8(5, a.Notwendig)
                        .I32(6, a.Sektion)
                        .I32(10, text(a.Kurz))
                        .I32(14, a.GVon)
                        .I32(18, a.GBis));
        run.Flush(code);
    }
    for (const auto& [code, list] : z.GruppenTarife) {
        TRun run(*s, 15);
        for (const TZtgGruppeTarif& t : list) {
            TRec r(DemoZSizes[15]);
            r.U16(0, t.Gruppe).U8(4, t.MinAusgaben).U8(5, t.MaxAusgaben);
            QByteArray bytes = r.Bytes();
            bytes.replace(6, DemoZSizes[11], Tarif(t.Tarif, text).Bytes());
            run.Add(bytes);
        }
        run.Flush(code);
    }
    for (const auto& [code, list] : z.GruppenStaffeln) {
        TRun run(*s, 16);
        for (const TZtgGruppeStaffel& st : list)
            run.Add(TRec(DemoZSizes[16]).U16(0, st.Gruppe).U8(2, st.Von).U8(3, st.Bis).F32(4, st.Rabatt));
        run.Flush(code);
    }
    for (const auto& [code, list] : z.Zahlungen) {
        TRun run(*s, 17);
        for (const TZtgZahlung& p : list)
            run.Add(TRec(DemoZSizes[17])
                        .U16(0, p.Code)
                        .I32(6, p.GVon)
                        .I32(10, p.GBis)
                        .U8(14, p.Bezug)
                        .I16(15, p.Tage)
                        .F32(17, p.Skonto)
                        .U16(21, p.MinBetrag));
        run.Flush(code);
    }
    for (const auto& [code, list] : z.Kondis) {
        TRun run(*s, 18);
        for (const TZtgKondi& k : list)
            run.Add(TRec(DemoZSizes[18])
                        .I32(0, k.Code)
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
                        .U16(33, k.Massgeber));
        run.Flush(code);
    }
    for (const auto& [code, list] : z.Termine) {
        TRun run(*s, 19);
        for (const TZtgTermin& t : list)
            run.Add(TRec(DemoZSizes[19])
                        .U16(0, t.Code)
                        .I32(6, t.GVon)
                        .I32(10, t.GBis)
                        .U8(14, t.Farben)
                        .U8(15, t.Tage)
                        .U8(16, t.Art)
                        .U8(17, t.OhneWochenende)
                        .U8(19, t.AbschlussTage)
                        .U8(20, t.AnlieferTage)
                        .F64(22, t.Uhrzeit));
        run.Flush(code);
    }
    for (const auto& [mappe, d] : z.TarifDateien)
        s->Append(22, mappe, TRec(DemoZSizes[22]).I32(4, text(d.Datei)).I32(8, d.Nummer).Bytes());
    for (const auto& [code, list] : z.TarifMappen) {
        TRun run(*s, 23);
        for (const TZtgTarifMappe& m : list)
            run.Add(
                TRec(DemoZSizes[23]).I32(2, text(m.Mappe)).I32(6, m.GVon).I32(10, m.GBis).I32(14, text(m.Dokument)));
        run.Flush(code);
    }
    {
        // Runs under "code*year*quarter", the period list under code 0, ascending.
        std::map<QString, std::vector<const TZtgQAuflage*>, TOrdinalLess> runs;
        for (const TZtgQAuflage& q : z.QAuflagen)
            runs[QStringLiteral("%1*%2*%3").arg(q.Code).arg(q.Jahr).arg(q.Quartal)].push_back(&q);
        for (const auto& [key, list] : runs) {
            TRun run(*s, 24);
            for (const TZtgQAuflage* q : list) {
                TRec r(DemoZSizes[24]);
                r.U16(0, q->Code).U16(2, q->Jahr).U8(4, q->Quartal).U8(5, q->Tag).U8(6, q->EPaper);
                for (int i = 0; i < 7; ++i)
                    r.I32(7 + 4 * i, q->Werte[std::size_t(i)]);
                run.Add(r);
            }
            run.Flush(key);
        }
        TRun perioden(*s, 24);
        for (const auto& [jahr, quartal] : z.Perioden)
            perioden.Add(TRec(DemoZSizes[24]).U16(2, quint16(jahr)).U8(4, quint8(quartal)));
        perioden.Flush(0);
    }
    for (const auto& [mappe, list] : z.Zustaendigkeiten) {
        TRun run(*s, 25);
        for (const TZtgZustaendigkeit& r : list)
            run.Add(TRec(DemoZSizes[25]).U16(2, r.Adresse).U8(8, r.Nielsen).I32(9, text(r.Name)));
        run.Flush(mappe);
    }
    for (const auto& [zis, b] : z.ZISBuchungen)
        s->Append(26, zis, TRec(DemoZSizes[26]).I32(0, zis).U8(4, b.Status).I32(5, text(b.Verlag)).Bytes());
    for (const auto& [code, list] : z.SFDokumente) {
        TRun run(*s, 27);
        for (const TZtgSFDokument& d : list)
            run.Add(TRec(DemoZSizes[27]).I32(4, d.GVon).I32(8, d.Datum).I32(12, text(d.Dokument)));
        run.Flush(code);
    }
    for (const auto& [code, list] : z.SFTarife) {
        TRun run(*s, 28);
        for (const TZtgSFTarif& t : list)
            run.Add(TRec(DemoZSizes[28])
                        .I32(0, t.Traeger)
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
                        .I32(52, text(t.Hinweis)));
        run.Flush(code);
    }
    for (const auto& [zis, list] : z.ZISWerte) {
        TRun run(*s, 29);
        for (const TZtgZISWert& w : list)
            run.Add(TRec(DemoZSizes[29]).I32(0, zis).I32(4, w.Jahr).I32(8, w.Wert));
        run.Flush(zis);
    }
    std::map<qint32, std::vector<const TZtgPortal*>> portale;
    for (const TZtgPortal& p : z.Portale)
        portale[p.ZIS].push_back(&p);
    for (const auto& [zis, list] : portale) {
        TRun run(*s, 30);
        for (const TZtgPortal* p : list)
            run.Add(TRec(DemoZSizes[30]).I32(0, p->ZIS).I32(4, text(p->Name)));
        run.Flush(zis);
    }
    return s;
}
