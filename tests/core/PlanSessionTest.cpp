// tests/core/PlanSessionTest.cpp
// A planner's session on the small demo set, without any window: a new plan, two districts
// booked, the automatic booking on, the newspapers chosen for the districts, their costs and
// the reach in a target group; then the plan saved, opened again and restored from a snapshot,
// each time with every figure as before.
#include "base/unDate.h"
#include "booking/unBuchung.h"
#include "fields/unBuchungFIDs.h"
#include "fields/unZViewFIDs.h"
#include "files/unBlockStream.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "survey/unMAData.h"
#include "survey/unMAView.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Everything the planner reads off the plan.
struct TFigures {
    // Per booking: newspaper, name, dates, gross, customer net, agency net, total.
    std::vector<std::tuple<qint32, QString, int, double, double, double, double>> Buchungen;
    std::vector<double> Kosten;      // the plan's costs by kind
    std::vector<QString> Ergebnisse; // results of target group 1
    std::vector<int> Gebiete;        // the booked areas
    std::vector<QString> Werte;      // circulation of the booked newspapers in each district
    qint64 Auflage = 0;              // the booked circulation of all bookings in the booked areas

    bool operator==(const TFigures&) const = default;
};

void PrintTo(const TFigures& f, std::ostream* os) {
    for (const auto& [code, name, dates, brutto, kNetto, aNetto, gesamt] : f.Buchungen)
        *os << "\n  " << code << ' ' << name.toStdString() << ' ' << dates << "x " << brutto << ' ' << kNetto << ' '
            << aNetto << ' ' << gesamt;
    for (const QString& e : f.Ergebnisse)
        *os << "\n  " << e.toStdString();
    *os << "\n  Auflage " << f.Auflage;
}

class PlanSession : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const QString dir = QStringLiteral(ORV_DEMO_SMALL_DIR);
        OpenZStore(dir + QStringLiteral("/orvz.dat"));
        OpenGStore(dir + QStringLiteral("/orvg.dat"));
        Survey = TMAData::Open(dir + QStringLiteral("/orvm.dat")).release();
    }
    static void TearDownTestSuite() {
        delete Survey;
        FreeGStore();
        FreeZStore();
    }
    void SetUp() override {
        SetClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    }
    void TearDown() override { SetClock({}); }

    static TFigures Read(TPlan& p, const std::vector<TGBasis*>& kreise) {
        TFigures f;
        for (int i = 0; i < p.ZView().BuchungenCount(); ++i) {
            const TBuchung& b = *p.ZView().GetBuchung(i);
            const TZBasis* z = p.ZView().GetBasis(b.Traeger);
            f.Buchungen.emplace_back(b.Traeger, z ? z->Name() : QString(), int(b.Termine.size()), b.GetKosten(kaBrutto),
                                     b.GetKosten(kaKNetto), b.GetKosten(kaANetto), b.GetKosten(kaGesamt));
            f.Auflage += p.GetGebAuflage(b);
        }
        for (const TKostenart k : {kaBrutto, kaKNetto, kaANetto, kaANettoSkt, kaKPreis, kaGesamt})
            f.Kosten.push_back(p.ZView().GetKosten(k));
        for (const TMAPResult mp : {mpNRWPro, mpNRWTsd, mpPrNRW, mpBRWPro, mpBRWTsd, mpPrBRW, mpFal, mpKonNut})
            f.Ergebnisse.push_back(p.GetMAResult(1, mp));
        for (const TGBasis* g : p.GView().GetBelegungsAtome())
            f.Gebiete.push_back(g->Code());
        TFields fields(fiZFace);
        const TField& gebiet = *fields.AddField(zvGebietsAuflage, fkNum, QStringLiteral("Auflage (Gebiet)"),
                                                QStringLiteral("#,##0"), {fpTot});
        for (const TGBasis* k : kreise)
            f.Werte.push_back(p.GetZGValue(nullptr, k, gebiet, vfCooked3).toString());
        return f;
    }

    static TMAData* Survey;
};

TMAData* PlanSession::Survey = nullptr;

// Every cell a booking, each of its parts and each of its dates shows, by column ID as text; and
// the same of every newspaper's default booking.
struct TCells {
    QStringList Buchungen;
    QStringList Defaults;
    bool operator==(const TCells&) const = default;
};

// The cells that differ, the first few of them.
std::string Differ(const QStringList& a, const QStringList& b) {
    std::string r = std::to_string(a.size()) + " / " + std::to_string(b.size()) + " cells";
    int shown = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()) && shown < 8; ++i)
        if (a[i] != b[i]) {
            r += "\n  " + a[i].toStdString() + "\n  " + b[i].toStdString();
            ++shown;
        }
    return r;
}

void AddCells(QStringList& l, const QString& row, const IFieldRow& r) {
    for (qint32 fid = 1; fid <= fbVerlag; ++fid)
        l << row + u' ' + QString::number(fid) + u'=' + r.GetInternalValue(fid).toString();
    for (qint32 fid = fbWocheFirst; fid < fbWocheFirst + 3; ++fid)
        l << row + u' ' + QString::number(fid) + u'=' + r.GetInternalValue(fid).toString();
}

void AddBuchung(QStringList& l, const QString& name, const TBuchung& b) {
    AddCells(l, name, b);
    for (std::size_t i = 0; i < b.Teile.size(); ++i)
        AddCells(l, name + QStringLiteral(" Teil %1").arg(i), *b.Teile[i]);
    for (std::size_t i = 0; i < b.Termine.size(); ++i)
        AddCells(l, name + QStringLiteral(" Termin %1").arg(i), *b.Termine[i]);
}

TCells Cells(TPlan& p) {
    TCells c;
    for (int i = 0; i < p.ZView().BuchungenCount(); ++i)
        AddBuchung(c.Buchungen, QStringLiteral("Buchung %1").arg(i), *p.ZView().GetBuchung(i));
    for (const auto& z : p.ZView().Basen)
        AddBuchung(c.Defaults, QStringLiteral("Zeitung %1").arg(z->Code()), *z->Buchung());
    return c;
}

TEST_F(PlanSession, APlanBookedSavedOpenedAndRestoredKeepsEveryFigure) {
    TPlan p(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
    p.SetNew(false);
    std::vector<TGBasis*> kreise;
    for (const auto& g : p.GView().Basen)
        if (g->Art() == gaKreis && kreise.size() < 2)
            kreise.push_back(g.get());
    ASSERT_EQ(kreise.size(), 2u);
    for (TGBasis* k : kreise)
        p.GView().SetBelegung(*k, true);
    p.ZView().SetBuchAuto(true);
    p.Optimize();

    const TFigures booked = Read(p, kreise);
    ASSERT_FALSE(booked.Buchungen.empty());
    EXPECT_GT(booked.Kosten.back(), 0);
    EXPECT_GT(booked.Auflage, 0);
    EXPECT_EQ(booked.Gebiete, (std::vector<int>{kreise[0]->Code(), kreise[1]->Code()}));
    // Some of target group 1 is reached.
    EXPECT_GT(p.MAView().GetPResult(1, 0, 0, mrNRWPro), 0);

    // Saved to a file and opened into the plan, which starts afresh.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kampagne.orv4"));
    {
        auto s = TBlockStream::FileCreate(file, QStringLiteral("Orv 4"));
        p.BlockStore(*s);
        s->Commit();
    }
    p.SetNew(false);
    ASSERT_TRUE(Read(p, kreise).Buchungen.empty());
    {
        auto s = TBlockStream::FileOpen(file);
        ASSERT_TRUE(s->ReadBlock(0));
        ASSERT_EQ(s->ID(), bkPlan::Section);
        p.BlockLoad(*s, false);
        s->TestReadEnd();
    }
    EXPECT_EQ(Read(p, kreise), booked);

    // An undo step: the plan written to memory before a change and read back afterwards.
    auto snapshot = TBlockStream::MemCreate();
    p.BlockStore(*snapshot);
    p.GView().SetBelegung(*kreise[1], false);
    p.Optimize();
    ASSERT_NE(Read(p, kreise), booked);
    snapshot->Stm()->seek(0);
    ASSERT_TRUE(snapshot->ReadBlock(0));
    p.BlockLoad(*snapshot, false);
    EXPECT_EQ(Read(p, kreise), booked);
}

// Undo takes the prices of the run instead of pricing again; an opened file is priced against the
// data. Both give the same plan: every cell of every booking and default booking alike, also after
// contract discounts and the ad set-up changed in between.
TEST_F(PlanSession, UndoGivesEveryCellOfThePlanOpenedFromItsFile) {
    QTemporaryDir dir;
    for (const bool automatisch : {false, true}) {
        SCOPED_TRACE(automatisch ? "automatic" : "by hand");
        TPlan p(*Survey, QStringLiteral("Ausgabe 17.12.2026"));
        p.SetNew(false);
        TZView& z = p.ZView();
        std::vector<TGBasis*> kreise;
        for (const auto& g : p.GView().Basen)
            if (g->Art() == gaKreis && kreise.size() < 3)
                kreise.push_back(g.get());
        ASSERT_EQ(kreise.size(), 3u);
        p.GView().SetBelegung(*kreise[0], true);
        p.GView().SetBelegung(*kreise[1], true);
        if (automatisch) {
            TZSetup s;
            s.Assign(*z.Setup);
            s.BuchAuto = s.BuchWahl = s.BuchErw = true;
            z.SetSetup(s);
            p.Optimize();
        } else {
            z.SetBuchAuto(false);
            // Booked by hand, with dates, fixes, protection, a fixed discount and contract discounts.
            for (const auto& b : z.Basen)
                if (b->GetInternalValue(zvGebietsAuflage).toLongLong() > 0 && b->Preis() > 0)
                    z.SetBelegung(*b, true, true);
            for (int i = 0; i < z.BuchungenCount(); ++i) {
                TBuchung& b = *z.GetBuchung(i);
                if (i % 3 == 0)
                    z.SetFrequenz(b, 3);
                if (i % 4 == 1)
                    z.SetSchutz(b, bsGesetzt, true);
                if (i % 5 == 2)
                    z.SetValueBuchung(b, fbRabatt, 12.5);
                if (i % 2 == 0)
                    z.GetBasis(b.Traeger)->AbschlussRabatt = 5 + i;
            }
            for (const auto& b : z.Basen)
                if (b->GetBelegung() == zbNicht && b->Preis() > 0 && !b->Traeger.Kombi()) {
                    z.ForceFrequenz(b->Buchung(), 2);
                    break;
                }
            z.ValidateAbschluss();
        }
        ASSERT_GT(z.BuchungenCount(), 2);
        const QString file = dir.filePath(QStringLiteral("plan.orv4"));
        {
            auto s = TBlockStream::FileCreate(file, QStringLiteral("Orv 4"));
            p.BlockStore(*s);
            s->Commit();
        }
        auto snapshot = TBlockStream::MemCreate();
        p.BlockStore(*snapshot);
        const auto undo = [&] {
            snapshot->Stm()->seek(0);
            ASSERT_TRUE(snapshot->ReadBlock(0));
            p.BlockLoad(*snapshot, false);
        };

        // A step: another district, other contract discounts.
        p.GView().SetBelegung(*kreise[2], true);
        for (const auto& b : z.Basen)
            b->AbschlussRabatt += 3;
        z.ValidateAbschluss();
        automatisch ? p.Optimize() : z.SetBelegung(*z.Basen.front(), true, true);
        undo();
        const TCells undone = Cells(p);

        z.Buchungen->ForgetPriced();
        {
            auto s = TBlockStream::FileOpen(file);
            ASSERT_TRUE(s->ReadBlock(0));
            p.BlockLoad(*s, false);
        }
        const TCells opened = Cells(p);
        EXPECT_TRUE(undone.Buchungen == opened.Buchungen) << Differ(undone.Buchungen, opened.Buchungen);
        EXPECT_TRUE(undone.Defaults == opened.Defaults) << Differ(undone.Defaults, opened.Defaults);

        // A step of another ad set-up, taken back.
        TZSetup farbig;
        farbig.Assign(*z.Setup);
        farbig.Aus->Farbe = fa4c;
        z.SetSetup(farbig);
        undo();
        const TCells again = Cells(p);
        EXPECT_TRUE(again.Buchungen == opened.Buchungen) << Differ(again.Buchungen, opened.Buchungen);
        EXPECT_TRUE(again.Defaults == opened.Defaults) << Differ(again.Defaults, opened.Defaults);
    }
}

} // namespace
