// The plan blocks of bookings: part bookings (4100), bookings (4150) and their dates (4190).
#include "booking/unBuchung.h"

#include "base/unDate.h"
#include "booking/unBuchungBlocks.h"
#include "files/unBlockStream.h"

#include <algorithm>
#include <cmath>

namespace {

// A number of a plan file; one that is none (a damaged file) reads as 0, so that no price,
// factor or width of a booking computes with it.
double Num(const TBlockStream& s) {
    const double v = s.Dou();
    // The finite test catches NaN and both infinities, which a comparison with a limit would not
    // do for NaN.
    return std::isfinite(v) ? v : 0.0;
}

// Bits 0 to 4. Storing and loading both mask with it, so that bit 5 of the add-on byte is never
// taken for a tariff flag.
constexpr quint8 LowFlags = 0x1F; // the five flags of the older layout
// Bit 5 of the old Aufschlagsart byte speaks about Zuschlagsart, and in the negative: set means
// that the surcharge lacks tfPZA. A byte that is missing reads as 0 and so means that it has
// tfPZA.
constexpr quint8 NoPZAFlag = 0x20;

} // namespace

// ---- block 4100 ------------------------------------------------------------------------------

void TTeilBuchung::BlockStore(TBlockStream& s) const {
    // Each field goes out under its own ID between the begin and end marks, and BlockLoad finds it
    // by that ID, not by its position. A new field therefore needs a line here and a case there;
    // without the case it falls into the default branch and is dropped on loading.
    s.WriteBegin(bkTeilBuchung::Section);
    s.WriteLon(bkTeilBuchung::ID, ID);
    s.WriteLon(bkTeilBuchung::TarifCode, TarifCode);
    s.WriteLongStr(bkTeilBuchung::FixedValues, FixedValues.Text());
    s.WriteStr(bkTeilBuchung::Name, Name);
    s.WriteStr(bkTeilBuchung::Zahlung, Zahlung);
    s.WriteLon(bkTeilBuchung::Traeger, Traeger);
    s.WriteStr(bkTeilBuchung::Mappe, Mappe);
    s.WriteLon(bkTeilBuchung::NLTraeger, NLTraeger);
    s.WriteByt(bkTeilBuchung::MTyp, MTyp);
    s.WriteLon(bkTeilBuchung::GVon, GVon);
    s.WriteLon(bkTeilBuchung::GBis, GBis);
    s.WriteByt(bkTeilBuchung::Art, Art);
    s.WriteByt(bkTeilBuchung::SFArt, SFArt);
    s.WriteStr(bkTeilBuchung::Platz, Platz);
    s.WriteByt(bkTeilBuchung::Farbe, Farbe);
    s.WriteBoo(bkTeilBuchung::Textseite, Textseite);
    s.WriteByt(bkTeilBuchung::Tage, Tage.Bits());
    s.WriteBoo(bkTeilBuchung::WE, WE);
    s.WriteLon(bkTeilBuchung::Spalten, Spalten);
    s.WriteLon(bkTeilBuchung::KostenSpalten, KostenSpalten);
    s.WriteLon(bkTeilBuchung::Hoehe, Hoehe);
    s.WriteDou(bkTeilBuchung::Breite, Breite);
    s.WriteDou(bkTeilBuchung::Seiten, Seiten);
    s.WriteLon(bkTeilBuchung::Masse, Masse);
    s.WriteLon(bkTeilBuchung::BKosten, BKosten);
    s.WriteLon(bkTeilBuchung::BPrint, BPrint);
    s.WriteLon(bkTeilBuchung::BDigital, BDigital);
    s.WriteBoo(bkTeilBuchung::DZwang, DZwang);
    s.WriteBoo(bkTeilBuchung::DOptional, DOptional);
    s.WriteDou(bkTeilBuchung::DPreis, DPreis);
    s.WriteDou(bkTeilBuchung::DZuschlag, DZuschlag);
    s.WriteBoo(bkTeilBuchung::MaxAuflage, MaxAuflage);
    s.WriteBoo(bkTeilBuchung::Ortspreis, Ortspreis);
    s.WriteDou(bkTeilBuchung::Faktor, Faktor);
    s.WriteDou(bkTeilBuchung::KostenFaktor, KostenFaktor);
    s.WriteDou(bkTeilBuchung::Preis, Preis);
    s.WriteDou(bkTeilBuchung::Zuschlag, Zuschlag);
    s.WriteDou(bkTeilBuchung::Rabatt, Rabatt);
    s.WriteDou(bkTeilBuchung::Bonus, Bonus);
    s.WriteDou(bkTeilBuchung::Nachlass, Nachlass);
    s.WriteDou(bkTeilBuchung::MVG, MVG);
    s.WriteDou(bkTeilBuchung::Skonto, Skonto);
    s.WriteDou(bkTeilBuchung::Prov, Prov);
    // The country bits travel as a signed 32-bit number; BlockLoad casts them back to unsigned
    // before masking, so the cast loses no bit.
    s.WriteLon(bkTeilBuchung::Laender, qint32(Laender.Bits()));
    s.WriteRec(bkTeilBuchung::Limits, Limits.ToBytes());
    s.WriteStr(bkTeilBuchung::TarifHinweis, TarifHinweis);
    // There are more than sixteen error kinds, so the set is written with 32 bits. The 16-bit
    // entry Errors16 is still read but not written.
    s.WriteLon(bkTeilBuchung::Errors, qint32(Errors.Bits()));
    s.WriteByt(bkTeilBuchung::AbschlussArten, AbschlussArten.Bits());
    s.WriteWor(bkTeilBuchung::Preisart, Preisart.Bits());
    s.WriteWor(bkTeilBuchung::Zuschlagsart, Zuschlagsart.Bits());
    s.WriteWor(bkTeilBuchung::Aufschlagsart, Aufschlagsart.Bits());
    s.WriteDou(bkTeilBuchung::Aufschlag, Aufschlag);
    s.WriteDou(bkTeilBuchung::MinAufschlag, MinAufschlag);
    // The older layout, for older programs.
    s.WriteDou(bkTeilBuchung::OldAufschlag, Aufschlagsart.Contains(tfPZA) ? Aufschlag : 0.0);
    // The old add-on entry above carries the amount only under tfPZA, because a nonzero value
    // there is read back as a percentage. The minimum goes out without that condition.
    s.WriteDou(bkTeilBuchung::OldMinAufschlag, MinAufschlag);
    // Flags above bit 4 have no place in the old bytes and are cut off: a word of 0x0123 is stored
    // as 0x03. The full words written before keep them.
    s.WriteByt(bkTeilBuchung::OldPreisart, quint8(Preisart.Bits() & LowFlags));
    s.WriteByt(bkTeilBuchung::OldZuschlagsart, quint8(Zuschlagsart.Bits() & LowFlags));
    // This byte holds two things: the five add-on flags and, in bit 5, the missing tfPZA of the
    // surcharge. Add-on flags of 0x03 give 0x23 when Zuschlagsart lacks tfPZA and stay 0x03 when
    // it has it.
    s.WriteByt(bkTeilBuchung::OldAufschlagsart,
               quint8((Aufschlagsart.Bits() & LowFlags) | (Zuschlagsart.Contains(tfPZA) ? 0 : NoPZAFlag)));
    s.WriteEnd(bkTeilBuchung::Section);
}

// Reads the entries in whatever order they come and settles what depends on several of them after
// the loop. A field without an entry keeps the value it had before. The flag sets are emptied
// first, because the test for the older layout below must see just what this block brought.
void TTeilBuchung::BlockLoad(TBlockStream& s, bool) {
    Preisart = {};
    Zuschlagsart = {};
    Aufschlagsart = {};
    bool flagWords = false; // the layout with flag words
    // Old values wait in locals. BlockStore writes both layouts into the same block, so assigning
    // them at once would overwrite the full flag words and a non-percentage add-on with their
    // reduced copies.
    double oldAufschlag = 0, oldMinAufschlag = 0;
    quint8 oldPreisart = 0, oldZuschlagsart = 0, oldAufschlagsart = 0;
    // A width stored as a whole number, kept aside so that the order of the two width entries does
    // not matter.
    qint32 intBreite = 0;
    while (s.ReadBlock(bkTeilBuchung::Section)) {
        switch (s.ID()) {
        case bkTeilBuchung::ID: ID = s.Lon(); break;
        case bkTeilBuchung::TarifCode: TarifCode = s.Lon(); break;
        case bkTeilBuchung::FixedValues: FixedValues.SetText(s.LongStr()); break;
        case bkTeilBuchung::Name: Name = s.Str(); break;
        case bkTeilBuchung::Zahlung: Zahlung = s.Str(); break;
        case bkTeilBuchung::Traeger: Traeger = s.Lon(); break;
        case bkTeilBuchung::Mappe: Mappe = s.Str(); break;
        case bkTeilBuchung::NLTraeger: NLTraeger = s.Lon(); break;
        case bkTeilBuchung::MTyp: MTyp = s.Byt(); break;
        // The format type can come as a name instead of a number. Both entries set MTyp, so the
        // later one in the block wins.
        case bkTeilBuchung::MTypName: MTyp = FormatTypeByName(s.Str()); break;
        case bkTeilBuchung::GVon: GVon = s.Lon(); break;
        case bkTeilBuchung::GBis: GBis = s.Lon(); break;
        // The byte is checked against the count of the enum; a plain cast would let a damaged file
        // put a value into the row that the enum does not have.
        case bkTeilBuchung::Art: Art = EnumOrFirst<TTarifArt>(s.Byt(), TarifArtCount); break;
        case bkTeilBuchung::SFArt: SFArt = EnumOrFirst<TSFArt>(s.Byt(), SFArtCount); break;
        case bkTeilBuchung::Platz: Platz = s.Str(); break;
        case bkTeilBuchung::Farbe: Farbe = EnumOrFirst<TFarbe>(s.Byt(), FarbeCount); break;
        case bkTeilBuchung::Textseite: Textseite = s.Boo(); break;
        case bkTeilBuchung::Tage: Tage = TTage::FromBits(s.Byt()); break;
        case bkTeilBuchung::WE: WE = s.Boo(); break;
        case bkTeilBuchung::Spalten: Spalten = s.Lon(); break;
        case bkTeilBuchung::KostenSpalten: KostenSpalten = s.Lon(); break;
        case bkTeilBuchung::Hoehe: Hoehe = s.Lon(); break;
        case bkTeilBuchung::Breite: Breite = Num(s); break;
        case bkTeilBuchung::IntBreite: intBreite = s.Lon(); break;
        case bkTeilBuchung::Seiten: Seiten = Num(s); break;
        case bkTeilBuchung::Masse: Masse = s.Lon(); break;
        case bkTeilBuchung::BKosten: BKosten = s.Lon(); break;
        case bkTeilBuchung::BPrint: BPrint = s.Lon(); break;
        case bkTeilBuchung::BDigital: BDigital = s.Lon(); break;
        case bkTeilBuchung::DZwang: DZwang = s.Boo(); break;
        case bkTeilBuchung::DOptional: DOptional = s.Boo(); break;
        case bkTeilBuchung::DPreis: DPreis = Num(s); break;
        case bkTeilBuchung::DZuschlag: DZuschlag = Num(s); break;
        case bkTeilBuchung::MaxAuflage: MaxAuflage = s.Boo(); break;
        case bkTeilBuchung::Ortspreis: Ortspreis = s.Boo(); break;
        case bkTeilBuchung::Faktor: Faktor = Num(s); break;
        case bkTeilBuchung::KostenFaktor: KostenFaktor = Num(s); break;
        case bkTeilBuchung::Preis: Preis = Num(s); break;
        case bkTeilBuchung::Zuschlag: Zuschlag = Num(s); break;
        case bkTeilBuchung::Rabatt: Rabatt = Num(s); break;
        case bkTeilBuchung::Bonus: Bonus = Num(s); break;
        case bkTeilBuchung::Nachlass: Nachlass = Num(s); break;
        case bkTeilBuchung::MVG: MVG = Num(s); break;
        case bkTeilBuchung::Skonto: Skonto = Num(s); break;
        case bkTeilBuchung::Prov: Prov = Num(s); break;
        // The mask drops bits that stand for no country before they enter the set.
        case bkTeilBuchung::Laender: Laender = TLaender::FromBits(quint32(s.Lon()) & LaenderMask); break;
        // QByteArray copies the bytes of the entry here, so the limits are built from data of
        // their own and not from the buffer of the stream.
        case bkTeilBuchung::Limits: Limits = TAnzeigenLimits::FromBytes(QByteArray(s.Data(), s.Len())); break;
        case bkTeilBuchung::TarifHinweis: TarifHinweis = s.Str(); break;
        case bkTeilBuchung::Errors: Errors = TBErrors::FromBits(quint32(s.Lon())); break;
        // The narrower error set of 16 bits; the error kinds above them stay unset.
        case bkTeilBuchung::Errors16: Errors = TBErrors::FromBits(s.Wor()); break;
        case bkTeilBuchung::AbschlussArten: AbschlussArten = TAbschlussArten::FromBits(s.Byt()); break;
        case bkTeilBuchung::Preisart:
            Preisart = TTarifFlags::FromBits(s.Wor());
            // The presence of the entry counts, not its value: a word of 0 also marks the layout
            // with flag words.
            flagWords = true;
            break;
        case bkTeilBuchung::Zuschlagsart:
            Zuschlagsart = TTarifFlags::FromBits(s.Wor());
            flagWords = true;
            break;
        case bkTeilBuchung::Aufschlagsart:
            Aufschlagsart = TTarifFlags::FromBits(s.Wor());
            flagWords = true;
            break;
        case bkTeilBuchung::Aufschlag: Aufschlag = Num(s); break;
        case bkTeilBuchung::MinAufschlag: MinAufschlag = Num(s); break;
        case bkTeilBuchung::OldAufschlag: oldAufschlag = Num(s); break;
        case bkTeilBuchung::OldMinAufschlag: oldMinAufschlag = Num(s); break;
        case bkTeilBuchung::OldPreisart: oldPreisart = s.Byt(); break;
        case bkTeilBuchung::OldZuschlagsart: oldZuschlagsart = s.Byt(); break;
        case bkTeilBuchung::OldAufschlagsart: oldAufschlagsart = s.Byt(); break;
        default: break;
        }
    }
    // A whole-number width other than 0 replaces Breite, wherever the two stood in the block. 0
    // means that there was no such entry.
    if (intBreite != 0)
        Breite = intBreite;
    // Format types count from 1; a row left with 0 gets the first one.
    if (MTyp == 0)
        MTyp = 1;
    // A row of the older layout: flag bytes, and the add-on as a percentage only. A row with flag
    // words keeps its add-on even when all its flags are empty.
    if (!flagWords && Preisart.Empty() && Zuschlagsart.Empty() && Aufschlagsart.Empty()) {
        // The mask matters most for the third byte: 0x23 yields the flags 0x03, while its bit 5 is
        // evaluated separately below.
        Preisart = TTarifFlags::FromBits(oldPreisart & LowFlags);
        Zuschlagsart = TTarifFlags::FromBits(oldZuschlagsart & LowFlags);
        Aufschlagsart = TTarifFlags::FromBits(oldAufschlagsart & LowFlags);
        Aufschlag = oldAufschlag;
        MinAufschlag = oldMinAufschlag;
        // The old layout has no flag for the percentage; a nonzero amount implies it. An amount of
        // 0 leaves tfPZA out.
        if (oldAufschlag != 0)
            Aufschlagsart.Include(tfPZA);
        // The bit is negative, so its absence switches tfPZA on. A block with neither flag words
        // nor flag bytes ends with Zuschlagsart holding just tfPZA.
        if ((oldAufschlagsart & NoPZAFlag) == 0)
            Zuschlagsart.Include(tfPZA);
    }
    // Has to follow the loop, since the ID is known only then. OldID keeps the number under which
    // the row was loaded.
    OldID = ID;
    // A planner's value given in thousands is carried over to the field that counts single copies:
    // 12.5 becomes 12500. A value already fixed there wins. FixedValues must have been loaded for
    // this, hence after the loop.
    if (IsFixed(fbBKostenTsd) && !IsFixed(fbBKosten))
        FixedValues.SetValue(fbBKosten, GetInternalValue(fbBKostenTsd).toDouble() * 1000);
    // Without a print run of its own the row takes the one used for the costs: BKosten 40000 and
    // BPrint 0 give BPrint 40000.
    if (BPrint == 0)
        BPrint = BKosten;
}

// ---- block 4150 ------------------------------------------------------------------------------

void TBuchung::BlockStore(TBlockStream& s) const {
    // The block nests: first the booking's own row as a 4100 block, then the booking fields, the
    // parts and the dates. BlockLoad expects exactly this nesting.
    s.WriteBegin(bkBuchung::Section);
    TTeilBuchung::BlockStore(s);
    s.WriteLon(bkBuchung::NLGruppe, NLGruppe);
    s.WriteByt(bkBuchung::Fix, Fix);
    s.WriteByt(bkBuchung::Schutz, Schutz);
    s.WriteBoo(bkBuchung::RabattPlus, RabattPlus);
    s.WriteByt(bkBuchung::AusArt, AusArt);
    s.WriteByt(bkBuchung::AusFix, AusFix);
    s.WriteByt(bkBuchung::AusRef, AusRef);
    // The parts need a block around them, because they use the same section number as the
    // booking's own row. Without it BlockLoad would read each part over the fields of the booking
    // itself.
    s.WriteBegin(bkBuchung::Teile);
    for (const auto& p : Teile)
        p->BlockStore(s);
    s.WriteEnd(bkBuchung::Teile);
    // Dates have a section number of their own and need no block around them. They are written in
    // list order, which matters because TTermin::GetID derives the ID of a date from its position.
    for (const auto& t : Termine)
        t->BlockStore(s);
    s.WriteEnd(bkBuchung::Section);
}

void TBuchung::BlockLoad(TBlockStream& s, bool insert) {
    // Loading adds a new object for each nested block, so parts and dates already present have to
    // go first, or they would stand beside the loaded ones.
    Teile.clear();
    Termine.clear();
    while (s.ReadBlock(bkBuchung::Section)) {
        switch (s.ID()) {
        case bkTeilBuchung::Section:
            // A length of 0 marks the start of a nested block. An entry with the same number but
            // with data is none and is passed over; descending into it would read the entries that
            // follow as fields of the row.
            if (s.Len() == 0)
                TTeilBuchung::BlockLoad(s, insert);
            break;
        case bkBuchung::NLGruppe: NLGruppe = s.Lon(); break;
        case bkBuchung::Fix: Fix = EnumOrFirst<TBFix>(s.Byt(), BFixCount); break;
        case bkBuchung::Schutz: Schutz = EnumOrFirst<TBSchutz>(s.Byt(), BSchutzCount); break;
        case bkBuchung::RabattPlus: RabattPlus = s.Boo(); break;
        case bkBuchung::AusArt: AusArt = EnumOrFirst<TTarifArt>(s.Byt(), TarifArtCount); break;
        case bkBuchung::AusFix: AusFix = EnumOrFirst<TAusFix>(s.Byt(), AusFixCount); break;
        case bkBuchung::AusRef: AusRef = s.Byt(); break;
        case bkBuchung::AusRefName: AusRef = FormatTypeByName(s.Str()); break;
        case bkTermin::Section:
            // The date is created in this booking first and then fills itself, consuming the
            // stream up to the end of its own block.
            if (s.Len() == 0)
                NewTermin().BlockLoad(s, insert);
            break;
        case bkBuchung::Teile:
            // Runs until the end of the block around the parts, so that the outer loop goes on
            // with the next entry of the booking. Other entries in between are skipped.
            while (s.ReadBlock(bkBuchung::Teile))
                if (s.ID() == bkTeilBuchung::Section && s.Len() == 0)
                    AddTeil().BlockLoad(s, insert);
            break;
        default: break;
        }
    }
    // An inserted booking starts with a fixed status of its own, whatever the block says, so this
    // must come after the loop. On plain loading the stored values stay. The loaders of rows and
    // dates receive the flag too but do not use it.
    if (insert) {
        Fix = bfPlus;
        Schutz = bsGesetzt;
    }
}

// ---- block 4190 ------------------------------------------------------------------------------

void TTermin::BlockLoad(TBlockStream& s, bool) {
    // A day beyond the calendar can only come from a damaged file: held on it, the deadlines
    // counted back from the date and the days between them stay in range. 0 (no day) stays.
    const auto day = [](qint32 d) { return d == 0 ? 0 : std::clamp(d, FirstCalendarDay, LastCalendarDay); };
    // The deadlines are taken as stored and not calculated anew, so a loaded date shows what it
    // showed when saved. Entries that are missing leave their fields unchanged.
    while (s.ReadBlock(bkTermin::Section)) {
        switch (s.ID()) {
        case bkTermin::Erscheinung: Erscheinung = day(s.Lon()); break;
        case bkTermin::Abschluss: Abschluss = day(s.Lon()); break;
        case bkTermin::Anlieferung: Anlieferung = day(s.Lon()); break;
        case bkTermin::Uhrzeit: {
            const double v = s.Dou();
            Uhrzeit = std::isfinite(v) ? v : 0.0; // a time that is no number: none
            break;
        }
        case bkTermin::FixedValues: FixedValues.SetText(s.LongStr()); break;
        default: break;
        }
    }
}

void TTermin::BlockStore(TBlockStream& s) const {
    // Calculated deadlines and the planner's fixed values are stored side by side;
    // GetInternalValue lets the fixed ones win again after loading.
    s.WriteBegin(bkTermin::Section);
    s.WriteLon(bkTermin::Erscheinung, Erscheinung);
    s.WriteLon(bkTermin::Abschluss, Abschluss);
    s.WriteLon(bkTermin::Anlieferung, Anlieferung);
    s.WriteDou(bkTermin::Uhrzeit, Uhrzeit);
    s.WriteLongStr(bkTermin::FixedValues, FixedValues.Text());
    s.WriteEnd(bkTermin::Section);
}
