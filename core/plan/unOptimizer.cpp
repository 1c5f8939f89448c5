// core/plan/unOptimizer.cpp
#include "plan/unOptimizer.h"

#include "views/unGView.h"
#include "views/unZView.h"

#include <bit>
#include <unordered_map>

// Only references are kept, so both views must outlive the optimiser; TPlan's destructor resets it
// before them.
TOptimizer::TOptimizer(TZView& zView, TGView& gView) : ZView(zView), GView(gView) {}

void TOptimizer::Run() {
    Choose(Gather());
    Book();
}

// Newspapers are passed on as positions in ZView.Basen, which Choose turns back into pointers, so
// that list must keep its content and order between the two calls.
TOptInput TOptimizer::Gather() {
    const TZSetup& setup = *ZView.Setup;
    WE = setup.Aus->WE;
    GList.clear();
    ZList.clear();
    ZBelegt.clear();

    TOptInput in;
    in.Params = {setup.MiAufl, setup.HHAbd, setup.MaAnt, setup.LWert, setup.Art, setup.NurOrt};

    // The targets: the fully booked municipalities at a municipality level, else the districts.
    const TGebietsArt level = GView.Art;
    // The three municipality levels share one target kind: gaBIK, for example, gathers gaGem
    // records, while any level not named here gathers gaKreis.
    const TGebietsArt art = level == gaGem || level == gaBIK || level == gaBIKStruktur ? gaGem : gaKreis;
    const int day = WE ? 1 : 0;
    for (const auto& b : GView.Basen) {
        if (b->Belegung() != gbVoll || b->Art() != art)
            continue;
        GList.push_back(b.get());
        TOptGebiet g;
        g.Haushalte = b->Gebiet.DtHaushalte();
        g.LWertEinw = b->Gebiet.LWertEinw();
        const TAuflagen auflagen = b->GetAuflagen();
        const TLWerte lwerte = b->GetLWerte();
        // The area's atoms are those of the records it gathers.
        for (std::size_t w = 0; w < b->Atoms.Words.size(); ++w)
            for (quint64 bits = b->Atoms.Words[w]; bits != 0; bits &= bits - 1) {
                // Each pass takes the lowest set bit and the loop step then clears it: bit 3 of
                // word 1 gives atom 1 * 64 + 3 = 67.
                const std::size_t a = w * 64 + std::size_t(std::countr_zero(bits));
                // The range test must come first, as it guards the array indexing. Atoms with
                // neither circulation nor L-value are dropped because they would add nothing to
                // the solver's sums.
                if (a >= 1 && a <= MaxAtom && (auflagen[a][day] != 0 || lwerte[a] != 0))
                    g.Atoms.push_back({qint32(a), auflagen[a][day], lwerte[a]});
            }
        in.Gebiete.push_back(std::move(g));
    }
    CopyXBools(GView.AboGesamt, in.AboGesamt);
    CopyXBools(GView.MarktGesamt, in.MarktGesamt);

    // Reading the booking list brings it up to date, so that prices and fixed bookings are current.
    ZView.BuchungenCount();
    // All positions are assigned before any newspaper is converted, since a parent may stand later
    // in the list than its child. A parent absent from the list makes at() throw.
    std::unordered_map<const TZBasis*, qint32> index;
    for (const auto& z : ZView.Basen)
        index.emplace(z.get(), qint32(index.size()));
    in.Zeitungen.reserve(ZView.Basen.size());
    for (const auto& z : ZView.Basen) {
        TOptZeitung o;
        o.Art = z->Traeger.Art();
        o.Abo = z->Traeger.AuflArt().Contains(zaRe);
        o.Kombi = z->Traeger.Kombi();
        o.NurOrt = z->Traeger.NurOrt();
        o.Fixed = z->BuchungFixed();
        const TBuchung* def = z->Buchung();
        o.Excluded = def && def->Fix == bfMinus;
        o.Preis = z->Preis();
        o.Auflage = z->GetAuflage();
        // Set against Auflage for the minimum share: 5000 of 40000 copies is 12.5 per cent, which
        // passes a MiAufl of 10.
        o.GebietsAuflage = z->GetGebietsAuflage(ZView.GAuflagen, WE);
        o.Atoms = z->Atoms;
        o.Atom = z->Atom;
        for (const TZBasis* p : z->Parents)
            o.Parents.push_back(index.at(p));
        in.Zeitungen.push_back(std::move(o));
    }
    return in;
}

void TOptimizer::Choose(const TOptInput& in) {
    TOptResult r = OptimizeZeitungen(in);
    ZList.clear();
    ZBelegt.clear();
    for (qint32 i : r.ZList)
        ZList.push_back(ZView.Basen[std::size_t(i)].get());
    for (qint32 i : r.ZBelegt)
        ZBelegt.push_back(ZView.Basen[std::size_t(i)].get());
    Belegt = std::move(r.Belegt);
    AboBelegt = std::move(r.AboBelegt);
}

// Needs a finished Choose: Gather empties ZBelegt, so calling this straight after it would hand
// over an empty choice.
void TOptimizer::Book() { ZView.MakeBelegung(ZBelegt); }
