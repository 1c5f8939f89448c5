// tests/tables/FaceTestSupport.h
#pragma once
#include "BuchungFixture.h"
#include "SmallDemo.h"
#include "face/unClipboard.h"
#include "face/unFace.h"
#include "files/unBlockStream.h"
#include "plan/unPlan.h"
#include "refdata/unGData.h"
#include "refdata/unZData.h"
#include "survey/unMAData.h"

#include <QBuffer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Helpers of the tests of the table presenters.

// The bytes a writer puts into a plan file.
inline QByteArray Written(const std::function<void(TBlockStream&)>& write) {
    auto s = TBlockStream::MemCreate();
    write(*s);
    return qobject_cast<QBuffer*>(s->Stm())->data();
}

// A stream over the bytes whose current block is the first (a table's begin block), as a loader
// finds it.
inline std::unique_ptr<TBlockStream> OpenSection(const QByteArray& bytes) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    auto s = std::make_unique<TBlockStream>(std::move(buffer));
    s->ReadBlock(0);
    return s;
}

// The int32 values of every block with that number, in file order.
inline std::vector<qint32> LeafValues(const QByteArray& bytes, quint16 id) {
    std::vector<qint32> values;
    auto s = OpenSection(bytes);
    do {
        if (s->ID() == id)
            values.push_back(s->Lon());
    } while (s->ReadBlock(0xFFFF));
    return values;
}

// What the table models put on the clipboard during the scope.
class TClipboardProbe {
public:
    TClipboardProbe() {
        SetClipboardFunc([this](const QString& t) { Text = t; });
    }
    ~TClipboardProbe() { SetClipboardFunc({}); }
    TClipboardProbe(const TClipboardProbe&) = delete;
    TClipboardProbe& operator=(const TClipboardProbe&) = delete;
    QString Text;
};

// The top-level rows in the order a view sorted by the face's keys shows them, after the view
// read the rows (which unlocks the face).
inline std::vector<TFieldRow*> SortedTop(TFace& face) {
    face.Unlock();
    face.PrepareSort();
    std::vector<TFieldRow*> rows;
    for (const auto& r : face.Rows())
        rows.push_back(r.get());
    std::stable_sort(rows.begin(), rows.end(), [](const TFieldRow* a, const TFieldRow* b) {
        return CompareSortKeys(a->SortValue, b->SortValue) < 0;
    });
    return rows;
}

// Only the listed columns shown, in the face's order.
inline void ShowOnly(TFace& face, std::initializer_list<qint32> ids) {
    for (qint32 i = 0; i < face.Fields.Count(); ++i) {
        const qint32 id = face.Fields.Col(i).ID;
        face.Fields.SetVisible(id, std::find(ids.begin(), ids.end(), id) != ids.end());
    }
}

// A new plan on the small demo set, on a day of the data's tariff year.
struct TDemoPlan {
    TDemoPlan() { Plan.SetNew(false); }
    TDemoPlan(const TDemoPlan&) = delete;
    TDemoPlan& operator=(const TDemoPlan&) = delete;

    TSmallDemo Demo;
    buchung_test::TClockScope Clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    std::unique_ptr<TMAData> Survey = TMAData::Open(QStringLiteral(ORV_DEMO_SMALL_DIR "/orvm.dat"));
    TPlan Plan{*Survey, QStringLiteral("Ausgabe 17.12.2026")};
};
