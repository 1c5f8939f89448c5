// app/tabs/schalt/frSchalt.cpp
#include "tabs/schalt/frSchalt.h"

#include "booking/unBuchung.h"
#include "schalt/unSchaltFace.h"
#include "shell/frShell.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "views/unZView.h"

namespace {

// Ties the shared booking tab to a face whose rows stand for single insertion dates, and adds
// deleting dates, importing columns, the choice of cell editors and the hover cursor. Init has to
// run before the rest, because Bind creates the face and the list source that the other methods
// work on. Deleting dates goes through the base's Step, while an import rebuilds the list
// directly.
TSchaltRow* SRow(TFieldRow* r) { return static_cast<TSchaltRow*>(r); }

} // namespace

TfraSchalt::TfraSchalt(const TTabInfo& tab, QWidget* parent)
    : TfraBuchungTab(tab, {"actZSetup", "actSpalten", "actZInfo", "", "actDelTermin", "actExample", "actFixValue"},
                     bkSchalt::Face, parent) {
    NeedRow = {"actDelTermin", "actZInfo", "actMarkAll"};
    Actions().Connect(QStringLiteral("actDelTermin"), [this] { DelTermine(); });
}

TSchaltFace* TfraSchalt::Face() const { return static_cast<TSchaltFace*>(BFace()); }

void TfraSchalt::Init(TPlan& plan, TTabShell& shell) {
    Bind(plan, shell, std::make_unique<TSchaltFace>(plan), [](TFieldRow*, TField* f) { return EditorOf(f); });
}

void TfraSchalt::UpdateActions() {
    TfraBuchungTab::UpdateActions();
    if (!FTLS)
        return;
    TFrameActions& acl = Actions();
    TFieldRow* row = FocusedRow();
    TField* field = row ? FTLS->FocusedField() : nullptr;
    // The base has already run, so this only narrows: an action it left disabled stays disabled.
    // The fbFix column passes even where CanEditing refuses the cell.
    if (QAction* example = acl.Get(QStringLiteral("actExample")); example->isEnabled())
        example->setEnabled(row && field && (row->CanEditing(field) || field->ID == fbFix));
}

TEditorKind TfraSchalt::EditorOf(TField* field) {
    if (!field)
        return ekText;
    switch (field->ID) {
    case ftErscheinung:
    case ftAnlieferung: return ekDate;
    case ftAbschluss: return ekDateTime;
    default: return ekText;
    }
}

void TfraSchalt::DelTermine() {
    // The bookings and days first: the rows go with the first date removed.
    std::vector<std::pair<TBuchung*, qint32>> termine;
    for (TFieldRow* r : FTLS->GetSelected(false))
        termine.emplace_back(SRow(r)->Buchung, SRow(r)->Termin->Erscheinung);
    if (termine.empty())
        return;
    // Moves the focus while the selected rows still exist; after the step they may be gone.
    FTLS->FocusUnselectedNode();
    Step(QStringLiteral("Termine löschen"), [this, &termine] {
        TZView& z = Plan->ZView();
        TZUpdateScope update(z);
        for (const auto& [b, d] : termine)
            z.SetTermin(*b, d, false);
    });
}

void TfraSchalt::DoImport(TDataFields& fields) {
    FTLS->FieldsFromTL();
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    // The entries were moved from, so the container is emptied rather than left holding hollow
    // ones.
    fields.clear();
    const int dropped = Face()->DoImport(columns);
    FTLS->FieldsToTL();
    NewRows(false);
    Shell->SetHint(dropped
                       ? QStringLiteral("Import: %1 Zeilen ohne Zeitung oder Erscheinungstag übergangen").arg(dropped)
                       : QString());
}

void TfraSchalt::MouseMoved(TFieldRow* row, TField* field) {
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QString hint;
    if (row && field && !Face()->Locked()) {
        if (field->ID == fbFix || row->CanEditing(field))
            cursor = Qt::PointingHandCursor;
        // For a TIVWField, a leading asterisk in the vfCooked3 text, as in *120, brings up the
        // hint.
        if (dynamic_cast<TIVWField*>(field) && row->GetValue(field, vfCooked3).toString().startsWith(u'*'))
            hint = QStringLiteral("berechnet");
    }
    ShowCell(cursor, hint);
}

// A set FTLS also proves that the face exists: Bind creates the face first and Done frees it last.
bool TfraSchalt::MAGroupUsed(qint32 groupID) { return FTLS && Face()->MAGroupUsed(groupID); }
