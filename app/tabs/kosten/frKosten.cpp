// app/tabs/kosten/frKosten.cpp
#include "tabs/kosten/frKosten.h"

#include "base/unAnsi.h"
#include "base/unAppError.h"
#include "kosten/unKFace.h"
#include "fields/unBuchungFIDs.h"
#include "files/unBlockStream.h"
#include "files/unSaveFile.h"
#include "gui/unExcelShow.h"
#include "shell/frShell.h"
#include "office/unExcelSheet.h"
#include "plan/unPlan.h"
#include "tree/unTLSource.h"
#include "tree/unTreeList.h"
#include "views/unZBasis.h"
#include "views/unZView.h"

#include <QScopeGuard>

namespace {

// Ties the cost table's row face to the shared tree list source and serves clicks, hovering, cell
// edits, exports and requests from outside through that pair. Duplicating, protecting, price
// reduction and forced booking each run inside Step, while a cell edit takes its undo snapshot in
// Editing and Edited gives it back when nothing changed. Init has to come first: most methods use
// plan, shell and list source without a check, and only UpdateActions and MAGroupUsed test for the
// list source themselves.
QFont FrameFont() {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

// The context menu over the table, in its order; empty names are separators.
// clang-format off
const std::initializer_list<const char*> PopupActions = {
    "actABuchung", "actBBuchung", "actDuplicate", "actNewBuchung", "",
    "actZSetup", "actSpalten", "actZInfo", "",
    "actFind", "actKFind", "",
    "actDelBuchung", "actExample", "actFixValue"};
// clang-format on

TKRow* KRow(TFieldRow* r) { return static_cast<TKRow*>(r); }

} // namespace

TfraKosten::TfraKosten(const TTabInfo& tab, QWidget* parent)
    : TfraBuchungTab(tab, PopupActions, bkKosten::KFace, parent) {
    setFont(FrameFont());
    NeedRow = {"actExcel",        "actDelBuchung", "actKFind",     "actZInfo",    "actMarkAll",
               "actFullCollapse", "actFullExpand", "actDuplicate", "actABuchung", "actBBuchung"};
    TFrameActions& acl = Actions();
    acl.Connect(QStringLiteral("actExcel"), [this] { Excel(); });
    acl.Connect(QStringLiteral("actPreis"),
                [this] { Step(QStringLiteral("Kostenreduktion"), [this] { Plan->ZView().SetAutoFine(); }); });
    // An empty list passed to DuplicateBuchungen yields a new booking. Only its ID leaves the
    // step, and the row is looked up by that key once Step has returned. If no booking was made,
    // id stays 0 and the focus moves only if a row with that key exists.
    acl.Connect(QStringLiteral("actNewBuchung"), [this] {
        qint32 id = 0;
        Step(QStringLiteral("Neue Buchung"), [this, &id] {
            if (const TBuchung* b = Plan->ZView().DuplicateBuchungen({}))
                id = b->ID;
        });
        if (const TFieldRow* row = Face()->KeyToRow(id))
            FTLS->SetFocusedRow(row);
        ShowStatus();
    });
}

// The unchecked cast holds because Init binds a TKFace; binding another face type would make it
// undefined.
TKFace* TfraKosten::Face() const { return static_cast<TKFace*>(BFace()); }

// The base class decides first and this override only narrows: an action it left disabled is not
// touched, so nothing is switched on here.
void TfraKosten::UpdateActions() {
    TfraBuchungTab::UpdateActions();
    if (!FTLS)
        return;
    TFrameActions& acl = Actions();
    const auto get = [&acl](const char* name) { return acl.Get(QString::fromLatin1(name)); };
    TFieldRow* row = FocusedRow();
    TField* field = row ? FTLS->FocusedField() : nullptr;
    // The fix and lock columns count as well, even where CanEditing refuses them.
    if (QAction* example = get("actExample"); example->isEnabled())
        example->setEnabled(row && field && (row->CanEditing(field) || field->ID == fbFix || field->ID == fbSchutz));
    if (QAction* preis = get("actPreis"); preis->isEnabled())
        preis->setEnabled(Plan->ZView().Setup->BuchAuto);
}

// ---- frame protocol --------------------------------------------------------------------------

void TfraKosten::Init(TPlan& plan, TTabShell& shell) {
    // Bind must come before the footer and the signal, since both use FTLS right away. The face's
    // ownership passes to Bind.
    Bind(plan, shell, std::make_unique<TKFace>(plan),
         [this](TFieldRow* row, TField* field) { return Editing(row, field); });
    // The footer shows the plan's gross with every insertion, whichever columns are shown.
    FTLS->SetFooters({fbBrutto},
                     [this](TField* f) { return Plan->ZView().GetTotalValue(*f, vfCooked3, true).toString(); });
    connect(FTLS.get(), &TTLSource::Edited, this, [this](qint32 id, bool changed) { Edited(id, changed); });
}

// ---- clicks, keys, mouse ---------------------------------------------------------------------

bool TfraKosten::ToggleMark(TFieldRow* row, TField* field) {
    // The base class gets the click first, and true means it is used up. A locked face then yields
    // no booking, so the click returns false and no undo step is made.
    if (TfraBuchungTab::ToggleMark(row, field))
        return true;
    TBuchung* b = Face()->Locked() ? nullptr : Face()->MainBuchung(row);
    if (!b || !field || field->ID != fbSchutz)
        return false;
    Step(QStringLiteral("Buchung schützen"), [this, b] { Face()->ToggleSchutz(*b); });
    return true;
}

void TfraKosten::MouseMoved(TFieldRow* row, TField* field) {
    TKRow* r = KRow(row);
    // The two mark columns react to clicks on main rows only, so a part row shows no hand there
    // unless the cell can be edited.
    const bool mark = r && field && r->IsMain() && (field->ID == fbFix || field->ID == fbSchutz);
    const bool hand = mark || (r && field && field->Properties.Contains(fpEdi) && r->CanEditing(field));
    QString hint;
    if (r && field) {
        const TTeilBuchung& b = *r->Buchung;
        const TBuchung& haupt = *b.Haupt;
        switch (field->ID) {
        case fbBrutto: hint = b.GetInternalValue(fbHinweis).toString(); break;
        case fbTechnik:
            if (haupt.MultiPlatz())
                hint = QStringLiteral("Andere Platzierung möglich");
            break;
        case fbFreq:
            if (haupt.RabattPlus)
                hint = QStringLiteral("Zusätzlicher Rabatt bei Erhöhung um eins");
            break;
        case fbSkonto:
            // The hint explains a value that comes from the Abschluss, so it is left out once the
            // planner has fixed the cell. Rabatt below follows the same rule.
            if (b.AbschlussArten.Contains(aaSkonto) && !b.IsFixed(fbSkonto))
                hint = QStringLiteral("Abschluss-Skonto");
            break;
        case fbRabatt:
            if (b.AbschlussArten.Contains(aaRabatt) && !b.IsFixed(fbRabatt))
                hint = QStringLiteral("Abschluss-Rabatt");
            break;
        default:
            // The leading asterisk of the displayed text is the sign tested here: "*120" gives the
            // hint, "120" gives none.
            if (dynamic_cast<const TIVWField*>(field) && r->GetValue(field, vfCooked3).toString().startsWith(u'*'))
                hint = QStringLiteral("berechnet");
            break;
        }
    }
    // Also called without a row or field, with the arrow and an empty hint, so that those of the
    // previous cell do not stay behind.
    ShowCell(hand ? Qt::PointingHandCursor : Qt::ArrowCursor, hint);
}

// ---- editing ---------------------------------------------------------------------------------

TEditorKind TfraKosten::Editing(TFieldRow* row, TField* field) {
    // Refused cells leave before the snapshot is taken; otherwise an undo entry would be left with
    // no edit to match it, as Edited drops one only after an editor has closed.
    if (!row || !field || !row->CanEditing(field))
        return ekNone;
    Shell->UndoStepQuiet(QStringLiteral("Buchungen ändern"));
    return ekText;
}

// The two Abschluss fields are validated and the display refreshed whether or not the value
// changed, and before the snapshot may be dropped.
void TfraKosten::Edited(qint32 fieldID, bool changed) {
    if (fieldID == fbAbschlussRabatt || fieldID == fbAbschlussSkonto) {
        Plan->ZView().ValidateAbschluss();
        UpdateData();
    }
    // A cell that took a value had the plan's tables follow already, the head text with them.
    if (!changed)
        Shell->UndoDrop();
}

// ---- exports ---------------------------------------------------------------------------------

void TfraKosten::Excel() {
    // The busy text and the hourglass go on every path, also when the sheet cannot be shown.
    Shell->Busy(QStringLiteral("Nach Excel kopieren"));
    const auto idle = qScopeGuard([this] { Shell->Idle(); });
    FTLS->FieldsFromTL();
    TExcelSheet sheet(QStringLiteral("Kostenplan"));
    Face()->ToExcel(FTLS->GetRows(), sheet);
    ShowExcelSheet(sheet);
}

// Each line is closed with CR LF, the last one too. With nothing to export the text stays empty
// and is still saved.
void TfraKosten::ExportBuchungen(const QString& fileName) {
    FTLS->FieldsFromTL();
    QString text;
    for (const QString& line : Face()->GetExport())
        text += line + QStringLiteral("\r\n");
    SaveBytes(fileName, StringToAnsi(text));
}

// ---- requests of the main window -------------------------------------------------------------

void TfraKosten::ZFind(TZBasis* newspaper, bool force) {
    if (!newspaper)
        return;
    // Booking needs both a state below zbVGebucht and an existing booking object; otherwise force
    // has no effect and the row is merely focused.
    if (force && newspaper->GetBelegung() < zbVGebucht)
        if (TBuchung* b = newspaper->Buchung())
            Step(QStringLiteral("Buchung hinzusetzen"), [this, b] { Plan->ZView().SetFix(*b, bfPlus, true); });
    // Looked up after the step, because booking may have changed the rows. Without a matching row
    // the focus stays where it was.
    if (const TKRow* row = Face()->BasisToRow(newspaper))
        FTLS->SetFocusedRow(row);
    ShowStatus();
}

// Takes the columns out of the caller's container, which is empty afterwards. Clearing it removes
// the null pointers that moving leaves behind.
void TfraKosten::DoImport(TDataFields& fields) {
    std::vector<std::unique_ptr<TField>> columns;
    for (auto& f : fields)
        columns.push_back(std::move(f));
    fields.clear();
    // Fields and rows are taken from the list before the import and written back after it, fields
    // first both times.
    FTLS->FieldsFromTL();
    FTLS->RowsFromTL();
    Face()->DoImport(columns);
    FTLS->FieldsToTL();
    FTLS->RowsToTL();
    ShowStatus();
}

// Before Init there is no face to ask, so the answer is false.
bool TfraKosten::MAGroupUsed(qint32 groupID) { return FTLS && Face()->MAGroupUsed(groupID); }
