// app/import/unImportPlan.cpp
#include "import/unImportPlan.h"

#include "base/unError.h"
#include "base/unFormat.h"
#include "base/unMainRequest.h"
#include "fields/unFields.h"
#include "import/unImport.h"
#include "orte/unOGFace.h"
#include "plan/unPlan.h"
#include "views/unOView.h"
#include "views/unZView.h"

#include <cmath>

namespace {

// Linear search over the columns that skips null entries, which a receiver leaves behind when it
// moves a column out. The pointer is borrowed from fields; null means that no column has this id.
const TDataField* FieldByID(const TDataFields& fields, qint32 id) {
    for (const auto& f : fields)
        if (f && f->ID == id)
            return f.get();
    return nullptr;
}

// Walks the rows 1, 2, ... with the newspaper each names; a row without one gets null.
template <class F> void ForRows(TPlan& plan, const TDataFields& fields, F f) {
    const TDataField* code = FieldByID(fields, ImportID::Orv);
    const TDataField* zis = FieldByID(fields, ImportID::ZIS);
    // With both columns present the code decides alone: a row whose code finds no newspaper is not
    // looked up again by its ZIS.
    const TDataField* rows = code ? code : zis;
    // With neither column f is not called, so ImportBuchungen then answers 0 rows left out.
    if (!rows)
        return;
    TZView& z = plan.ZView();
    const qint32 n = rows->MaxNumCode();
    TZUpdateScope update(z);
    for (qint32 p = 1; p <= n; ++p) {
        if (p % 10 == 0)
            SendProgress(QStringLiteral("Import: ") + FormatFloat(QStringLiteral("0 %"), double(p) / n * 100));
        const qint32 key = qint32(rows->GetValue(qint64(p)).toDouble());
        TZBasis* b = key <= 0 ? nullptr : code ? z.GetBasis(key) : z.GetBasisByZIS(key);
        f(p, b);
    }
}

} // namespace

int ImportBuchungen(TPlan& plan, const TDataFields& fields) {
    int left = 0;
    ForRows(plan, fields, [&](qint32, TZBasis* b) {
        if (!b || !plan.ZView().SetImportBuchung(b->Code()))
            ++left;
    });
    return left;
}

int ImportSchaltungen(TPlan& plan, const TDataFields& fields) {
    const TDataField* termin = FieldByID(fields, ImportID::Termin);
    int left = 0;
    // The rows' dates are set together: the booking list is brought up to date once, the tables
    // follow once.
    TZUpdateScope update(plan.ZView());
    std::vector<std::pair<qint32, qint32>> dates;
    ForRows(plan, fields, [&](qint32 p, TZBasis* b) {
        // An empty date would be an insertion on 30.12.1899.
        const double date = termin ? std::round(termin->GetValue(qint64(p)).toDouble()) : 0;
        // The date is a rounded day number, so 45000.4 becomes 45000. Without a date column it
        // stays 0 and the row counts as left out.
        if (!b || date <= 0)
            ++left;
        else
            dates.emplace_back(b->Code(), qint32(date));
    });
    // A null in the answer is a date that gave no insertion; it adds to the rows already left out
    // above.
    for (const TTermin* t : plan.ZView().SetImportSchaltungen(dates))
        if (!t)
            ++left;
    return left;
}

std::vector<TField*> ImportOrte(TPlan& plan, TDataFields& fields, bool plz) {
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    // The loop has moved the columns out and left null pointers; clearing spares the caller a list
    // of empty entries.
    fields.clear();
    TOGFace face(plan);
    std::vector<TField*> made = face.DoImport(columns, plz ? oiPLZ : oiGem);
    plan.OView().GArt = plz ? gaPLZ : gaGem;
    // Checked after the locations are made, so on duplicates the caller gets the exception instead
    // of the new columns.
    if (plan.OView().HasDuplicates())
        RaiseError(QStringLiteral("Fehler beim Anlegen der Standorte"));
    return made;
}
