// tests/core/ZViewFixture.h
#pragma once
#include "BuchungFixture.h"
#include "SurveyFixture.h"
#include "files/unBlockStream.h"
#include "survey/unMAView.h"
#include "views/unZView.h"
#include "views/unZViewBlocks.h"

#include <QBuffer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zview_test {

using namespace buchung_test;

// A plan's newspaper view over newspaper data built in memory and a small survey, with a request
// handler that answers as the main window does (the plan's settings, target groups and contract
// discounts) and records every other request.
struct TViewFixture {
    explicit TViewFixture(const TRefDataBuilder& b, const TSurveyFixture& survey = OnePerson())
        : Clock(QDateTime(QDate(2025, 3, 5), QTime(10, 0))), Ref(b), Survey(survey.Build()),
          MA(std::make_unique<TMAView>(*Survey)), Log([this](quint8 code, const QVariant& arg, QVariant& result) {
              switch (code) {
              case rqNewspaperSetup: result = ObjectArg(View->Setup.get()); break;
              case rqMAView: result = ObjectArg(MA.get()); break;
              case rqContractDiscount: result = View->GetAbschlussRabatt(arg.toInt()); break;
              case rqContractCashDiscount: result = View->GetAbschlussSkonto(arg.toInt()); break;
              default: break;
              }
          }) {
        MA->SetNew();
        View = std::make_unique<TZView>(*MA, *Survey);
        View->SetNew();
        Following.push_back(View->Buchungen->RowsChanging.Subscribe([this] { ++RowsChanging; }));
        Following.push_back(View->Buchungen->TermineChanging.Subscribe([this] { ++TermineChanging; }));
    }

    static TSurveyFixture OnePerson() {
        TSurveyFixture s;
        s.Person(1);
        return s;
    }

    TZBasis& Basis(qint32 code) const {
        TZBasis* b = View->GetBasis(code);
        if (!b)
            throw std::runtime_error("no newspaper " + std::to_string(code));
        return *b;
    }

    int CountRequests(quint8 code) const { return Log.Count(code); }

    TClockScope Clock;
    TRefDataScope Ref;
    std::unique_ptr<TMAData> Survey;
    std::unique_ptr<TMAView> MA;
    std::unique_ptr<TZView> View;
    TRequestLog Log;
    // How often the list told its tables to let go of their rows, of the insertion dates.
    int RowsChanging = 0;
    int TermineChanging = 0;
    std::vector<TSubscription> Following;
};

// Section 3100 of a view written to memory.
inline QByteArray Stored(const TZView& v) {
    auto s = TBlockStream::MemCreate();
    v.BlockStore(*s);
    return static_cast<QBuffer*>(s->Stm())->data();
}

// Reads section 3100 from bytes that begin with its begin block.
inline void Load(TZView& v, const QByteArray& bytes, bool insert) {
    auto s = TBlockStream::MemCreate();
    s->Stm()->write(bytes);
    s->Stm()->seek(0);
    if (s->ReadBlock(0) && s->ID() == bkZView::Section)
        v.BlockLoad(*s, insert);
}

} // namespace zview_test
