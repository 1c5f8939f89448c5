// tests/core/GDataTest.cpp
#include "RefDataBuilder.h"
#include "TestSupport.h"
#include "refdata/unGData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The polygons of an area, decoded from its outline records.
TPolygons Outlines(quint16 area) {
    // An area may have several outline records. Each names a polygon by number, which GetPolygon
    // turns into the bytes that DecodePolygon reads.
    TPolygons polys;
    for (const TGrenze g : TRecs<TGrenze>(GStore().Get(gkGrenzen, area)))
        polys.push_back(DecodePolygon(GetPolygon(gkGrenze, g.Polygon())));
    return polys;
}

// Shoelace formula: half the absolute sum of the cross products of neighbouring points. The ring
// must be closed, as decoded outlines are, or its last edge is missed. The products are taken in
// double because 31000 x 70000 = 2170000000 doesn't fit in 32 signed bits.
double Area(const TPolyLine& p) {
    double a = 0;
    for (std::size_t i = 1; i < p.size(); ++i)
        a += double(p[i - 1].X) * p[i].Y - double(p[i].X) * p[i - 1].Y;
    return std::abs(a) / 2;
}

// Builds an outline as stored: a length, the start point with 32 bits per coordinate, then 16-bit
// steps from point to point. The length counts the 8 bytes of the start point and 4 per step but
// not itself, so three steps need 20. It is a parameter of its own so that tests can pass one that
// doesn't match the bytes.
QByteArray Blob(qint32 len, qint32 x, qint32 y, std::initializer_list<std::pair<qint16, qint16>> steps) {
    QByteArray b;
    AppendI32(b, len);
    AppendI32(b, x);
    AppendI32(b, y);
    for (const auto& [dx, dy] : steps) {
        AppendI16(b, dx);
        AppendI16(b, dy);
    }
    return b;
}

} // namespace

TEST(GData, AreaRecordsReadBackFieldByField) {
    TRefDataBuilder b;
    // The first number of a field call is the byte offset in the record. Fields are packed without
    // padding, so 32-bit values start at odd offsets such as 3 and 7. Names are stored as the
    // number that GText returns, and GStr turns it back into the text.
    b.AddG(1, 4711)
        .U16(0, 4711)
        .U8(2, gaKreis)
        .I32(3, 1054000)
        .I32(7, b.GText("Nordfriesland"))
        .I32(11, 1)
        .I32(15, 2)
        .I32(19, 3)
        .I32(23, 4)
        .I32(27, 5)
        .I32(31, 6)
        .U8(35, 7)
        .I32(36, 31000)
        .I32(40, 70000)
        .I32(44, 31096)
        .I32(48, 70096)
        .I32(52, 31048)
        .I32(56, 70050);
    b.AddG(8, 1)
        .I32(0, 17)
        .I32(4, b.GText("Husum"))
        .I32(8, b.GText("Hus"))
        .U8(12, pnR)
        .I16(13, -45)
        .U8(15, pa20)
        .I32(16, 31060)
        .I32(20, 70010);
    b.AddG(9, 1).I32(0, 33).I32(4, b.GText("Treene")).U8(8, faFlussK).I32(9, 1).I32(13, 2).I32(17, 3).I32(21, 4);
    b.PLZOrt(25813, 1054056, "Husum", 501, true);
    b.AddG(7, 4711).I32(0, 12).I32(4, 502);
    b.AddG(11, 777).I32(0, 777).I32(4, 4711);
    // GStore() reads the builder's records while this scope lives, so it has to stand before the
    // first lookup.
    TRefDataScope scope(b);

    const TGebiet g(GStore().GetSingle(gkGebiet, 4711));
    EXPECT_EQ(g.Code(), 4711);
    EXPECT_EQ(g.Art(), gaKreis);
    EXPECT_EQ(g.GKZ(), 1054000);
    EXPECT_EQ(GStr(g.Name()), "Nordfriesland");
    EXPECT_EQ(g.DtHaushalte(), 1);
    EXPECT_EQ(g.DtEinw(), 2);
    EXPECT_EQ(g.DtEinwAb14(), 3);
    EXPECT_EQ(g.Einw(), 4);
    EXPECT_EQ(g.Haushalte(), 5);
    EXPECT_EQ(g.LWertEinw(), 6);
    EXPECT_EQ(g.BIKTyp(), 7);
    EXPECT_EQ(g.GrenzenClip(), (TRect{31000, 70000, 31096, 70096}));
    EXPECT_EQ(g.GrenzenCenter(), (TPoint{31048, 70050}));
    // A record of bytes of its own (as a location's) reads alike, also in a copy that outlives it.
    TGebiet copy;
    {
        const TGebiet own(g.Bytes().ToByteArray());
        copy = own;
    }
    // Different addresses show that the values below come from the copied bytes and not from the
    // store's record.
    EXPECT_NE(copy.Bytes().Data(), g.Bytes().Data());
    EXPECT_EQ(copy.GKZ(), 1054000);
    EXPECT_EQ(copy.GrenzenCenter(), g.GrenzenCenter());

    const TPunkt p(GStore().GetAll(gkPunkt).GetRec(0));
    EXPECT_EQ(p.Code(), 17);
    EXPECT_EQ(GStr(p.Name()), "Husum");
    EXPECT_EQ(GStr(p.NameOrig()), "Hus");
    EXPECT_EQ(p.TextAlign(), pnR);
    EXPECT_EQ(p.TextAtt(), -45);
    EXPECT_EQ(p.Art(), pa20);
    EXPECT_EQ(p.Pos(), (TPoint{31060, 70010}));

    const TFlaeche f(GStore().GetAll(gkFlaeche).GetRec(0));
    EXPECT_EQ(f.Code(), 33);
    EXPECT_EQ(GStr(f.Name()), "Treene");
    EXPECT_EQ(f.Art(), faFlussK);
    EXPECT_EQ(f.Clip(), (TRect{1, 2, 3, 4}));

    const TPLZOrt o(GStore().GetSingle(gkPLZOrt, 25813));
    EXPECT_EQ(o.PLZ(), 25813);
    EXPECT_EQ(o.GKZ(), 1054056);
    EXPECT_EQ(GStr(o.Name()), "Husum");
    EXPECT_EQ(o.Gebiet(), 501);
    EXPECT_TRUE(o.Zustellung());

    EXPECT_EQ(TEnklave(GStore().GetSingle(gkEnklave, 4711)).Polygon(), 12);
    EXPECT_EQ(TEnklave(GStore().GetSingle(gkEnklave, 4711)).Gebiet(), 502);
    EXPECT_EQ(TNachfolger(GStore().GetSingle(gkNachfolger, 777)).Gebiet(), 4711);
}

TEST(GData, DamagedAreaRecordsReadAsNone) {
    TRefDataBuilder b;
    // 13 is no known area kind, and 1000 is a name position with no text behind it. They must read
    // as gaUndef and an empty name.
    b.AddG(1, 5).U16(0, 5).U8(2, 13).I32(7, 1000);
    b.AddG(8, 1).U8(12, 5).U8(15, 12);
    b.AddG(9, 1).U8(8, 6);
    TRefDataScope scope(b);

    const TGebiet g(GStore().GetSingle(gkGebiet, 5));
    EXPECT_EQ(g.Art(), gaUndef);
    EXPECT_EQ(GStr(g.Name()), "");
    EXPECT_EQ(GStr(-1), "");
    EXPECT_EQ(TPunkt(GStore().GetAll(gkPunkt).GetRec(0)).TextAlign(), pnO);
    EXPECT_EQ(TPunkt(GStore().GetAll(gkPunkt).GetRec(0)).Art(), paNull);
    EXPECT_EQ(TFlaeche(GStore().GetAll(gkFlaeche).GetRec(0)).Art(), faNull);

    EXPECT_EQ(GebietsArtNamen(gaLand), "Bundesländer");
    EXPECT_EQ(GebietsArtNamen(gaPLZ), "PLZ-Gebiete");
    // For an unknown kind this function gives a dash but GebietsArtName an empty text, as it also
    // does for gaNation.
    EXPECT_EQ(GebietsArtNamen(TGebietsArt(13)), "-");
    EXPECT_EQ(GebietsArtName(gaGem), "Gemeinde");
    EXPECT_EQ(GebietsArtName(gaNation), "");
    EXPECT_EQ(GebietsArtName(TGebietsArt(200)), "");
    EXPECT_TRUE(HiddenGebietsArten.Contains(gaBIK));
    EXPECT_FALSE(HiddenGebietsArten.Contains(gaGem));
}

TEST(GData, TheSampleHoldsAHierarchyWithOutlines) {
    TRefDataScope scope(TRefDataBuilder::Sample());

    std::vector<std::pair<int, int>> links;
    for (const TLink l : TRecs<TLink>(GStore().GetAll(gkLink)))
        links.emplace_back(l.Parent(), l.Child());
    // Read whole in key order ("2*1" < "2*2" < "2*3" < "2*46" ...).
    EXPECT_EQ(links, (std::vector<std::pair<int, int>>{
                         {1, 2}, {1, 3}, {2, 46}, {2, 47}, {3, 48}, {46, 500}, {47, 501}, {47, 502}, {48, 503}}));

    // Every area's bounds are those of its outlines; a higher level is the union of the lower
    // ones, vertex for vertex.
    for (quint16 area : {1, 2, 3, 46, 47, 48, 500, 501, 502, 503, 20001}) {
        SCOPED_TRACE(area);
        const TPolygons outlines = Outlines(area);
        // ASSERT and not EXPECT, since the lines below index the first outline.
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_GT(outlines[0].size(), 10u);
        EXPECT_EQ(TGebiet(GStore().GetSingle(gkGebiet, area)).GrenzenClip(), PolysBounds(outlines));
    }
    // By the links above, 500, 501 and 502 are the areas below 46 and 47, which are the children
    // of 2. Their union must therefore be one outer ring with the size of area 2.
    TBorder sh;
    for (quint16 m : {500, 501, 502})
        sh.AddPolygon(Outlines(m)[0]);
    const TBorderPolys u = sh.GetPolys();
    ASSERT_EQ(u.Outer.size(), 1u);
    // Exact comparison works because the coordinates are whole numbers and their products stay far
    // below 2^53.
    EXPECT_EQ(Area(u.Outer[0]), Area(Outlines(2)[0]));
    EXPECT_EQ(Area(Outlines(1)[0]), 96.0 * 96.0);

    std::vector<qint32> plz;
    for (const TGPLZ p : TRecs<TGPLZ>(GStore().Get(gkPLZ, 500)))
        plz.push_back(p.PLZ());
    EXPECT_EQ(plz, (std::vector<qint32>{24937, 24939}));
    EXPECT_EQ(TPLZOrt(GStore().GetSingle(gkPLZOrt, 20095)).Gebiet(), 503);
    EXPECT_EQ(TGebiet(GStore().GetSingle(gkGebiet, 20001)).GKZ(), 124937);
}

TEST(GData, PolygonDecoding) {
    // A known outline: a 10 x 20 rectangle from (100, 200), three steps.
    EXPECT_EQ(DecodePolygon(TByteView(Blob(20, 100, 200, {{10, 0}, {0, 20}, {-10, 0}}))),
              (TPolyLine{{100, 200}, {110, 200}, {110, 220}, {100, 220}, {100, 200}}));
    // L = 8: the start point twice.
    EXPECT_EQ(DecodePolygon(TByteView(Blob(8, -5, 7, {}))), (TPolyLine{{-5, 7}, {-5, 7}}));

    // A length that the bytes do not hold, a negative one, one below 8, points leaving the plane.
    for (const QByteArray& bad : {Blob(24, 100, 200, {{10, 0}, {0, 20}, {-10, 0}}), Blob(-4, 0, 0, {}),
                                  Blob(4, 0, 0, {}), Blob(12, 2147483600, 0, {{100, 0}}), QByteArray("\x08\0", 2)}) {
        // The length 24 announces one step more than is there, and 4 is too short for a start
        // point. 2147483600 + 100 goes beyond the largest 32-bit value, 2147483647, and the last
        // case is cut off within the length field. Both decoders must return an empty result for
        // these.
        SCOPED_TRACE(bad.toHex().toStdString());
        EXPECT_TRUE(DecodePolygon(TByteView(bad)).empty());
        EXPECT_TRUE(DecodePolygonScaled(TByteView(bad), {0, 0}, 1).empty());
    }
    EXPECT_TRUE(DecodePolygon(TByteView()).empty());

    // From the store: the run of 1-byte records holds the blob; a run longer than the blob is fine.
    TRefDataBuilder b;
    b.Polygon(5, 1, {{0, 0}, {120, 0}, {120, 120}, {0, 0}});
    // Each byte becomes a record of its own. The blob takes 4 + 12 = 16 bytes, and the three zeros
    // after it must not be read as part of a step.
    for (const char c : Blob(12, 5, 5, {{1, 1}}) + QByteArray(3, '\0'))
        b.AddG(10, 2).U8(0, quint8(c));
    TRefDataScope scope(b);
    // 4 bytes of length, then 8 for the start point and 4 for each of two steps. The closing point
    // isn't stored.
    EXPECT_EQ(GetPolygon(gkGrenze, 1).Size(), 4 + 16);
    EXPECT_EQ(DecodePolygon(GetPolygon(gkGrenze, 1)), (TPolyLine{{0, 0}, {120, 0}, {120, 120}, {0, 0}}));
    EXPECT_EQ(DecodePolygon(GetPolygon(gkFlaechenPolygon, 2)), (TPolyLine{{5, 5}, {6, 6}, {5, 5}}));
    EXPECT_TRUE(GetPolygon(gkGrenze, 3).IsNull());
}

TEST(GData, PolygonsDecodeIntoOneBuffer) {
    // A map decodes every outline into the same buffer: each decoding replaces what it held, and a
    // damaged blob leaves it empty.
    TPolyLine pts{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
    // The buffer starts with more points than the new outline has, so leftovers would show.
    EXPECT_TRUE(DecodePolygon(TByteView(Blob(12, 100, 200, {{10, 0}})), pts));
    EXPECT_EQ(pts, (TPolyLine{{100, 200}, {110, 200}, {100, 200}}));
    EXPECT_FALSE(DecodePolygon(TByteView(Blob(24, 100, 200, {{10, 0}})), pts));
    EXPECT_TRUE(pts.empty());
    EXPECT_TRUE(DecodePolygonScaled(TByteView(Blob(12, 100, 200, {{10, 0}})), {0, 0}, 0.5, pts));
    EXPECT_EQ(pts, (TPolyLine{{50, 100}, {55, 100}, {50, 100}}));
    EXPECT_FALSE(DecodePolygonScaled(TByteView(Blob(12, 2147483600, 0, {{100, 0}})), {0, 0}, 1, pts));
    EXPECT_TRUE(pts.empty());
}

TEST(GData, ScaledPolygonsDropRepeatedPoints) {
    const QByteArray blob = Blob(24, 1000, 1000, {{10, 0}, {30, 0}, {0, 100}, {-40, 0}});
    // Moved by (-1000, -1000), then a hundredth: (0,0) (0.1,0) (0.4,0) (0.4,1) (0,1).
    EXPECT_EQ(DecodePolygonScaled(TByteView(blob), {-1000, -1000}, 0.01), (TPolyLine{{0, 0}, {0, 1}, {0, 0}}));
    EXPECT_EQ(DecodePolygonScaled(TByteView(blob), {0, 0}, 0.5),
              (TPolyLine{{500, 500}, {505, 500}, {520, 500}, {520, 550}, {500, 550}, {500, 500}}));
    // Halves go to the even neighbour: 1001 x 0.5 = 500.5 -> 500, 1003 x 0.5 = 501.5 -> 502.
    EXPECT_EQ(DecodePolygonScaled(TByteView(Blob(12, 1001, 1003, {{0, 0}})), {0, 0}, 0.5),
              (TPolyLine{{500, 502}, {500, 502}}));
}

TEST(GData, CellToGeoAndGeoText) {
    // x 34000: 34000 / 46720 - 0.54569 = 0.1820497 rad = 10.43068 degrees; y 74000: the inverse
    // Mercator of 2.64257 - 74000 / 46720 gives 51.73480 degrees.
    EXPECT_EQ(CellToGeo({34000, 74000}), (TPoint{1043068, 5173480}));
    // CellToGeo counts in hundred-thousandths of a degree. Minutes are cut, not rounded: 0.43068 x
    // 60 = 25.84 gives 25.
    EXPECT_EQ(GeoText({34000, 74000}), "10° 25' O : 51° 44' N");
    EXPECT_EQ(CellToGeo({0, 200000}), (TPoint{-3126573, -6800672}));
    EXPECT_EQ(GeoText({0, 200000}), "31° 15' W : 68° 00' S");
    // Longitude 0 lies between the cells 25494 and 25495.
    EXPECT_EQ(CellToGeo({25494, 74000}).X, -78);
    EXPECT_EQ(CellToGeo({25495, 74000}).X, 45);
    // At -0.00078 degrees both degrees and minutes print as 0, so the W has to come from the sign
    // of the value itself.
    EXPECT_TRUE(GeoText({25494, 74000}).startsWith("00° 00' W"));
    EXPECT_TRUE(GeoText({25495, 74000}).startsWith("00° 00' O"));
    // A damaged position far outside the map still gives a position.
    const qint32 lowest = std::numeric_limits<qint32>::min();
    // The longitude stops at the lowest 32-bit value, while the latitude nears the pole and rounds
    // to 90 degrees.
    EXPECT_EQ(CellToGeo({lowest, lowest}), (TPoint{lowest, 9000000}));
    // The lowest value has no positive counterpart in 32 bits, so its size needs a wider type:
    // 21474.83648 degrees gives 21474° 50'.
    EXPECT_EQ(GeoText({lowest, lowest}), "21474° 50' W : 90° 00' N");
}

TEST(GData, PostcodeTexts) {
    struct Case {
        qint32 lo, hi;
        const char* pattern;
    };
    // Both ends are padded to five digits, their common leading digits stay and dots fill the
    // rest. 1000 and 9999 share just the padding zero. A pattern can cover more than the range:
    // "2493." also matches 24930.
    for (const Case& c : {Case{12000, 12999, "12..."}, Case{50000, 50999, "50..."}, Case{1067, 1067, "01067"},
                          Case{1000, 9999, "0...."}, Case{24937, 24939, "2493."}, Case{10000, 99999, "....."}}) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(PLZPattern({c.lo, c.hi}), QString::fromLatin1(c.pattern));
    }
    EXPECT_EQ(PLZRangeText({1067, 1099}), "01067..01099");
}

TEST(GData, MarketValuesAndDerivedKinds) {
    TRefDataBuilder b = TRefDataBuilder::Sample();
    b.Market(13, 2000000, 2025, {755, 1840000, 21.9, 54000, 25.9, 30000, 27.0}); // 2025 marked twice
    b.Market(12, 9999, 2025, {0, 0, 0, 0, 0, 0, 500});                           // no inhabitants
    TRefDataScope scope(b);

    EXPECT_EQ(GfKValue(1001000, 2025, gfkGEinw), 90000);
    EXPECT_EQ(GfKValue(1001000, 2025, gfkGKK), 2100);
    EXPECT_EQ(GfKValue(2000000, 2024, gfkK1Flaeche), 755);
    EXPECT_EQ(GfKValue(2000000, 2024, gfkK1EHUPM), 27.0);
    EXPECT_EQ(GfKValue(1001000, 2024, gfkGEinw), 0); // no record of that year
    EXPECT_EQ(GfKValue(1001000, 2025, gfkK3W), 0);   // no record of that group

    // Derived kinds of the area itself, and with a callback that sums over the children, as the
    // area view does for a district without records of its own.
    EXPECT_DOUBLE_EQ(GfKValue(1001000, 2025, gfkGKKEinw), 2100.0 / 90000 * 1000000);
    EXPECT_DOUBLE_EQ(GfKValue(1001000, 2025, gfkGKKHHInd), 0.98 / 1.15 * 100);
    EXPECT_DOUBLE_EQ(GfKValue(2000000, 2024, gfkK1BDichte), 1840000.0 / 755);
    const TGfKCallback children = [](qint32 year, int kind) {
        return GfKValue(1054056, year, kind) + GfKValue(1054168, year, kind);
    };
    EXPECT_EQ(GfKValue(1054000, 2025, gfkGKK), 0);
    // The callback supplies the sums for both parts, and the division comes last: 1140 / 41000 x
    // 1000000 is about 27804.9. Adding up the children's own ratios would give a wrong value.
    EXPECT_DOUBLE_EQ(GfKValue(1054000, 2025, gfkGKKEinw, children), (560.0 + 580.0) / (23000 + 18000) * 1000000);

    // A zero divisor, placeholders and kinds that do not exist give 0.
    EXPECT_EQ(GfKValue(9999, 2025, gfkGKKEinw), 0);
    // Even with a callback at hand these kinds must give 0. The streamed number names the kind
    // that fails.
    for (int kind : {0, 8, 30, 79, 118, 127, 200, -1})
        EXPECT_EQ(GfKValue(1001000, 2025, kind, children), 0) << kind;
    EXPECT_TRUE(IsStoredGfK(gfkK4WG3));
    EXPECT_FALSE(IsStoredGfK(gfkK4W1RP));
    EXPECT_TRUE(IsDerivedGfK(gfkK4W1RP));

    struct Format {
        int kind;
        const char* format;
    };
    // The kind decides the number of decimals: three for 3 and 47, two for 22, one for 7, 41, 119
    // and 126, none for 1 and 18. 127 has no value but still gets the plain format.
    for (const Format& f :
         {Format{3, "#,##0.000;;-"}, Format{47, "#,##0.000;;-"}, Format{7, "#,##0.0;;-"}, Format{41, "#,##0.0;;-"},
          Format{119, "#,##0.0;;-"}, Format{126, "#,##0.0;;-"}, Format{22, "#,##0.00;;-"}, Format{1, "#,##0;;-"},
          Format{18, "#,##0;;-"}, Format{127, "#,##0;;-"}}) {
        SCOPED_TRACE(f.kind);
        EXPECT_EQ(GfKFormat(f.kind), QString::fromLatin1(f.format));
    }

    EXPECT_EQ(MarketKey(1001000, 2025), "1001000*2025");
    // 2025 occurs in several records but is listed once, and the years come in ascending order.
    EXPECT_EQ(GfKYears(), (QStringList{"2024", "2025"}));
}

TEST(GData, WebMapAddressHasDecimalPoints) {
    // Under German settings a decimal comma would clash with the comma between the two
    // coordinates, so the address must not follow the scope. Six decimals are written, so 54.7836
    // becomes 54.783600.
    TFormatScope german(TFormatSettings::German());
    EXPECT_EQ(WebMapUrl(54.7836, 9.4321), "https://www.google.com/maps?hl=de&ie=UTF8&ll=54.783600,9.432100&z=9");
}
