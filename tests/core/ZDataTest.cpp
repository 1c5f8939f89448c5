// tests/core/ZDataTest.cpp
#include "TestSupport.h"
#include "RefDataBuilder.h"
#include "refdata/unZData.h"

#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

// Writes one record at raw byte offsets and reads it through the accessors, which pins the binary
// layout. Nearly every number is different, so an accessor that reads a neighbouring field fails.
// The last field is the single byte at 161, which makes the layout 162 bytes long.
TEST(ZData, ANewspaperReadsBackFieldByField) {
    TRefDataBuilder b;
    b.AddZ(1, 4711)
        .U16(0, 4711)
        .U16(2, 21)
        .U16(4, 22)
        .U16(6, 23)
        .U16(8, 24)
        .U16(10, 25)
        .U16(12, 26)
        .U8(14, 1)
        .U16(15, 27)
        .U8(17, 12)
        .U8(18, 6)
        .U8(19, 5)
        .F64(20, 45.5)
        .F64(28, 50.25)
        .F64(36, 285)
        .F64(44, 430)
        .F32(52, 1.25f)
        .U16(56, 600)
        .U8(58, 1)
        .I32(59, b.ZText("Testblatt"))
        .I32(63, 101)
        .I32(67, 102)
        .I32(71, 103)
        .I32(75, 104)
        .I32(79, 105)
        .I32(83, 106)
        .I32(87, 107)
        .I32(91, 108)
        .I32(95, 109)
        .I32(99, 110)
        .I32(103, 111)
        .I32(107, 112)
        .I32(111, 113)
        .I32(115, 114)
        .U8(119, 1)
        .U32(120, (1u << 3) | (1u << 16))
        .U8(124, 62)
        .U8(125, 64)
        .U8(126, (1 << 1) | (1 << 2))
        .U8(127, 1 << 4)
        .U8(128, 1)
        .U8(129, 1)
        .U32(130, 1u << 8)
        .U8(134, 1)
        .I32(135, 987654)
        .U32(139, 0b1010)
        .I32(143, 2023)
        .U16(147, 1100)
        .I32(149, b.ZText("Hinweistext"))
        .I32(153, b.ZText("z4711"))
        .I32(157, b.ZText("Portal A;Portal B"))
        .U8(161, 1 << 1);
    // ZStore() serves the built records while this scope lives. It is therefore created after the
    // last record has been added and before the first read.
    TRefDataScope scope(b);

    const TTraeger t(ZStore().GetSingle(zkTraeger, 4711));
    ASSERT_TRUE(t);
    EXPECT_EQ(t.Code(), 4711);
    EXPECT_EQ(t.Vermarkter(), 21);
    EXPECT_EQ(t.AVermarkter(), 22);
    EXPECT_EQ(t.BVermarkter(), 23);
    EXPECT_EQ(t.Titel1(), 24);
    EXPECT_EQ(t.Titel2(), 25);
    EXPECT_EQ(t.Verlag(), 26);
    EXPECT_TRUE(t.Kombi());
    EXPECT_EQ(t.BeiAdresse(), 27);
    EXPECT_EQ(t.Typ(), 12);
    EXPECT_EQ(t.ASp(), 6);
    EXPECT_EQ(t.TSp(), 5);
    EXPECT_EQ(t.ASpBr(), 45.5);
    EXPECT_EQ(t.TSpBr(), 50.25);
    EXPECT_EQ(t.SatzBr(), 285);
    EXPECT_EQ(t.SatzHo(), 430);
    EXPECT_EQ(t.Faktor(), 1.25f);
    EXPECT_EQ(t.PanBr(), 600);
    EXPECT_TRUE(t.Pseudo());
    EXPECT_EQ(ZStr(t.Name()), "Testblatt");
    // Two adjacent 32-bit numbers form one pair: 101 at offset 63 and 102 at 67. The following
    // pairs continue in steps of eight bytes up to offset 115.
    EXPECT_EQ(t.BAuflage(), (TWAuflage{101, 102}));
    EXPECT_EQ(t.BPrint(), (TWAuflage{103, 104}));
    EXPECT_EQ(t.BDigital(), (TWAuflage{105, 106}));
    EXPECT_EQ(t.Auflage(), (TWAuflage{107, 108}));
    EXPECT_EQ(t.EAuflage(), (TWAuflage{109, 110}));
    EXPECT_EQ(t.EPaper(), (TWAuflage{111, 112}));
    EXPECT_EQ(t.EEPaper(), (TWAuflage{113, 114}));
    EXPECT_TRUE(t.BZwang());
    // The set is stored as a mask in which bit n stands for the value n, so bits 3 and 16 make the
    // first two checks true and 1 stays out.
    EXPECT_TRUE(t.Laender().Contains(3));
    EXPECT_TRUE(t.Laender().Contains(16));
    EXPECT_FALSE(t.Laender().Contains(1));
    // 62 is binary 111110, bits 1 to 5, hence Monday to Friday. Bit 0 is not used for a day;
    // Saturday is bit 6 (64) and Sunday bit 7 (128).
    EXPECT_EQ(t.Tage1(), (TTage{tgMo, tgDi, tgMi, tgDo, tgFr}));
    EXPECT_EQ(t.Tage2(), TTage{tgSa});
    EXPECT_EQ(t.Art(), (TZtgArten{zaRe, zaKa}));
    EXPECT_EQ(t.AuflArt(), TZtgArten{zaSo});
    EXPECT_TRUE(t.Buchbar());
    EXPECT_TRUE(t.NurOrt());
    EXPECT_EQ(t.Sperre(), TTarifArten{taBE});
    EXPECT_TRUE(t.SFSperre());
    EXPECT_EQ(t.ZIS(), 987654);
    // One value is put together from two fields: the source mask 0b1010 at offset 139, with bits 1
    // and 3, and the year at offset 143.
    EXPECT_EQ(t.AQuellen(), (TAQuellen{{aqIVW, aqZMG}, 2023}));
    EXPECT_EQ(t.Atom(), 1100);
    EXPECT_EQ(ZStr(t.Hinweis()), "Hinweistext");
    EXPECT_EQ(ZStr(t.Mappe()), "z4711");
    EXPECT_EQ(ZStr(t.Portal()), "Portal A;Portal B");
    EXPECT_EQ(t.NVermarkter(), TNVermarkters{nvTLO});
}

// An insert delivery address keeps its e-mail and its digital-insert text where an address keeps
// the post-office box and the fax.
TEST(ZData, ADeliveryAddressReadsBackFieldByField) {
    TRefDataBuilder b;
    // The builder call writes code, name, postcode, town and street; the chained calls then fill
    // the same record from offset 22 on.
    b.Adresse(zkBeiAdresse, 7, "Druckzentrum Nord", "24941", "Flensburg", "Druckereiweg 4")
        .I32(22, b.ZText("beilagen@druck.example"))
        .I32(26, b.ZText("0461 777"))
        .I32(30, b.ZText("PDF bis 8 MB"))
        .I32(34, b.ZText("Lager Nord"))
        .I32(38, 105)
        .I32(42, 297)
        .I32(46, 74)
        .I32(50, 210);
    TRefDataScope scope(b);
    const TBeiAdresse a(ZStore().GetSingle(zkBeiAdresse, 7));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Code(), 7);
    EXPECT_EQ(ZStr(a.Name()), "Druckzentrum Nord");
    EXPECT_EQ(ZStr(a.PLZ()), "24941");
    EXPECT_EQ(ZStr(a.Ort()), "Flensburg");
    EXPECT_EQ(ZStr(a.Strasse()), "Druckereiweg 4");
    EXPECT_EQ(ZStr(a.EMail()), "beilagen@druck.example");
    EXPECT_EQ(ZStr(a.Telefon()), "0461 777");
    EXPECT_EQ(ZStr(a.Digital()), "PDF bis 8 MB");
    EXPECT_EQ(ZStr(a.Notiz()), "Lager Nord");
    // Comparing the four limits as one array shows them all in a failure message. Height comes
    // before width in the record, minimum before maximum. The extra parentheses keep the commas
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::array{a.HoeheMin(), a.HoeheMax(), a.BreiteMin(), a.BreiteMax()}), (std::array{105, 297, 74, 210}));
}

// Fills one record of each tariff-related type and reads all of them from a single store. Several
// types share the keys 4711 and 7, so a lookup also has to keep the types apart.
TEST(ZData, TariffsGroupsAndScalesReadBackFieldByField) {
    TRefDataBuilder b;
    // Writes the 104 bytes of a tariff starting at offset o. The same layout occurs as a record of
    // its own and inside a group tariff, and using one function for both keeps the expected values
    // identical.
    const auto fillTarif = [&](TRecBytes& r, int o) {
        r.I32(o + 0, 5001)
            .U16(o + 4, 4711)
            .I32(o + 6, b.ZText("z4711"))
            .U16(o + 10, 7)
            .U16(o + 12, 4712)
            .U8(o + 14, 12)
            .I32(o + 15, 45658)
            .I32(o + 19, 46022)
            .U8(o + 23, 128)
            .U8(o + 24, taS2)
            .U8(o + 25, (1 << 1) | (1 << 2))
            .I32(o + 26, b.ZText("Seite 3"))
            .U8(o + 30, fa4c)
            .U16(o + 31, 20)
            .U16(o + 33, 200)
            .U8(o + 35, 2)
            .U8(o + 36, 6)
            .U16(o + 37, 90)
            .U16(o + 39, 30)
            .U16(o + 41, 480)
            .U16(o + 43, 100)
            .F64(o + 45, 1234.5)
            .F64(o + 53, 0.75)
            .F64(o + 61, 1000.25)
            .F64(o + 69, 0.5)
            .U16(o + 77, (1 << 0) | (1 << 12))
            .U16(o + 79, 1 << 5)
            .F64(o + 81, 10)
            .F64(o + 89, 25)
            .U16(o + 97, 1 << 8)
            .U8(o + 99, 3)
            .I32(o + 100, b.ZText("Tarifhinweis"));
    };
    fillTarif(b.AddZ(11, 4711), 0);
    // A group tariff begins with six bytes of its own, the group number and the range of editions,
    // so the embedded tariff starts at offset 6. It is filled before the next AddZ, while the
    // reference to the record is fresh.
    TRecBytes& group = b.AddZ(15, 7).U16(0, 7).U8(4, 2).U8(5, 4);
    fillTarif(group, 6);
    b.AddZ(13, 7)
        .U16(0, 7)
        .U16(2, 4711)
        .I32(4, b.ZText("Gruppe"))
        .I32(8, 45658)
        .I32(12, 46022)
        .I32(16, b.ZText("g7"))
        .U8(20, 1)
        .U32(21, 1u << taBE)
        .U16(25, 4712)
        .I32(27, b.ZText("Gruppenhinweis"))
        .U16(31, 9)
        .U16(33, 2);
    // The record is keyed by its group 7, while the newspaper 4711 is an ordinary field at offset
    // 2. The lookup by newspaper further down depends on that field.
    b.AddZ(14, 7)
        .U16(0, 7)
        .U16(2, 4711)
        .U8(4, 1)
        .U8(5, 1)
        .I32(6, 1 << 2)
        .I32(10, b.ZText("FT"))
        .I32(14, 45658)
        .I32(18, 46022);
    b.AddZ(16, 7).U8(2, 3).U8(3, 0).F32(4, 12.5f);
    b.AddZ(18, 4711)
        .I32(0, 9)
        .U16(4, 4711)
        .U8(6, taAN)
        .U8(7, kmWE)
        .I32(8, 45658)
        .I32(12, 46022)
        .I32(16, 1000)
        .I32(20, 4999)
        .F32(24, 7.5f)
        .F32(28, 2.5f)
        .U8(32, 1)
        .U16(33, 4712);
    // The key is the newspaper's code, which is repeated in the first field as a 32-bit number,
    // unlike the 16-bit codes in the records above.
    b.AddZ(28, 4711)
        .I32(0, 4711)
        .I32(4, b.ZText("sf.pdf"))
        .I32(8, 45658)
        .I32(12, 46022)
        .I32(16, b.ZText("1/2 quer"))
        .U8(20, 62)
        .U8(21, faSw)
        .U8(22, sf12b)
        .U8(23, 1)
        .F64(24, 330)
        .F64(32, 240)
        .I32(40, 7)
        .F64(44, 4999.99)
        .I32(52, b.ZText("SF-Hinweis"));
    TRefDataScope scope(b);

    const TRecs<TTarif> tariffs(ZStore().Get(zkAnzeigenTarif, 4711));
    ASSERT_EQ(tariffs.Count(), 1);
    const TRecs<TNLTarif> groupTariffs(ZStore().Get(zkNLTarif, 7));
    ASSERT_EQ(groupTariffs.Count(), 1);
    EXPECT_EQ(groupTariffs[0].MinAusgaben(), 2);
    EXPECT_EQ(groupTariffs[0].MaxAusgaben(), 4);
    // Runs the same checks on the separate tariff and on the embedded one. A field that ignored
    // the base offset of 6 would pass for the first and fail for the second.
    for (const TTarif& t : {tariffs[0], groupTariffs[0].Tarif()}) {
        EXPECT_EQ(t.Code(), 5001);
        EXPECT_EQ(t.Traeger(), 4711);
        EXPECT_EQ(ZStr(t.Mappe()), "z4711");
        EXPECT_EQ(t.NLGruppe(), 7);
        EXPECT_EQ(t.Mitglied(), 4712);
        EXPECT_EQ(t.MTyp(), 12);
        // Dates are day numbers. 45658 is 1 January 2025 and 46022 lies 364 days later, on 31
        // December, so the tariff covers the whole year.
        EXPECT_EQ(t.GVon(), 45658);
        EXPECT_EQ(t.GBis(), 46022);
        EXPECT_EQ(t.Tage(), TTage{tgSo});
        EXPECT_EQ(t.Art(), taS2);
        EXPECT_EQ(t.BArt(), (TBArten{baPrint, baDigital}));
        EXPECT_EQ(ZStr(t.Platz()), "Seite 3");
        EXPECT_EQ(t.Farbe(), fa4c);
        EXPECT_EQ(t.VolMin(), 20);
        EXPECT_EQ(t.VolMax(), 200);
        EXPECT_EQ(t.SpMin(), 2);
        EXPECT_EQ(t.SpMax(), 6);
        EXPECT_EQ(t.Breite(), 90);
        EXPECT_EQ(t.HMin(), 30);
        EXPECT_EQ(t.HMax(), 480);
        EXPECT_EQ(t.HSchw(), 100);
        // Exact comparison of floating-point numbers is right here: the accessor returns the
        // stored 8 bytes and calculates nothing, so no rounding can creep in.
        EXPECT_EQ(t.Preis(), 1234.5);
        EXPECT_EQ(t.Zuschlag(), 0.75);
        EXPECT_EQ(t.OPreis(), 1000.25);
        EXPECT_EQ(t.OZuschlag(), 0.5);
        // Bits 0 and 12 are the lowest and the highest of the 13 known flags, so both ends of the
        // mask are covered.
        EXPECT_EQ(t.Preisart(), (TTarifFlags{tfMVG, tfGMB}));
        EXPECT_EQ(t.Zuschlagsart(), TTarifFlags{tfPZA});
        EXPECT_EQ(t.Aufschlag(), 10);
        EXPECT_EQ(t.MinAufschlag(), 25);
        EXPECT_EQ(t.Aufschlagsart(), TTarifFlags{tfGF});
        EXPECT_EQ(t.MVG(), 3);
        EXPECT_EQ(ZStr(t.Hinweis()), "Tarifhinweis");
    }

    const TNLGruppe g(ZStore().GetSingle(zkNLGruppe, 7));
    EXPECT_EQ(g.Code(), 7);
    EXPECT_EQ(g.Traeger(), 4711);
    EXPECT_EQ(ZStr(g.Name()), "Gruppe");
    EXPECT_EQ(g.GVon(), 45658);
    EXPECT_EQ(g.GBis(), 46022);
    EXPECT_EQ(ZStr(g.Mappe()), "g7");
    EXPECT_TRUE(g.Vorrang());
    EXPECT_EQ(g.Sperre(), TTarifArten{taBE});
    EXPECT_EQ(g.KondiTraeger(), 4712);
    EXPECT_EQ(ZStr(g.Hinweis()), "Gruppenhinweis");
    EXPECT_EQ(g.Vermarkter(), 9);
    EXPECT_EQ(g.Notwendig(), 2);

    // Goes from the newspaper to its memberships, although the records are keyed by group. A
    // newspaper can have several, hence a list.
    const std::vector<TNLAusgabe> members = NLAusgabenOf(4711);
    ASSERT_EQ(members.size(), 1u);
    const TNLAusgabe& a = members[0];
    EXPECT_EQ(a.Gruppe(), 7);
    EXPECT_EQ(a.Traeger(), 4711);
    EXPECT_TRUE(a.Aktiv());
    EXPECT_TRUE(a.Notwendig());
    // The section comes back as the stored mask, 1 << 2 = 4, and not as the bit number 2.
    // SectionFlagsText takes a mask of the same kind.
    EXPECT_EQ(a.Sektion(), 4);
    EXPECT_EQ(ZStr(a.Kurz()), "FT");
    EXPECT_EQ(a.GVon(), 45658);
    EXPECT_EQ(a.GBis(), 46022);

    const TNLStaffel s(ZStore().GetSingle(zkNLStaffel, 7));
    EXPECT_EQ(s.Von(), 3);
    EXPECT_EQ(s.Bis(), 0);
    EXPECT_EQ(s.Rabatt(), 12.5f);

    const TKondi k(ZStore().GetSingle(zkKondi, 4711));
    // The record's own number 9 is a field, separate from the key 4711 by which it was found.
    EXPECT_EQ(k.Code(), 9);
    EXPECT_EQ(k.Traeger(), 4711);
    EXPECT_EQ(k.Art(), taAN);
    EXPECT_EQ(k.Mass(), kmWE);
    EXPECT_EQ(k.GVon(), 45658);
    EXPECT_EQ(k.GBis(), 46022);
    EXPECT_EQ(k.Von(), 1000);
    EXPECT_EQ(k.Bis(), 4999);
    EXPECT_EQ(k.Rabatt(), 7.5f);
    EXPECT_EQ(k.Bonus(), 2.5f);
    EXPECT_TRUE(k.Inkrement());
    EXPECT_EQ(k.Massgeber(), 4712);

    const TSFTarif sf(ZStore().GetSingle(zkSFTarif, 4711));
    EXPECT_EQ(sf.Traeger(), 4711);
    EXPECT_EQ(ZStr(sf.Datei()), "sf.pdf");
    EXPECT_EQ(sf.GVon(), 45658);
    EXPECT_EQ(sf.GBis(), 46022);
    EXPECT_EQ(ZStr(sf.Format()), "1/2 quer");
    EXPECT_EQ(sf.Tage(), (TTage{tgMo, tgDi, tgMi, tgDo, tgFr}));
    EXPECT_EQ(sf.Farbe(), faSw);
    EXPECT_EQ(sf.Art(), sf12b);
    EXPECT_TRUE(sf.Teil());
    EXPECT_EQ(sf.Breite(), 330);
    EXPECT_EQ(sf.Hoehe(), 240);
    EXPECT_EQ(sf.Spalten(), 7);
    EXPECT_EQ(sf.Preis(), 4999.99);
    EXPECT_EQ(ZStr(sf.Hinweis()), "SF-Hinweis");
}

// Checks the shared sample data that later tests extend and rely on. If the sample changes, this
// test should fail first and explain failures in the others.
TEST(ZData, TheSampleHoldsEditionsCombinationsAndGroups) {
    TRefDataScope scope(TRefDataBuilder::Sample());

    std::vector<std::pair<int, int>> links;
    // GetAll runs through the records of all keys, and the expected list also fixes their order:
    // by parent, then by child. Edition 101 has two parents, 100 and 300.
    for (const TLink l : TRecs<TLink>(ZStore().GetAll(zkLink)))
        links.emplace_back(l.Parent(), l.Child());
    EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{100, 101}, {100, 102}, {300, 101}, {300, 200}}));

    const TTraeger kombi(ZStore().GetSingle(zkTraeger, 300));
    EXPECT_TRUE(kombi.Kombi());
    // The combination has no atom of its own and reads as 0, while the edition 101 carries atom 1.
    EXPECT_EQ(kombi.Atom(), 0);
    EXPECT_EQ(TTraeger(ZStore().GetSingle(zkTraeger, 101)).Atom(), 1);

    const TRecs<TTarif> ads(ZStore().Get(zkAnzeigenTarif, 101));
    // The count is asserted and not just expected, because the next lines index into the records.
    ASSERT_EQ(ads.Count(), 2);
    EXPECT_EQ(ads[0].Art(), taAN);
    EXPECT_EQ(ads[1].Art(), taTH);
    EXPECT_EQ(TRecs<TTarif>(ZStore().Get(zkBeilagenTarif, 101))[0].Preis(), 85.0);

    const std::vector<TNLAusgabe> member = NLAusgabenOf(200);
    ASSERT_EQ(member.size(), 1u);
    // The membership holds only the group's number; the name takes a second lookup in the group
    // records.
    EXPECT_EQ(ZStr(TNLGruppe(ZStore().GetSingle(zkNLGruppe, member[0].Gruppe())).Name()), "Nord-Gruppe");
    EXPECT_TRUE(NLAusgabenOf(102).empty());
    EXPECT_EQ(TRecs<TNLTarif>(ZStore().Get(zkNLTarif, 1))[0].Tarif().Preis(), 10.5);

    // Circulation of atom 2 in the district is the sum over its municipalities.
    const TAtomAuflage district(ZStore().GetSingle(zkAtomAuflage, 1054000));
    const TAtomAuflage husum(ZStore().GetSingle(zkAtomAuflage, 1054056));
    const TAtomAuflage sylt(ZStore().GetSingle(zkAtomAuflage, 1054168));
    EXPECT_EQ(district.Atom(), 2);
    EXPECT_EQ(district.Auflage()[0], husum.Auflage()[0] + sylt.Auflage()[0]);
    EXPECT_EQ(TVGebiet(ZStore().GetSingle(zkVGebiet, 101)).Gebiet(), 500);
}

// Plants values outside their ranges and checks that the accessors turn them into an empty text, a
// zero or the "none" value of the enumeration. Callers use such values as indexes, bit numbers or
// references to texts, so the check has to sit in the accessor.
TEST(ZData, DamagedValuesReadAsNone) {
    TRefDataBuilder b;
    b.Traeger(10, "Kaputt")
        .I32(59, 99999) // text past the pool
        .I32(149, -5)
        .U16(147, 1101) // atom out of range
        .U32(120, 0xFFFFFFFF)
        .U8(126, 0xFF)
        .U32(130, 0xFFFFFFFF);
    // The builder first writes a complete tariff, here with kind 77, and then single bytes are
    // overwritten: the colour at offset 30 with 200 and all 16 bits of the price flags at offset
    // 77.
    b.Tarif(11, 1, 10, 77, 1.0, 0, 0).U8(30, 200).U16(77, 0xFFFF);
    b.AddZ(18, 10).U8(6, 22).U8(7, 6);
    b.AddZ(28, 10).U8(21, 5).U8(22, 9);
    // Offset 16 holds the kind and offset 14 the colour mask of a deadline rule; both get values
    // beyond what is defined.
    b.AddZ(19, 10).U8(16, 250).U8(14, 0xFF);
    b.AtomAuflage(1001000, 60000, 1, 1, 1);
    b.AddZ(26, 123).U8(4, 7);
    // 9 is the day kind, and the seven figures are all 100. Any of them leaking into a result
    // would show up as something other than 0.
    b.QAuflage(10, 2025, 1, 9, false, {100, 100, 100, 100, 100, 100, 100});
    TRefDataScope scope(b);

    const TTraeger t(ZStore().GetSingle(zkTraeger, 10));
    // The reference 99999 lies past the text pool, and the one for the next check is negative.
    // Both must give an empty text without reading outside the pool.
    EXPECT_EQ(ZStr(t.Name()), "");
    EXPECT_EQ(ZStr(t.Hinweis()), "");
    // 1101 is just above the limit: the newspaper test reads 1100 back unchanged.
    EXPECT_EQ(t.Atom(), 0);
    // For sets, only the undefined bits are dropped and the defined ones stay, so a fully set mask
    // gives exactly the mask of known values.
    EXPECT_EQ(t.Laender().Bits(), LaenderMask);
    EXPECT_EQ(t.Art().Bits(), 0x1F);
    EXPECT_EQ(t.Sperre().Bits(), (1u << TarifArtCount) - 1);

    const TTarif tarif(ZStore().GetSingle(zkAnzeigenTarif, 10));
    EXPECT_EQ(tarif.Art(), taNo);
    EXPECT_EQ(tarif.Farbe(), faNo);
    // 0xFFFF is cut to 13 bits, 0x1FFF.
    EXPECT_EQ(tarif.Preisart().Bits(), (1u << 13) - 1);
    EXPECT_EQ(TKondi(ZStore().GetSingle(zkKondi, 10)).Art(), taNo);
    EXPECT_EQ(TKondi(ZStore().GetSingle(zkKondi, 10)).Mass(), kmNo);
    EXPECT_EQ(TSFTarif(ZStore().GetSingle(zkSFTarif, 10)).Farbe(), faNo);
    EXPECT_EQ(TSFTarif(ZStore().GetSingle(zkSFTarif, 10)).Art(), sfNone);
    EXPECT_EQ(TTerminRegel(ZStore().GetSingle(zkTerminRegel, 10)).Art(), taNo);
    EXPECT_EQ(TTerminRegel(ZStore().GetSingle(zkTerminRegel, 10)).Farben().Bits(), 0x1F);
    EXPECT_EQ(TAtomAuflage(ZStore().GetSingle(zkAtomAuflage, 1001000)).Atom(), 0);
    EXPECT_EQ(TZISBuchung(ZStore().GetSingle(zkZISBuchung, 123)).Status(), 0);
    // A record of an unknown day kind counts for none of them.
    EXPECT_EQ(TQAuflage(ZStore().GetSingle(zkQAuflage, CirculationKey(10, 2025, 1))).Tag(), -1);
    // The fourth argument allows falling back to another day kind. Even then the record with day
    // kind 9 must not serve as a substitute.
    for (int day : {0, 1, 2})
        EXPECT_EQ(GetCirculation(10, 2025, 1, true, false, qaDruck, day), 0);

    // Sums over atoms never reach past the arrays.
    TAuflagen auflagen{};
    auflagen[1] = {10, 20};
    auflagen[63] = {100, 200};
    auflagen[64] = {1000, 2000};
    auflagen[MaxAtom] = {5, 6};
    TLWerte lwerte{};
    lwerte[1] = 7;
    lwerte[64] = 70;
    lwerte[MaxAtom] = 8;
    // Larger than the arrays on purpose, so that bits can be set for which there is no entry.
    TXBools atoms(2000);
    // Has to come before the loop, while the set is still empty.
    EXPECT_EQ(SumAuflagen(auflagen, atoms, false), 0);
    // 63 and 64 sit on either side of a word border, and MaxAtom is the last valid entry. MaxAtom
    // + 1 and 1999 have no entry and must add nothing.
    for (int a : {1, 63, 64, MaxAtom, MaxAtom + 1, 1999})
        SetXBool(atoms, a);
    // Each entry has its own decimal place, so a wrong sum tells which one is missing: 10 + 100 +
    // 1000 + 5 = 1115. The last argument switches to the second number of each pair, 20 + 200 +
    // 2000 + 6 = 2226.
    EXPECT_EQ(SumAuflagen(auflagen, atoms, false), 1115);
    EXPECT_EQ(SumAuflagen(auflagen, atoms, true), 2226);
    EXPECT_EQ(SumLWerte(lwerte, atoms), 85);
}

// The accessors read at fixed offsets, so a record shorter than its layout would be read past its
// end. The size is therefore checked once, when a store is installed, and not at every access.
TEST(ZData, RecordsShorterThanTheirLayoutAreRefused) {
    TRefDataScope scope(TRefDataBuilder::Sample());
    auto s = TRecStream::Create(1000);
    s->SetRecSize(1, 100);
    s->Append(1, 5, QByteArray(100, '\0'));
    // The stream is moved into the call and must not be used afterwards. The file name passed
    // along serves the message, which states the size found and the size needed.
    EXPECT_EQ(ErrorOf([&] { SetZStore(std::move(s), "orvz.dat"); }),
              "Die Datei \"orvz.dat\" ist fehlerhaft: Datensätze der Art 1 haben 100 Byte, gelesen werden 162 Byte.");
    // The store in use stays.
    EXPECT_EQ(ZStr(TTraeger(ZStore().GetSingle(zkTraeger, 200)).Name()), "Hamburger Abendblatt");

    // Larger records are fine, and a short type without records does no harm.
    auto larger = TRecStream::Create(1000);
    larger->SetRecSize(1, 200);
    // 50 bytes are fewer than the 104 of a tariff, but no record of type 11 is added, so nothing
    // could be read too far.
    larger->SetRecSize(11, 50);
    QByteArray rec(200, '\0');
    // Only the code at offset 0 and the ad columns at offset 18 are set; the other bytes stay
    // zero.
    PutU16(rec, 0, 5);
    PutU8(rec, 18, 3);
    larger->Append(1, 5, rec);
    SetZStore(std::move(larger));
    EXPECT_EQ(TTraeger(ZStore().GetSingle(zkTraeger, 5)).ASp(), 3);
    // The record keeps its full 200 bytes and is not cut to the 162 of the known layout.
    EXPECT_EQ(TTraeger(ZStore().GetSingle(zkTraeger, 5)).Bytes().Size(), 200);
}

TEST(ZData, LoadTraegerCompletesPageDataFromFormat11) {
    TRefDataBuilder b = TRefDataBuilder::Sample();
    // Clears the format type, ad columns, ad column width and panorama width, and sets a
    // circulation of 5000 at offset 87 to show that data outside the page layout survive.
    b.Traeger(400, "Ohne Satzspiegel").U8(17, 0).U8(18, 0).U8(19, 6).F64(20, 0).U16(56, 0).I32(87, 5000);
    TRefDataScope scope(b);

    // A complete record is read in place.
    TTraeger t;
    EXPECT_FALSE(LoadTraeger(101, t));
    // Equal pointers prove that the record refers to the store's own bytes and was not copied.
    EXPECT_EQ(t.Bytes().Data(), ZStore().GetSingle(zkTraeger, 101).Data());
    EXPECT_EQ(ZStr(t.Name()), "Flensburger Tageblatt Flensburg");

    // Missing page data come from format 11; the rest of the record stays.
    EXPECT_TRUE(LoadTraeger(400, t));
    // The missing type 0 is replaced as well, so the record names the format its measurements came
    // from.
    EXPECT_EQ(t.Typ(), 11);
    EXPECT_EQ(t.ASp(), 7);
    EXPECT_EQ(t.TSp(), 6);
    EXPECT_EQ(t.ASpBr(), 45);
    EXPECT_EQ(t.TSpBr(), 53);
    EXPECT_EQ(t.SatzBr(), 330);
    EXPECT_EQ(t.SatzHo(), 487);
    EXPECT_EQ(t.PanBr(), 690);
    EXPECT_EQ(t.Faktor(), 1.0f);
    EXPECT_EQ(t.Auflage()[0], 5000);
    EXPECT_EQ(ZStr(t.Name()), "Ohne Satzspiegel");

    // A code without record gets a stand-in; asking again does not grow the pool.
    const qint32 strings = ZStore().StrCount();
    TTraeger u;
    // The number of texts was taken before this call, so neither the first request nor the
    // repeated one may add a text.
    EXPECT_TRUE(LoadTraeger(777, u));
    EXPECT_TRUE(LoadTraeger(777, u));
    EXPECT_EQ(ZStore().StrCount(), strings);
    EXPECT_EQ(u.Code(), 777);
    EXPECT_EQ(ZStr(u.Name()), "Unbekannt");
    EXPECT_EQ(u.Tage1(), (TTage{tgMo, tgDi, tgMi, tgDo, tgFr}));
    EXPECT_EQ(u.Tage2(), TTage{tgSa});
    EXPECT_FALSE(u.Buchbar());
    EXPECT_EQ(u.ASp(), 7);

    // A record of its own bytes outlives the record it was copied from.
    TTraeger copy;
    {
        TTraeger own;
        LoadTraeger(400, own);
        // The inner object is destroyed at the closing brace, before the checks. The assignment
        // must therefore copy or share the bytes; a bare pointer into them would dangle.
        copy = own;
    }
    EXPECT_EQ(copy.Auflage()[0], 5000);
    EXPECT_EQ(copy.ASp(), 7);
}

// The width of n columns is n column widths plus n - 1 gaps, rounded to whole millimetres. The gap
// is derived from the width of the type area unless a stored width for that number of columns
// exists.
TEST(ZData, ColumnWidths) {
    TRefDataBuilder b = TRefDataBuilder::Sample();
    // 7 ad columns of 45 mm in 345 mm leave gaps of 5 mm; 6 text columns of 53 mm gaps of 5.4 mm.
    b.Traeger(401, "Breit").F64(36, 345);
    // In 330 mm the ad gaps are 2.5 mm, so that halves occur; text gaps 2.4 mm.
    b.Traeger(402, "Halb");
    // A record of type 7 stores widths for one number of columns: here 3 columns, 150 mm for ads
    // and 0 for text, where 0 means that no width is stored.
    b.AddZ(7, 402).U16(0, 402).U8(2, 3).F64(3, 150).F64(11, 0);
    b.AddZ(7, 402).U16(0, 402).U8(2, 3).F64(3, 999).F64(11, 999); // only the first record counts
    // With one column, dividing the remaining width by the number of gaps would be a division by
    // zero. The two cases for 403 below cover this.
    b.Traeger(403, "Einspaltig").U8(18, 1).U8(19, 1);
    TRefDataScope scope(b);

    struct Case {
        int code, n;
        bool text;
        double width;
    };
    for (const Case& c : {
             // 3 x 45 + 2 x 5 = 145. All seven columns give 7 x 45 + 6 x 5 = 345, exactly the
             // width of the type area.
             Case{401, 3, false, 145},
             Case{401, 1, false, 45},
             Case{401, 7, false, 345},
             Case{401, 15, false, 690}, // 2 x 7 + 1 columns: the panorama
             Case{401, 2, true, 111},   // 106 + 5.4
             Case{401, 13, true, 690},
             Case{402, 2, false, 92},  // 92.5, ties to even
             Case{402, 4, false, 188}, // 187.5
             Case{402, 3, false, 150}, // the stored width
             Case{402, 3, true, 164},  // stored text width 0: derived, 159 + 4.8
             Case{403, 1, false, 0},   // one column has no gap to derive from
             Case{403, 3, false, 690},
             Case{777, 15, false, 690}, // no record: the stand-in with format 11
             Case{777, 2, false, 92},
         }) {
        // The cases share one assertion, so the trace names the code, the number of columns and
        // the kind that failed.
        SCOPED_TRACE(testing::Message() << c.code << " " << c.n << (c.text ? " text" : " ad"));
        EXPECT_EQ(ColumnWidth(c.code, c.n, c.text), c.width);
    }
    // Ad columns before text columns, then width by height of the type area in millimetres.
    EXPECT_EQ(ColumnsText(101), "7/6 Sp - 330x487");
    EXPECT_EQ(ColumnsText(777), "");
}

// Checks how figures are added up over records, derived from one another and replaced when a day
// kind has none. The seven numbers of a record are distribution, sales, print run, subscriptions,
// single-copy deliveries, returns and on-board copies, in this order.
TEST(ZData, CirculationStatistics) {
    TRefDataBuilder b = TRefDataBuilder::Sample();
    b.QAuflage(500, 2025, 3, 2, false, {1000, 800, 1300, 500, 200, 50, 20});
    b.QAuflage(500, 2025, 3, 2, false, {10, 8, 13, 5, 2, 1, 1}); // a second record adds up
    // Same key and day kind as the two records above but with the flag set. It must not enter
    // their sums, and 99 makes a mix-up easy to see.
    b.QAuflage(500, 2025, 3, 2, true, {99, 99, 99, 99, 99, 99, 99});
    // Period 4 has figures for two single day kinds and none for all days, which is the ambiguous
    // case for the fallback below.
    b.QAuflage(500, 2025, 4, 1, false, {0, 0, 700, 0, 0, 0, 0});
    b.QAuflage(500, 2025, 4, 0, false, {0, 0, 600, 0, 0, 0, 0});
    TRefDataScope scope(b);

    struct Case {
        int figure;
        qint32 value;
    };
    for (const Case& c :
         {Case{qaVerbreitung, 1010}, Case{qaVerkauf, 808}, Case{qaDruck, 1313}, Case{qaAbo, 505},
          Case{qaEVLieferung, 202}, Case{qaRemittenden, 51}, Case{qaBord, 21}, Case{qaEVVerkauf, 151}, // 202 - 51
          Case{qaSonstVerkauf, 131}, // 808 + 51 - 505 - 21 - 202
          Case{qaFrei, 202},         // 1010 - 808
          Case{qaNo, 0}, Case{11, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.figure);
        // The stored figures are sums over both records, such as 1000 + 10 = 1010. The numbers 11
        // and -1 name no figure and give 0, so the argument needs no check by the caller.
        EXPECT_EQ(GetCirculation(500, 2025, 3, false, false, c.figure, qt3), c.value);
    }
    // The fifth argument selects the flagged record alone: 99, and neither 1313 nor a total of
    // 1412.
    EXPECT_EQ(GetCirculation(500, 2025, 3, false, true, qaDruck, qt3), 99);
    EXPECT_EQ(CirculationKey(500, 2025, 3), "500*2025*3");

    // Fallbacks: a day kind without figures takes those of all days, all days the single day
    // kind that has figures, but not one of two.
    EXPECT_EQ(GetCirculation(500, 2025, 3, true, false, qaDruck, qt1), 1313);
    // The same request as above with the fallback switched off; the missing day kind now stays 0.
    EXPECT_EQ(GetCirculation(500, 2025, 3, false, false, qaDruck, qt1), 0);
    EXPECT_EQ(GetCirculation(101, 2025, 1, true, false, qaDruck, qt3), 22000);
    // 700 and 600 are both candidates, so neither is chosen and they are not added together.
    EXPECT_EQ(GetCirculation(500, 2025, 4, true, false, qaDruck, qt3), 0);
    // One single day kind never replaces another, even though this period has figures for exactly
    // one.
    EXPECT_EQ(GetCirculation(101, 2025, 1, true, false, qaDruck, qt2), 0);

    // The newest period is the last one listed: 2025/2, printed 21800 on Monday to Friday.
    EXPECT_EQ(LatestCirculation(101, qt1), 22000);
    // 21400 becoming 22000 shows that the result is rounded up; rounding to the nearest thousand
    // would give 21000.
    EXPECT_EQ(LatestCirculation(101, qt3), 22000); // 21400
    EXPECT_EQ(LatestCirculation(4711, qt1), 0);
}

TEST(ZData, TextsOfSets) {
    struct Days {
        TTage days;
        const char* text;
    };
    // Common runs and pairs get a short form. Other combinations fall back to seven places, Monday
    // first, with the initial of a contained day and an underscore for a missing one. The full
    // week uses that form too.
    for (const Days& c : {Days{{}, ""}, Days{{tgMo}, "Mo"}, Days{{tgMo, tgDi, tgMi, tgDo, tgFr, tgSa}, "Mo-Sa"},
                          Days{{tgDi, tgMi, tgDo, tgFr}, "Di-Fr"}, Days{{tgFr, tgSa}, "Fr+Sa"},
                          Days{{tgSa, tgSo}, "Sa+So"}, Days{{tgSo}, "So"}, Days{{tgMo, tgMi, tgSo}, "M_M___S"},
                          Days{{tgMo, tgDi, tgMi, tgDo, tgFr, tgSa, tgSo}, "MDMDFSS"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WeekdaysText(c.days), QString::fromUtf8(c.text));
    }
    // WeekdaysMask gives the seven places directly, without trying the short forms first.
    EXPECT_EQ(WeekdaysMask({tgMo, tgMi, tgSo}), "M_M___S");

    // The second argument selects the singular or plural ending.
    EXPECT_EQ(PaperKindText({zaRe, zaKa}, true), "Regionale+Kauf-Zeitung");
    EXPECT_EQ(PaperKindText({zaRe, zaKa}, false), "Regionale+Kauf-Zeitungen");
    EXPECT_EQ(PaperKindText({zaUeRe}, true), "Regionale+Überregionale-Zeitung");
    // A Sunday paper is named by that alone; the other kind in the set disappears from the text.
    EXPECT_EQ(PaperKindText({zaUeRe, zaSo}, false), "Sonntags-Zeitungen");

    EXPECT_EQ(MarketerText({nvTLO, nvMI}), "Talmo Media, Media Impact");
    EXPECT_EQ(MarketerText({nvNo}), "");
    EXPECT_EQ(MediaKindText({baPrint, baDigital}), "Print+Digital");
    EXPECT_EQ(MediaKindText({baDigital}), "Digital");
    EXPECT_EQ(MediaKindText({}), "");

    EXPECT_EQ(TariffFlagsText({}, 5), "_____");
    // Each flag has a fixed place and the second argument is the number of places. The sixth has
    // no flag set here and shows an underscore.
    EXPECT_EQ(TariffFlagsText({tfMVG, tfRab, tfNach, tfFIP, tfBIP}, 6), "MRNFB_");
    // Several flags share a place: the third shows T although N is set as well, the fourth M over
    // F, the fifth P over B.
    EXPECT_EQ(TariffFlagsText({tfNach, tfPZB, tfTPB, tfFIP, tfGMB, tfBIP, tfGP}, 5), "__TMP"); // later letters win
    // The letter for tfGP belongs in the fifth place and is dropped when only three are asked for.
    EXPECT_EQ(TariffFlagsText({tfMVG, tfGP}, 3), "M__");

    // The plus sign for further sources follows a single named source, or stands alone when none
    // is named. With two or more named sources it is left out. A year of 0 means none and prints
    // no brackets.
    EXPECT_EQ(SourcesText({{aqMehr, aqIVW}, 0}), "IVW+");
    EXPECT_EQ(SourcesText({{aqIVW, aqVerlag, aqZMG}, 2023}), "IVW+ZMG+Verlag (2023)");
    EXPECT_EQ(SourcesText({{aqMehr, aqIVW, aqZMG}, 0}), "IVW+ZMG");
    EXPECT_EQ(SourcesText({{aqMehr}, 0}), "+");

    EXPECT_EQ(SectionFlagsText(0), "____");
    // Bits 1 to 4 fill the four places S, 1, 2 and 3. Bit 0 has no place, so 0x1F prints the same
    // as 0x1E would.
    EXPECT_EQ(SectionFlagsText((1 << 1) | (1 << 3)), "S_2_");
    EXPECT_EQ(SectionFlagsText(0x1F), "S123");

    EXPECT_EQ(TarifArtName(taTT), "Textteilanzeige");
    EXPECT_EQ(TarifArtName(taIM), "Immobilien");
    EXPECT_EQ(TarifArtShort(taDum), "..");
    EXPECT_EQ(FarbeName(fa1z), "1Zf");
    EXPECT_EQ(KondiMassName(kmAU), "Auflagenstaffel");
    // 40 is no defined kind; the name must be empty and not come from beyond the table.
    EXPECT_EQ(TarifArtName(TTarifArt(40)), "");

    // 1 January 2025 was a Wednesday, day 0 a Saturday.
    EXPECT_EQ(WeekdayOf(45658), 3);
    // Days count from Monday = 1 to Sunday = 7. Day 0 gives 6, day 1 gives 7, and -1 must give 5,
    // which a plain C++ remainder would miss because it turns negative.
    EXPECT_EQ(WeekdayOf(0), 6);
    EXPECT_EQ(WeekdayOf(1), 7);
    EXPECT_EQ(WeekdayOf(-1), 5);
}

TEST(ZData, PaymentTerms) {
    struct Case {
        int reference, days;
        const char* text;
    };
    // The first number selects the reference: 1 and 2 the publication date, 3 receipt of the
    // invoice, 4 its date, 5 direct debit. Zero days and one day have wordings of their own,
    // direct debit ignores the days, and an unknown reference gives no text.
    for (const Case& c : {Case{2, 0, "am Erscheinungstermin"}, Case{1, 0, "am Erscheinungstermin"},
                          Case{3, 14, "bis 14 Tage nach Rechnungserhalt"}, Case{5, 10, "Bankeinzug"},
                          Case{3, 0, "sofort nach Rechnungserhalt"}, Case{1, 1, "bis einen Tag vor Erscheinungstermin"},
                          Case{4, 30, "bis 30 Tage nach Rechnungsdatum"}, Case{9, 3, ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PaymentTermText(c.reference, c.days), QString::fromUtf8(c.text));
    }

    TRefDataBuilder b = TRefDataBuilder::Sample();
    // A direct debit with 10 days, 3 percent discount and a minimum amount of 250. The days must
    // not appear in the text below.
    b.AddZ(17, 600).U8(14, 5).I16(15, 10).F32(17, 3.0f).U16(21, 250);
    TRefDataScope scope(b);
    const TZahlung sample(ZStore().GetSingle(zkZahlung, 101));
    EXPECT_EQ(PaymentText(sample, true, true), "Fällig bis 14 Tage nach Rechnungserhalt: 2,00% Skonto");
    // The second argument decides whether the discount is appended.
    EXPECT_EQ(PaymentText(sample, false, true), "Fällig bis 14 Tage nach Rechnungserhalt");
    const TZahlung debit(ZStore().GetSingle(zkZahlung, 600));
    // Direct debit drops the leading word for the due date and shows the minimum amount, with the
    // discount in German number format.
    EXPECT_EQ(PaymentText(debit, true, true), "Bankeinzug ab € 250: 3,00% Skonto");
    // A record that refers to nothing still gives a printable dash, so callers need not check for
    // it first.
    EXPECT_EQ(PaymentText(TZahlung(), true, true), "-");
}

TEST(ZData, FormatsAddressesAndResponsibilities) {
    TRefDataBuilder b = TRefDataBuilder::Sample();
    // This format has a record, yet its name is expected to be unknown: for the column pair 9 and
    // 4 there is none. Types 13 and 99 thus give the same text for different reasons.
    b.FormatTyp(13, "Sonderformat", 9, 4, 0);
    // Offset 34 is the note of a delivery address. InsertAddressName is expected to return this
    // note and not the name "Beilagenlager".
    b.Adresse(10, 5, "Beilagenlager", "", "", "").I32(34, b.ZText("Lager Nord"));
    // Delivery address 5, marketer 1, A marketer 1 and B marketer 2. The first two being equal is
    // what sends inserts to the B marketer below.
    b.Traeger(410, "Mit Lager").U16(15, 5).U16(2, 1).U16(4, 1).U16(6, 2);
    b.Adresse(9, 3, "Vertrieb", "", "", "")
        .I32(18, b.ZText("24901"))
        .I32(46, b.ZText("0461 999"))
        .I32(50, b.ZText("Frau Muster"))
        .I32(42, b.ZText("nord@leo"));
    // Three records share the text key z101 and differ in marketer and in the mask of
    // responsibilities. ni1 occurs in two of them, ni2 and ni4 in one each.
    b.AddZ(25, "z101").U16(2, 2).U8(8, 1 << ni1).I32(9, b.ZText("Zentrale"));
    b.AddZ(25, "z101").U16(2, 1).U8(8, (1 << ni1) | (1 << ni2)).I32(9, b.ZText("Anzeigen"));
    b.AddZ(25, "z101").U16(2, 3).U8(8, 1 << ni4).I32(9, b.ZText("Süd"));
    TRefDataScope scope(b);

    EXPECT_EQ(FormatTypeName(11), "7/6 Rheinisch");
    EXPECT_EQ(FormatTypeName(12), "6/5 Berliner");
    EXPECT_EQ(FormatTypeName(13), "Unbekannter Typ");
    EXPECT_EQ(FormatTypeName(99), "Unbekannter Typ");
    EXPECT_EQ(FormatTypeNameShort(11), "Rheinisch 7/6");
    EXPECT_EQ(FormatTypeNameShort(99), "-");
    EXPECT_EQ(FormatTypeByName("Berliner"), 12);
    // An unknown name gives format 11, the same one that completes missing page data.
    EXPECT_EQ(FormatTypeByName("Tabloid"), 11);

    EXPECT_EQ(PublisherName(1), "Verlagshaus Nord");
    EXPECT_EQ(PublisherName(9), "");
    EXPECT_EQ(InsertAddressName(410), "Lager Nord");
    EXPECT_EQ(InsertAddressName(101), "");
    EXPECT_EQ(InsertAddressName(777), "");

    // Ads go to the marketer; inserts of a newspaper whose marketer is its A marketer to the B one.
    const TTraeger t(ZStore().GetSingle(zkTraeger, 410));
    EXPECT_EQ(ZStr(MarketerAddress(t, false).Name()), "Nord Medien GmbH");
    EXPECT_EQ(ZStr(MarketerAddress(t, true).Name()), "Beilagen Service Nord");
    // A newspaper without a marketer gives an empty address, which tests as false.
    EXPECT_FALSE(MarketerAddress(TTraeger(ZStore().GetSingle(zkTraeger, 300)), false));

    const TAdresse nord(ZStore().GetSingle(zkAdresse, 1));
    EXPECT_EQ(AddressText(nord, u':'),
              "Nord Medien GmbH;Hafenstraße 1;24937 Flensburg;Telefon 0461 1234;Telefax 0461 1235");
    const TAdresse vertrieb(ZStore().GetSingle(zkAdresse, 3));
    // With a post-office box, that line replaces the street. The postcode and town are empty here,
    // which leaves the single blank before the semicolon, and the telephone labels stay without
    // numbers.
    EXPECT_EQ(AddressText(vertrieb, u':'), "Vertrieb;Postfach 24901 ;Telefon ;Telefax ");
    EXPECT_EQ(AddressText(vertrieb, u'M'), "Telefon 0461 999;Frau Muster;Leonardo: nord@leo");
    // The M form lists only what is filled in. This address has no such contact details, so
    // nothing is printed, not even labels.
    EXPECT_EQ(AddressText(nord, u'M'), "");
    // A letter that names no form gives an empty text.
    EXPECT_EQ(AddressText(nord, u'X'), "");
    EXPECT_EQ(AddressText(TAdresse(), u':'), "");

    const std::vector<TZustaendig> list = ResponsibleList("z101", {ni1});
    ASSERT_EQ(list.size(), 2u);
    // "Zentrale" was added first but comes second, so the list is sorted and does not follow the
    // order of the records.
    EXPECT_EQ(list[0].Name, "Anzeigen");
    EXPECT_EQ(list[1].Name, "Zentrale");
    // The record holds only marketer number 2; the list entry already carries the address found
    // for it.
    EXPECT_EQ(ZStr(list[1].Adresse.Name()), "Beilagen Service Nord");
    EXPECT_EQ(ResponsibleList("z101", {ni4}).size(), 1u);
    EXPECT_TRUE(ResponsibleList("z999", {ni1}).empty());
    // An empty set of responsibilities gives a visible placeholder, whereas a key without records,
    // as above, just gives an empty list.
    EXPECT_EQ(ResponsibleText("z101", {}), "<Zuständigkeits-Bereich unbestimmt>");
    EXPECT_EQ(ResponsibleText("z101", {ni2}), AddressText(nord, u':'));
    // The addresses are joined in list order by a double semicolon, which shows as an empty line
    // where a single one separates lines.
    EXPECT_EQ(ResponsibleText("z101", {ni1}),
              AddressText(nord, u':') + ";;" + AddressText(TAdresse(ZStore().GetSingle(zkAdresse, 2)), u':'));

    EXPECT_TRUE(IsSpecialTraeger(36186));
    EXPECT_TRUE(IsSpecialTraeger(36688));
    EXPECT_FALSE(IsSpecialTraeger(36192));
    EXPECT_TRUE(HasCirculation(TTraeger(ZStore().GetSingle(zkTraeger, 101)), true));
    EXPECT_FALSE(HasCirculation(TTraeger(ZStore().GetSingle(zkTraeger, 102)), true));
}

// TariffDocumentUrl takes what a tariff names as its document, either a file name or a web
// address. TariffFileUrl accepts a plain file name only. Both answer with an empty text when they
// refuse, so callers must test for that before opening anything.
TEST(ZData, TariffDocumentsAreOnlyWebAddresses) {
    struct Case {
        const char* document;
        const char* url;
    };
    // A plain PDF name, in upper or lower case, is placed in the document folder with blanks
    // encoded. A path is refused. An address starting with www gets http in front, and one with
    // https stays as it is.
    for (const Case& c : {
             Case{"z1234_2025.pdf", "https://www.velanto.example/orv/pdf-tarife/z1234_2025.pdf"},
             Case{"Tarif 2025.PDF", "https://www.velanto.example/orv/pdf-tarife/Tarif%202025.PDF"},
             Case{"../../etc/x.pdf", ""},
             Case{"tarife/x.pdf", ""},
             Case{"www.verlag.example/tarife", "http://www.verlag.example/tarife"},
             Case{"https://www.verlag.example/t", "https://www.verlag.example/t"},
             Case{"", ""},
         }) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(TariffDocumentUrl(QString::fromUtf8(c.document)), QString::fromUtf8(c.url));
    }
    // A file of the maker's documents is a plain name in their folder, or no address at all.
    for (const Case& c : {
             // Surrounding blanks are removed and inner ones encoded. Two dots in a row, slashes
             // of either kind, a colon or a control character refuse the whole name; nothing is
             // cut out to make it fit.
             Case{"sf_2025.pdf", "https://www.velanto.example/orv/pdf-tarife/sf_2025.pdf"},
             Case{" Format 2025.pdf ", "https://www.velanto.example/orv/pdf-tarife/Format%202025.pdf"},
             Case{"..", ""},
             Case{"a..b.pdf", ""},
             Case{"sub/x.pdf", ""},
             Case{"sub\\x.pdf", ""},
             Case{"http://evil.example/x.pdf", ""},
             Case{"c:x.pdf", ""},
             Case{"x\tpdf", ""},
             Case{"", ""},
         }) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(TariffFileUrl(QString::fromUtf8(c.document)), QString::fromUtf8(c.url));
    }
    // Whatever a damaged file holds, nothing but http and https comes out.
    for (const char* text : {"file:///etc/passwd", "javascript:alert(1)", "mailto:x@y.example", "/etc/passwd",
                             "C:\\Windows\\calc.exe", "ftp://host/x", "data:text/html,x"}) {
        SCOPED_TRACE(text);
        const QString url = TariffDocumentUrl(QString::fromUtf8(text));
        // Either outcome is accepted, a refusal or an address, as long as an address has one of
        // the two web schemes. The scheme is read by QUrl, so the check does not depend on how the
        // text begins.
        if (!url.isEmpty()) {
            EXPECT_TRUE(QUrl(url).scheme() == "http" || QUrl(url).scheme() == "https") << url.toStdString();
        }
    }
}
