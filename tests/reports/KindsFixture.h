// tests/reports/KindsFixture.h
// The plan of the report kinds' tests: the small demo set with its area and newspaper tables, a
// few districts and newspapers booked; and what the tests read of a built matrix.
#pragma once
#include "FaceTestSupport.h"
#include "gebiete/unGFace.h"
#include "engine/unCustomReport.h"
#include "zeitungen/unZFace.h"
#include "views/unGView.h"
#include "views/unZView.h"

#include <gtest/gtest.h>

#include <algorithm>

inline QStringList RowNames(const TMatrix& m) {
    QStringList out;
    auto walk = [&](auto& self, const TMatrixItems& items) -> void {
        for (const auto& i : items) {
            out << static_cast<const TMatrixRow&>(*i).Name;
            self(self, i->Children);
        }
    };
    walk(walk, m.Rows);
    return out;
}

inline std::vector<qint32> ColIDs(const TMatrix& m) {
    std::vector<qint32> ids;
    for (const auto& c : m.Cols)
        ids.push_back(static_cast<const TMatrixCol&>(*c).ID);
    return ids;
}

inline QStringList ColNames(const TMatrix& m) {
    QStringList names;
    for (const auto& c : m.Cols)
        names << static_cast<const TMatrixCol&>(*c).Name;
    return names;
}

// A plan of the small demo set with its area and newspaper tables: the first three districts
// booked, and the first three newspapers with a price that the districts offer.
class Kinds : public ::testing::Test {
protected:
    void SetUp() override {
        G.SetNew();
        Z.SetNew();
        G.SetArt(gaKreis);
        for (const auto& r : G.Rows())
            if (Kreise.size() < 3)
                Kreise.push_back(static_cast<TGRow*>(r.get())->Basis);
        for (TGBasis* k : Kreise)
            P.GView().SetBelegung(*k, true);
        P.GView().CompleteBelegung();
        Z.NewRows();
        for (const auto& r : Z.Rows())
            if (TZBasis* b = static_cast<TZRow*>(r.get())->Basis; Papers.size() < 3 && b->Preis() > 0) {
                Z.ToggleBelegung(*b);
                Papers.push_back(b);
            }
        ASSERT_EQ(Kreise.size(), 3u);
        ASSERT_EQ(Papers.size(), 3u);
        // The views read the rows: the tables answer their sort keys.
        G.Unlock();
        Z.Unlock();
    }
    TField* GField(qint32 id) { return P.GView().Fields.GetField(id); }
    // The booked newspapers (a title booked books its editions), by name.
    QStringList Booked() const {
        QStringList names;
        for (const auto& z : P.ZView().Basen)
            if (z->GetBelegung() == zbTGebucht || z->GetBelegung() == zbVGebucht)
                names << z->Name();
        return Sorted(names);
    }
    static QStringList Sorted(QStringList l) {
        std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
        return l;
    }

    TDemoPlan D;
    TPlan& P = D.Plan;
    TGFace G{P};
    TZFace Z{P};
    std::vector<TGBasis*> Kreise;
    std::vector<TZBasis*> Papers;
};

inline std::vector<qint32> RowIDs(const TMatrix& m) {
    std::vector<qint32> ids;
    for (const auto& r : m.Rows)
        ids.push_back(static_cast<const TMatrixRow&>(*r).ID);
    return ids;
}

inline QByteArray Stored(const TCustomReport& r) {
    return Written([&](TBlockStream& s) { r.BlockStore(s); });
}
