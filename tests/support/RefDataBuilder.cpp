/*
 * Builds the two reference data stores, Z and G, in memory from hand-laid records, so that tests
 * need no data files. The adding methods append a record to the run of its kind and code, write
 * the fields at fixed byte offsets and mostly return the record for further fields. Texts go into
 * a pool per store, and records hold only their line numbers. Building writes record sizes, text
 * lines and runs into a stream, and TRefDataScope sets both streams as the current stores for as
 * long as it lives.
 */
#include "RefDataBuilder.h"

#include "files/unBytes.h"
#include "files/unRecSizes.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"

#include <limits>

// ---- builder

TRefDataBuilder::TRefDataBuilder() {
    // Traeger writes this format's code and measures into its own records, so the two have to be
    // changed together.
    FormatTyp(11, QStringLiteral("Rheinisch"), 2, 7, 6).U8(12, 45).U8(13, 53).U16(14, 330).U16(16, 487).U16(18, 690);
}

// Gives the line number of a text, counted from 1, with 0 for no text. Equal texts share a line:
// "Sylt", "Husum", "Sylt" give 1, 2, 1. The comparison is exact, so a text with an extra blank
// gets a line of its own.
qint32 TRefDataBuilder::Text(std::map<QString, qint32>& pool, std::vector<QString>& lines, const QString& s) {
    // The store gives texts of blanks only, or "-", no line.
    if (s.trimmed().isEmpty() || s.trimmed() == u"-")
        return 0;
    const auto it = pool.find(s);
    if (it != pool.end())
        return it->second;
    lines.push_back(s);
    const qint32 i = qint32(lines.size());
    pool.emplace(s, i);
    return i;
}

// Each store numbers its own lines. A record of the Z store must take its texts from here and one
// of the G store from GText, or its number points to a different text.
qint32 TRefDataBuilder::ZText(const QString& s) { return Text(ZPool, ZLines, s); }
qint32 TRefDataBuilder::GText(const QString& s) { return Text(GPool, GLines, s); }

// Growing a deque at its end leaves references to its elements valid, so a returned record can
// still be filled after others have joined the same run. A vector would break this.
TRecBytes& TRefDataBuilder::Add(std::map<TKey, std::deque<TRecBytes>>& runs, int kind, const QString& code, int size) {
    return runs[{kind, code}].emplace_back(size);
}

// A size of 0 or less takes the usual record size of the kind; a kind outside the table throws.
TRecBytes& TRefDataBuilder::AddZ(int kind, const QString& code, int size) {
    return Add(ZRuns, kind, code, size > 0 ? size : ZRecSizes.at(std::size_t(kind)));
}

TRecBytes& TRefDataBuilder::AddG(int kind, const QString& code, int size) {
    return Add(GRuns, kind, code, size > 0 ? size : GRecSizes.at(std::size_t(kind)));
}

// Callers set what differs, such as publisher or circulation, through the returned record. The
// atom is what AtomAuflage counts copies by.
TRecBytes& TRefDataBuilder::Traeger(quint16 code, const QString& name, quint16 atom) {
    return AddZ(1, code)
        .U16(0, code)
        .U8(17, 11)
        .U8(18, 7)
        .U8(19, 6)
        .F64(20, 45)
        .F64(28, 53)
        .F64(36, 330)
        .F64(44, 487)
        .F32(52, 1.0f)
        .U16(56, 690)
        .I32(59, ZText(name))
        .U32(120, 1u << 1)
        .U8(124, 126)
        .U8(126, 1 << 1)
        .U8(127, 1 << 1)
        .U8(128, 1)
        .U16(147, atom);
}

void TRefDataBuilder::ZLink(quint16 parent, quint16 child) { AddZ(2, parent).U16(0, parent).U16(2, child); }

// The run is keyed by the newspaper, not by the tariff's code, so all tariffs of one kind for a
// newspaper lie together: in the sample, 10101 and 10102 share the run of 101.
TRecBytes& TRefDataBuilder::Tarif(int kind, qint32 code, quint16 traeger, quint8 art, double preis, qint32 von,
                                  qint32 bis) {
    return AddZ(kind, traeger)
        .I32(0, code)
        .U16(4, traeger)
        .U8(14, 1)
        .I32(15, von)
        .I32(19, bis)
        .U8(23, 126)
        .U8(24, art)
        .U8(25, 1 << 1)
        .U8(30, 1)
        .U8(35, 1)
        .U8(36, 7)
        .U16(39, 10)
        .U16(41, 487)
        .F64(45, preis);
}

TRecBytes& TRefDataBuilder::SFTarif(quint16 traeger, quint8 art, quint8 farbe, double preis, qint32 von, qint32 bis) {
    return AddZ(28, traeger)
        .I32(0, traeger)
        .I32(8, von)
        .I32(12, bis)
        .U8(20, 126)
        .U8(21, farbe)
        .U8(22, art)
        .F64(44, preis);
}

TRecBytes& TRefDataBuilder::TarifMappe(quint16 traeger, const QString& mappe, qint32 von, qint32 bis) {
    return AddZ(23, traeger).U16(0, traeger).I32(2, ZText(mappe)).I32(6, von).I32(10, bis);
}

// Keyed by the area, with the atom inside the record, so one area can hold figures for several
// atoms.
TRecBytes& TRefDataBuilder::AtomAuflage(qint32 gkz, quint16 atom, qint32 lwert, qint32 mofr, qint32 we) {
    return AddZ(3, gkz).U16(0, atom).I32(2, lwert).I32(6, mofr).I32(10, we);
}

TRecBytes& TRefDataBuilder::FormatTyp(quint8 code, const QString& name, quint8 art, quint8 asp, quint8 tsp) {
    return AddZ(6, code).U8(0, code).I32(1, ZText(name)).U8(5, art).U8(6, asp).U8(7, tsp).F32(8, 1.0f);
}

TRecBytes& TRefDataBuilder::NLGruppe(quint16 code, const QString& name, qint32 von, qint32 bis) {
    return AddZ(13, code).U16(0, code).I32(4, ZText(name)).I32(8, von).I32(12, bis);
}

TRecBytes& TRefDataBuilder::NLAusgabe(quint16 gruppe, quint16 traeger, qint32 sektion, bool notwendig) {
    return AddZ(14, gruppe).U16(0, gruppe).U16(2, traeger).U8(4, 1).U8(5, notwendig ? 1 : 0).I32(6, sektion);
}

// The key joins code, year and quarter, as in "101*2025*2". Day kind and e-paper are not part of
// it, so their variants are further records of the same run.
TRecBytes& TRefDataBuilder::QAuflage(quint16 code, quint16 year, quint8 quarter, quint8 dayKind, bool ePaper,
                                     const std::array<qint32, 7>& figures) {
    TRecBytes& r = AddZ(24, QStringLiteral("%1*%2*%3").arg(code).arg(year).arg(quarter))
                       .U16(0, code)
                       .U16(2, year)
                       .U8(4, quarter)
                       .U8(5, dayKind)
                       .U8(6, ePaper ? 1 : 0);
    // Seven figures of four bytes each follow the header, at offsets 7 to 31.
    for (int i = 0; i < 7; ++i)
        r.I32(7 + 4 * i, figures[std::size_t(i)]);
    return r;
}

// A record under code 0 that names only year and quarter, without a newspaper or figures.
void TRefDataBuilder::Period(quint16 year, quint8 quarter) { AddZ(24, 0).U16(2, year).U8(4, quarter); }

TRecBytes& TRefDataBuilder::Adresse(int kind, quint16 code, const QString& name, const QString& plz, const QString& ort,
                                    const QString& strasse) {
    return AddZ(kind, code)
        .U16(0, code)
        .I32(2, ZText(name))
        .I32(6, ZText(plz))
        .I32(10, ZText(ort))
        .I32(14, ZText(strasse));
}

// Adds the area with everything that hangs on it: its bounds and centre, its outlines and the link
// to its parent. Household and population figures are derived from einw by fixed factors and cut
// to whole numbers: 90000 inhabitants give 45000 households, 40500 of them in DtHaushalte.
TRecBytes& TRefDataBuilder::Gebiet(quint16 code, quint8 art, qint32 gkz, const QString& name, quint16 parent,
                                   qint32 einw, const TPolygons& outlines) {
    const TRect clip = PolysBounds(outlines);
    const TPoint center = RectCenter(clip);
    const qint32 dtEinw = qint32(einw * 0.87);
    TRecBytes& r = AddG(1, code)
                       .U16(TGebiet::ofCode, code)
                       .U8(TGebiet::ofArt, art)
                       .I32(TGebiet::ofGKZ, gkz)
                       .I32(TGebiet::ofName, GText(name))
                       .I32(TGebiet::ofDtHaushalte, qint32(einw / 2 * 0.9))
                       .I32(TGebiet::ofDtEinw, dtEinw)
                       .I32(TGebiet::ofDtEinwAb14, qint32(dtEinw * 0.86))
                       .I32(TGebiet::ofEinw, einw)
                       .I32(TGebiet::ofHaushalte, einw / 2)
                       .I32(TGebiet::ofLWertEinw, qint32(einw * 0.88 * 0.86))
                       .I32(TGebiet::ofClipLeft, clip.Left)
                       .I32(TGebiet::ofClipTop, clip.Top)
                       .I32(TGebiet::ofClipRight, clip.Right)
                       .I32(TGebiet::ofClipBottom, clip.Bottom)
                       .I32(TGebiet::ofCenterX, center.X)
                       .I32(TGebiet::ofCenterY, center.Y);
    // An area may have several outlines. Each gets a fresh polygon number: kind 6 ties the number
    // to the area and kind 5 holds the shape under it.
    for (const TPolyLine& outline : outlines) {
        const qint32 polygon = NextPolygon++;
        AddG(6, code).I32(0, polygon);
        Polygon(5, polygon, outline);
    }
    // Parent 0 means a top area or one outside the hierarchy, such as the postcode areas, and
    // writes no link.
    if (parent != 0)
        GLink(parent, code);
    return r;
}

void TRefDataBuilder::GLink(quint16 parent, quint16 child) { AddG(2, parent).U16(0, parent).U16(2, child); }

// Writes a byte length, the first point and then 16-bit steps from point to point. The last point
// is left out because it must repeat the first: a square of 5 points has 3 steps and the length
// 20, which doesn't count its own 4 bytes. Neighbouring points must lie close enough for a step to
// fit 16 bits. An empty line gives the length 8 and the point 0, 0.
QByteArray TRefDataBuilder::PolygonBlob(const TPolyLine& closed) {
    QByteArray b;
    const qsizetype steps = closed.size() >= 2 ? qsizetype(closed.size()) - 2 : 0;
    AppendI32(b, qint32(8 + 4 * steps));
    AppendI32(b, closed.empty() ? 0 : closed[0].X);
    AppendI32(b, closed.empty() ? 0 : closed[0].Y);
    for (qsizetype i = 1; i <= steps; ++i) {
        AppendI16(b, qint16(closed[std::size_t(i)].X - closed[std::size_t(i - 1)].X));
        AppendI16(b, qint16(closed[std::size_t(i)].Y - closed[std::size_t(i - 1)].Y));
    }
    return b;
}

// The blob is stored as records of one byte, so the run has as many records as the blob has bytes.
// A second call with the same kind and code would append to the first shape, so codes must be
// unique within a kind.
void TRefDataBuilder::Polygon(int kind, qint32 code, const TPolyLine& closed) {
    const QByteArray blob = PolygonBlob(closed);
    std::deque<TRecBytes>& run = GRuns[{kind, QString::number(code)}];
    for (const char c : blob)
        run.emplace_back(1).U8(0, quint8(c));
}

// Area and year form the key, as in "1001000*2025". The values fill the record as doubles from
// offset 0, so their order is the record's layout and differs between kinds.
void TRefDataBuilder::Market(int kind, qint32 gkz, qint32 year, const std::vector<double>& values) {
    TRecBytes& r = AddG(kind, QStringLiteral("%1*%2").arg(gkz).arg(year));
    for (std::size_t i = 0; i < values.size(); ++i)
        r.F64(int(8 * i), values[i]);
}

void TRefDataBuilder::PLZ(quint16 area, qint32 plz) { AddG(3, area).I32(0, plz); }

TRecBytes& TRefDataBuilder::PLZOrt(qint32 plz, qint32 gkz, const QString& name, quint16 area, bool delivered) {
    return AddG(4, plz).I32(0, plz).I32(4, gkz).I32(8, GText(name)).U16(12, area).U8(14, delivered ? 1 : 0);
}

// Stores the outline under a fresh number and returns it, so that the overload below can use the
// same polygon for another pair of areas without storing it twice.
qint32 TRefDataBuilder::Enklave(quint16 area, quint16 enclosed, const TPolyLine& closed) {
    const qint32 polygon = NextPolygon++;
    Polygon(5, polygon, closed);
    Enklave(area, enclosed, polygon);
    return polygon;
}

void TRefDataBuilder::Enklave(quint16 area, quint16 enclosed, qint32 polygon) {
    AddG(7, area).I32(0, polygon).I32(4, enclosed);
}

TRecBytes& TRefDataBuilder::Punkt(qint32 code, quint8 art, const QString& name, TPoint pos, quint8 align, qint16 att) {
    return AddG(8, code)
        .I32(0, code)
        .I32(4, GText(name))
        .U8(12, align)
        .I16(13, att)
        .U8(15, art)
        .I32(16, pos.X)
        .I32(20, pos.Y);
}

// The shape goes under the code itself in kind 10, apart from the numbered polygons of kind 5, so
// it uses up no polygon number. The bounds are taken from the same line.
TRecBytes& TRefDataBuilder::Flaeche(qint32 code, quint8 art, const QString& name, const TPolyLine& line) {
    Polygon(10, code, line);
    const TRect clip = PolyBounds(line);
    return AddG(9, code)
        .I32(0, code)
        .I32(4, GText(name))
        .U8(8, art)
        .I32(9, clip.Left)
        .I32(13, clip.Top)
        .I32(17, clip.Right)
        .I32(21, clip.Bottom);
}

// Walks round the square with n steps a side, each side leaving its end corner to the next, and
// repeats the start at the end: n = 4 gives 17 points. Squares placed side by side have the same
// points on their common edge, such as (31048, 70012) for Flensburg and Husum in the sample.
TPolyLine TRefDataBuilder::GridSquare(qint32 x, qint32 y, int n, qint32 step) {
    TPolyLine p;
    for (int i = 0; i < n; ++i)
        p.push_back({x + i * step, y});
    for (int i = 0; i < n; ++i)
        p.push_back({x + n * step, y + i * step});
    for (int i = n; i > 0; --i)
        p.push_back({x + i * step, y + n * step});
    for (int i = n; i > 0; --i)
        p.push_back({x, y + i * step});
    p.push_back(p.front());
    return p;
}

// Only the outer outlines are returned, and there may be more than one.
TPolygons TRefDataBuilder::Union(const TPolygons& parts) {
    TBorder b;
    for (const TPolyLine& p : parts)
        b.AddPolygon(p);
    return b.GetPolys().Outer;
}

std::unique_ptr<TRecStream> TRefDataBuilder::Build(const std::map<TKey, std::deque<TRecBytes>>& runs,
                                                   const std::vector<QString>& lines, const qint32* sizes,
                                                   int count) const {
    // Lines must be added in pool order, since the records already hold their positions.
    std::unique_ptr<TRecStream> s = TRecStream::Create(std::numeric_limits<qint32>::max());
    for (int kind = 0; kind < count; ++kind)
        s->SetRecSize(kind, sizes[kind]);
    for (const QString& line : lines)
        s->AddStr(line);
    // The map hands out the runs sorted by kind and then by code as text, whatever the order of
    // the calls; records within a run keep the order they were added in.
    for (const auto& [key, recs] : runs) {
        QByteArray bytes;
        for (const TRecBytes& r : recs)
            bytes += r.Bytes();
        s->Append(key.first, key.second, bytes);
    }
    // Going through the bytes gives tests a stream that was read back, not the one just written.
    return TRecStream::FromBytes(s->ToBytes());
}

std::unique_ptr<TRecStream> TRefDataBuilder::BuildZ() const {
    return Build(ZRuns, ZLines, ZRecSizes.data(), int(ZRecSizes.size()));
}

std::unique_ptr<TRecStream> TRefDataBuilder::BuildG() const {
    return Build(GRuns, GLines, GRecSizes.data(), int(GRecSizes.size()));
}

// ---- the standard fixture

TRefDataBuilder TRefDataBuilder::Sample() {
    TRefDataBuilder b;
    constexpr qint32 From = 45658, To = 46022; // 2025

    // Areas: four municipalities in a 2 x 2 block, the higher levels as their unions.
    const auto muni = [](int col, int row) { return GridSquare(31000 + 48 * col, 70000 + 48 * row, 4, 12); };
    // The offset of 48 is 4 steps of 12, so the squares touch without a gap. Flensburg and Husum
    // lie in row 0, Hamburg and Sylt in row 1.
    const TPolyLine flensburg = muni(0, 0), husum = muni(1, 0), sylt = muni(1, 1), hamburg = muni(0, 1);
    b.Gebiet(1, gaNation, 0, QStringLiteral("Deutschland"), 0, 1981000, Union({flensburg, husum, sylt, hamburg}));
    b.Gebiet(2, gaLand, 1000000, QStringLiteral("Schleswig-Holstein"), 1, 131000, Union({flensburg, husum, sylt}));
    b.Gebiet(3, gaLand, 2000000, QStringLiteral("Hamburg"), 1, 1850000, {hamburg});
    b.Gebiet(46, gaKreis, 1001000, QStringLiteral("Flensburg"), 2, 90000, {flensburg});
    b.Gebiet(47, gaKreis, 1054000, QStringLiteral("Nordfriesland"), 2, 41000, Union({husum, sylt}));
    b.Gebiet(48, gaKreis, 2000000, QStringLiteral("Hamburg"), 3, 1850000, {hamburg});
    b.Gebiet(500, gaGem, 1001000, QStringLiteral("Flensburg"), 46, 90000, {flensburg});
    b.Gebiet(501, gaGem, 1054056, QStringLiteral("Husum"), 47, 23000, {husum});
    b.Gebiet(502, gaGem, 1054168, QStringLiteral("Sylt"), 47, 18000, {sylt});
    b.Gebiet(503, gaGem, 2000000, QStringLiteral("Hamburg"), 48, 1850000, {hamburg});
    // The key number is the postcode plus 100000, and the area stands outside the hierarchy. It
    // shares its outline with the municipality.
    b.Gebiet(20001, gaPLZ, 124937, QStringLiteral("24937 Flensburg"), 0, 60000, {flensburg});

    // Postcodes are listed for the district and again for the municipality, as neither takes them
    // from the other.
    for (const auto& [area, plz] : std::vector<std::pair<quint16, qint32>>{{46, 24937},
                                                                           {46, 24939},
                                                                           {500, 24937},
                                                                           {500, 24939},
                                                                           {47, 25813},
                                                                           {47, 25980},
                                                                           {501, 25813},
                                                                           {502, 25980},
                                                                           {48, 20095},
                                                                           {503, 20095}})
        b.PLZ(area, plz);
    b.PLZOrt(20095, 2000000, QStringLiteral("Hamburg"), 503, true);
    b.PLZOrt(24937, 1001000, QStringLiteral("Flensburg"), 500, true);
    b.PLZOrt(24939, 1001000, QStringLiteral("Flensburg"), 500, true);
    b.PLZOrt(25813, 1054056, QStringLiteral("Husum"), 501, true);
    b.PLZOrt(25980, 1054168, QStringLiteral("Sylt"), 502, true);

    // Inhabitants, projection, per mille, households, per mille, purchasing power per mille, in Mio €.
    b.Market(12, 1001000, 2025, {90000, 89000, 1.07, 48000, 1.15, 0.98, 2100});
    b.Market(12, 1054056, 2025, {23000, 22800, 0.27, 11000, 0.26, 0.26, 560});
    b.Market(12, 1054168, 2025, {18000, 17500, 0.21, 9500, 0.23, 0.27, 580});
    b.Market(12, 2000000, 2025, {1850000, 1860000, 22.0, 1000000, 24.0, 26.0, 55000});
    b.Market(13, 2000000, 2024, {755, 1840000, 21.9, 54000, 25.9, 30000, 27.0});

    // Newspapers.
    b.FormatTyp(12, QStringLiteral("Berliner"), 1, 6, 5).U8(12, 45).U8(13, 50).U16(14, 285).U16(16, 430).U16(18, 600);
    b.Adresse(9, 1, QStringLiteral("Nord Medien GmbH"), QStringLiteral("24937"), QStringLiteral("Flensburg"),
              QStringLiteral("Hafenstraße 1"))
        .I32(26, b.ZText(QStringLiteral("0461 1234")))
        .I32(30, b.ZText(QStringLiteral("0461 1235")));
    b.Adresse(9, 2, QStringLiteral("Beilagen Service Nord"), QStringLiteral("20095"), QStringLiteral("Hamburg"),
              QStringLiteral("Speicherweg 7"));
    b.AddZ(5, 1).U16(0, 1).I32(2, b.ZText(QStringLiteral("Verlagshaus Nord")));
    b.AddZ(8, 1).U16(0, 1).I32(2, b.ZText(QStringLiteral("Flensburger Tageblatt")));
    b.AddZ(8, 2).U16(0, 2).I32(2, b.ZText(QStringLiteral("Hamburger Abendblatt")));

    b.Traeger(100, QStringLiteral("Flensburger Tageblatt")).U16(8, 1).U16(12, 1).U16(2, 1).U16(4, 1).U16(6, 2);
    b.Traeger(101, QStringLiteral("Flensburger Tageblatt Flensburg"), 1)
        .U16(8, 1)
        .U16(12, 1)
        .U16(2, 1)
        .I32(87, 20000)
        .I32(91, 21000)
        .I32(95, 20000)
        .I32(99, 21000);
    b.Traeger(102, QStringLiteral("Flensburger Tageblatt Husum"), 2).U16(8, 1).I32(87, 9000).I32(95, 9000);
    b.Traeger(200, QStringLiteral("Hamburger Abendblatt"), 3).U16(8, 2).I32(87, 180000).I32(95, 180000);
    b.Traeger(300, QStringLiteral("Nord-Kombi")).U8(14, 1);
    b.ZLink(100, 101);
    b.ZLink(100, 102);
    // Newspaper 101 is now a part of both 100 and 300, so the links form no plain tree.
    b.ZLink(300, 101);
    b.ZLink(300, 200);

    // Circulation per atom: municipalities, and the districts as their sums.
    b.AtomAuflage(1001000, 1, 40000, 20000, 21000);
    b.AtomAuflage(1054056, 2, 11000, 5000, 5200);
    b.AtomAuflage(1054168, 2, 8000, 4000, 4100);
    // The sum of Husum and Sylt: 11000 + 8000, 5000 + 4000 and 5200 + 4100. Flensburg and Hamburg
    // need no second record, because district and municipality have the same key number there.
    b.AtomAuflage(1054000, 2, 19000, 9000, 9300);
    b.AtomAuflage(2000000, 3, 400000, 180000, 175000);

    b.Tarif(11, 10101, 101, taAN, 2.5, From, To);
    b.Tarif(11, 10102, 101, taTH, 4.0, From, To);
    b.Tarif(12, 10103, 101, taBE, 85.0, From, To).U16(31, 0).U16(33, 200);
    b.Tarif(11, 20001, 200, taAN, 9.0, From, To);

    b.NLGruppe(1, QStringLiteral("Nord-Gruppe"), From, To);
    b.NLAusgabe(1, 101, 1 << 1, true);
    b.NLAusgabe(1, 200, 1 << 1, false);
    // From offset 6 on, the record holds a tariff laid out as Tarif writes it, which is why the
    // offsets read 6 plus the one used there: the price at 45 lands at 51.
    TRecBytes& groupTariff = b.AddZ(15, 1).U16(0, 1).U8(4, 2).U8(5, 2);
    groupTariff.I32(6, 90001).U16(6 + 4, 0).U8(6 + 14, 1).I32(6 + 15, From).I32(6 + 19, To).U8(6 + 24, taAN);
    groupTariff.F64(6 + 45, 10.5);
    b.AddZ(16, 1).U16(0, 1).U8(2, 2).U8(3, 0).F32(4, 10.0f);

    b.QAuflage(101, 2025, 1, 0, false, {20500, 19000, 22000, 17000, 1800, 300, 100});
    b.QAuflage(101, 2025, 2, 0, false, {20300, 18800, 21800, 16900, 1700, 300, 100});
    // Same quarter as the record before but another day kind, so both end up in one run.
    b.QAuflage(101, 2025, 2, 2, false, {20100, 18600, 21400, 16800, 1650, 320, 90});
    b.Period(2025, 1);
    b.Period(2025, 2);

    // Payment: 14 days after receipt of the invoice, 2 % cash discount.
    b.AddZ(17, 101).I32(6, From).I32(10, To).U8(14, 3).I16(15, 14).F32(17, 2.0f).U16(21, 0);
    // Discount scale: 5 % from 1000 mm.
    b.AddZ(18, 101).I32(0, 1).U16(4, 101).U8(6, taAN).U8(7, kmMM).I32(8, From).I32(12, To).I32(16, 1000).F32(24, 5.0f);
    // Deadline: ads in any colour, Monday to Saturday, two working days before, 12:00.
    b.AddZ(19, 101).I32(6, From).I32(10, To).U8(14, 0x1F).U8(15, 126).U8(16, taAN).U8(17, 1).U8(19, 2).U8(20, 2).F64(
        22, 0.5);
    b.AddZ(20, 101).U16(0, 500);
    return b;
}

// ---- scope

TRefDataScope::TRefDataScope(const TRefDataBuilder& b) {
    // Both stores are built from the builder as it stands now; records added to it later don't
    // reach them.
    SetZStore(b.BuildZ(), QStringLiteral("orvz.dat"));
    SetGStore(b.BuildG(), QStringLiteral("orvg.dat"));
}

TRefDataScope::~TRefDataScope() {
    // Frees the stores without bringing back earlier ones, so scopes must not be nested.
    FreeZStore();
    FreeGStore();
}

TRefDataBuilder TRefDataBuilder::SampleWithPostcodeAreas() {
    TRefDataBuilder b = Sample();
    // The square is 24 wide, a quarter of the municipality's area at its corner, and so lies
    // within the outline of postcode area 20001. The Husum one sits in the same corner of its
    // municipality.
    b.Gebiet(20002, gaPLZ, 124939, QStringLiteral("24939 Flensburg"), 0, 30000, {GridSquare(31000, 70000, 2, 12)});
    b.Gebiet(20003, gaPLZ, 125813, QStringLiteral("25813 Husum"), 0, 23000, {GridSquare(31048, 70000, 2, 12)});
    return b;
}
