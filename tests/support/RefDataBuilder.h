// tests/support/RefDataBuilder.h
#pragma once
#include "refdata/unGeometry.h"
#include "files/unRecStream.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <utility>

// Reference data for tests, built in memory: a newspaper store ("orvz.dat") and an area store
// ("orvg.dat") in the layouts and record sizes of the data files. The offsets below are written
// out from the layouts, not taken from the readers, so that a test compares two accounts of each
// layout.
//
//   TRefDataBuilder b = TRefDataBuilder::Sample();     // or an empty one, plus records
//   b.Traeger(900, "Testblatt").U16(147, 7);          // any field at its offset
//   TRefDataScope scope(b);                           // ZStore() and GStore() for the test

// The bytes of one record, set field by field (little-endian); the size is the record kind's.
using TRecBytes = TRecWriter;

class TRefDataBuilder {
public:
    // Empty stores, except for page format 11 ("Rheinisch", 7/6 columns of 45/53 mm, type area
    // 330 x 487, panorama 690), which every newspaper file holds.
    TRefDataBuilder();

    // Texts of the pools; equal texts share one index.
    qint32 ZText(const QString& s);
    qint32 GText(const QString& s);

    // A new record under a key, of the kind's size (or the size given, for other layouts).
    // Records of a key stay in the order added; the reference stays valid until Build.
    TRecBytes& AddZ(int kind, const QString& code, int size = 0);
    TRecBytes& AddG(int kind, const QString& code, int size = 0);
    TRecBytes& AddZ(int kind, qint64 code) { return AddZ(kind, QString::number(code)); }
    TRecBytes& AddG(int kind, qint64 code) { return AddG(kind, QString::number(code)); }

    // ---- newspapers (field offsets of the layouts in the .cpp)
    // Kind 1 with page format 11's data, Monday to Saturday, regional, bookable, in state 1.
    TRecBytes& Traeger(quint16 code, const QString& name, quint16 atom = 0);
    void ZLink(quint16 parent, quint16 child);
    // Kind 11 or 12 of the newspaper: its own format, Monday to Saturday, print, black and white,
    // 1 to 7 columns, 10 to 487 mm high, valid from..to.
    TRecBytes& Tarif(int kind, qint32 code, quint16 traeger, quint8 art, double preis, qint32 von, qint32 bis);
    // Kind 28 of the newspaper: a head record (not a part), Monday to Saturday, valid from..to.
    TRecBytes& SFTarif(quint16 traeger, quint8 art, quint8 farbe, double preis, qint32 von, qint32 bis);
    // Kind 23: a tariff folder of the newspaper, valid from..to.
    TRecBytes& TarifMappe(quint16 traeger, const QString& mappe, qint32 von, qint32 bis);
    TRecBytes& AtomAuflage(qint32 gkz, quint16 atom, qint32 lwert, qint32 mofr, qint32 we);
    TRecBytes& FormatTyp(quint8 code, const QString& name, quint8 art, quint8 asp, quint8 tsp);
    TRecBytes& NLGruppe(quint16 code, const QString& name, qint32 von, qint32 bis);
    TRecBytes& NLAusgabe(quint16 gruppe, quint16 traeger, qint32 sektion, bool notwendig);
    // Kind 24 figures 1-7 under "code*year*quarter".
    TRecBytes& QAuflage(quint16 code, quint16 year, quint8 quarter, quint8 dayKind, bool ePaper,
                        const std::array<qint32, 7>& figures);
    // A period of the list under "24*0"; add them in ascending order.
    void Period(quint16 year, quint8 quarter);
    TRecBytes& Adresse(int kind, quint16 code, const QString& name, const QString& plz, const QString& ort,
                       const QString& strasse);

    // ---- areas
    // Kind 1 with population figures from einw, its outlines as kinds 6 and 5 (polygon codes
    // given out from 1 on), bounds and centre from the outlines; linked under parent unless 0.
    TRecBytes& Gebiet(quint16 code, quint8 art, qint32 gkz, const QString& name, quint16 parent, qint32 einw,
                      const TPolygons& outlines);
    void GLink(quint16 parent, quint16 child);
    // A polygon blob (kind 5 or 10) of a closed polyline, as runs of 1-byte records.
    void Polygon(int kind, qint32 code, const TPolyLine& closed);
    // Values of a market record (kinds 12-16) in their order, under "gkz*year".
    void Market(int kind, qint32 gkz, qint32 year, const std::vector<double>& values);
    void PLZ(quint16 area, qint32 plz);
    TRecBytes& PLZOrt(qint32 plz, qint32 gkz, const QString& name, quint16 area, bool delivered);
    // Map records: an area enclosed by area (kind 7) with the code of the enclosed part's outline
    // (kind 5, made here unless given); a label point (kind 8); a river, lake or road (kind 9)
    // with its line as kind 10 under the same code, bounds from the line.
    qint32 Enklave(quint16 area, quint16 enclosed, const TPolyLine& closed);
    void Enklave(quint16 area, quint16 enclosed, qint32 polygon);
    TRecBytes& Punkt(qint32 code, quint8 art, const QString& name, TPoint pos, quint8 align = 0, qint16 att = 0);
    TRecBytes& Flaeche(qint32 code, quint8 art, const QString& name, const TPolyLine& line);

    // The blob of a closed polyline: int32 length, start point, int16 steps.
    static QByteArray PolygonBlob(const TPolyLine& closed);
    // A square of side n * step with a vertex every step (4n edges), clockwise, closed.
    static TPolyLine GridSquare(qint32 x, qint32 y, int n, qint32 step);
    // The union of outlines, traced as the maps do.
    static TPolygons Union(const TPolygons& parts);

    // The stores, written to the file format and read back as files are.
    std::unique_ptr<TRecStream> BuildZ() const;
    std::unique_ptr<TRecStream> BuildG() const;

    // The standard fixture (dates: 45658 = 1.1.2025, 46022 = 31.12.2025):
    // Areas (map cells; each municipality a square of 48 with a vertex every 12):
    //   1 "Deutschland" (nation, GKZ 0) > 2 "Schleswig-Holstein" (state, 1000000), 3 "Hamburg" (2000000)
    //   2 > 46 "Flensburg" (district, 1001000) > 500 "Flensburg" (municipality, 1001000)
    //   2 > 47 "Nordfriesland" (1054000) > 501 "Husum" (1054056), 502 "Sylt" (1054168)
    //   3 > 48 "Hamburg" (district, 2000000) > 503 "Hamburg" (municipality, 2000000)
    //   20001 "24937 Flensburg" (postcode area, GKZ 124937, no parent)
    //   municipalities at (31000, 70000) + 48 * (column, row): 500 (0,0), 501 (1,0), 502 (1,1), 503 (0,1);
    //   inhabitants 90000, 23000, 18000, 1850000; postcodes 24937, 24939 (500), 25813 (501),
    //   25980 (502), 20095 (503); market values (kind 12) of 2025 for the municipalities, 2024
    //   (kind 13) for Hamburg only.
    // Newspapers (atoms 1-3):
    //   100 "Flensburger Tageblatt" (title) > 101 "... Flensburg" (atom 1), 102 "... Husum" (atom 2)
    //   200 "Hamburger Abendblatt" (atom 3); 300 "Nord-Kombi" (combination) > 101, 200
    //   circulation (kind 3) in every municipality and district; ad tariffs 10101 (taAN 2.5),
    //   10102 (taTH 4.0) and insert tariff 10103 (taBE 85) of 101 and 20001 (taAN 9.0) of 200,
    //   all for 2025; discount group 1 "Nord-Gruppe" of 101 (section 1, necessary) and 200,
    //   with a group tariff and a 10 % step from 2 members; statistics of 101 for 2025 Q1 and Q2,
    //   period list 2025/1, 2025/2; addresses 1 and 2, publisher 1, titles 1 and 2, format 12
    //   "Berliner"; payment terms, a discount scale and a deadline rule of 101.
    static TRefDataBuilder Sample();
    // The sample with two more postcode areas, for locations: 20002 "24939" in Flensburg's corner
    // and 20003 "25813" in Husum (Flensburg delivers 24937 and 24939, Husum 25813).
    static TRefDataBuilder SampleWithPostcodeAreas();

private:
    using TKey = std::pair<int, QString>;
    qint32 Text(std::map<QString, qint32>& pool, std::vector<QString>& lines, const QString& s);
    TRecBytes& Add(std::map<TKey, std::deque<TRecBytes>>& runs, int kind, const QString& code, int size);
    std::unique_ptr<TRecStream> Build(const std::map<TKey, std::deque<TRecBytes>>& runs,
                                      const std::vector<QString>& lines, const qint32* sizes, int count) const;

    std::map<TKey, std::deque<TRecBytes>> ZRuns, GRuns;
    std::map<QString, qint32> ZPool, GPool;
    std::vector<QString> ZLines, GLines;
    qint32 NextPolygon = 1;
};

// Makes the builder's stores the newspaper and area stores of the process for a scope.
class TRefDataScope {
public:
    explicit TRefDataScope(const TRefDataBuilder& b);
    ~TRefDataScope();
    TRefDataScope(const TRefDataScope&) = delete;
    TRefDataScope& operator=(const TRefDataScope&) = delete;
};
