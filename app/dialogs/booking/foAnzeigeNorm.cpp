// app/dialogs/booking/foAnzeigeNorm.cpp
#include "dialogs/booking/foAnzeigeNorm.h"

#include "base/unAppError.h"
#include "base/unDate.h"
#include "base/unFormat.h"
#include "base/unHelp.h"
#include "base/unUpDownEdit.h"
#include "booking/unAnzeige.h"
#include "booking/unBuchung.h"
#include "booking/unZSetup.h"
#include "dialogs/booking/unSetzer.h"
#include "fields/unBuchungFIDs.h"
#include "gui/unControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Text and kind of one entry of cmbArt. The kind travels as the item's data, so the order of the
// entries has no bearing on what ReadValues gets back.
struct TArtItem {
    const char* Name;
    TTarifArt Art;
};
// The ad kinds in the order the list offers them.
constexpr TArtItem ArtItems[] = {{"Anzeigenseite", taAN},
                                 {"Textseite", taTS},
                                 {"Textteilanzeige", taTT},
                                 {"Panorama-Textseite", taPT},
                                 {"Panorama-Anzeigenseite", taPA},
                                 {"Touristik", taTO},
                                 {"Fremdenverkehr", taFR},
                                 {"Stellen", taST},
                                 {"KFZ (keine Herstellerwerbung)", taKF},
                                 {"Immobilien", taIM}};

// The page shares of "Seitenanteil" after its first item, which shows the current share.
constexpr double Anteile[] = {1.0, 0.75, 2.0 / 3, 0.5, 1.0 / 3, 0.25};
// Runs parallel to Anteile: the texts are the items 1 to 6 of cmbSeiten, and SeitenChosen takes
// the factor at index - 1. "1/2" is item 4 and finds Anteile[3], which is 0.5.
const char* const AnteilTexte[] = {"1/1", "3/4", "2/3", "1/2", "1/3", "1/4"};

// The position fixes the meaning: button i stands for TSFArt(i + 1), so a changed order here would
// change the format that ReadSF stores.
const char* const SFTexte[8] = {
    "1/1 Seite",           "1/2 Seite blattbreit", "1/2 Seite blatthoch", "1/3 Seite blattbreit",
    "1/3 Seite blatthoch", "1/4 Seite blattbreit", "1/4 Seite Eckfeld",   "1.000er Eckfeld"};

const QString PriceFormat = QStringLiteral("#,##0.00 €;;-");

// The marker in front of a part's name: "#" the reference, "*" changed.
QString Marker(bool ref, bool changed) {
    // The fewer marks there are, the more blanks follow, so that the names start at about the same
    // place in the list.
    if (ref && changed)
        return QStringLiteral("*# ");
    if (ref)
        return QStringLiteral("#   ");
    if (changed)
        return QStringLiteral("*    ");
    return QStringLiteral("      ");
}

// For results that are only shown; without a focus policy they are skipped by the Tab key.
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QComboBox* Combo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

} // namespace

// Builds both pages, connects the signals and then shows a first set-up. Aus holds the state;
// handlers read the widgets into it and write it back to all of them, with Showing (SFShowing for
// the standard formats) keeping the second half from starting the first again. The order counts:
// CreateFrei must have made pai before TSetzer takes it, and SetVorgabe needs the widgets and
// FSetzer.
TfrmAnzeigeNorm::TfrmAnzeigeNorm(QWidget* parent) : QDialog(parent), Aus(std::make_unique<TAusstattung>()) {
    setObjectName(QStringLiteral("frmAnzeigeNorm"));
    setWindowTitle(QStringLiteral("Anzeigen-Ausstattung"));

    auto* layout = new QVBoxLayout(this);
    labName = new QLabel(this);
    labName->setObjectName(QStringLiteral("labName"));
    QFont bold = labName->font();
    bold.setBold(true);
    labName->setFont(bold);
    layout->addWidget(labName);

    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    tabSF = CreateSF();
    tabFrei = CreateFrei();
    pgc->addTab(tabSF, QStringLiteral("Standardformate"));
    pgc->addTab(tabFrei, QStringLiteral("Freie Formate"));
    pgc->setCurrentWidget(tabFrei);
    layout->addWidget(pgc, 1);

    auto* buttons = new QDialogButtonBox(this);
    butOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    butOK->setObjectName(QStringLiteral("butOK"));
    butOK->setDefault(true);
    butCancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    butCancel->setObjectName(QStringLiteral("butCancel"));
    butHelp = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    butHelp->setObjectName(QStringLiteral("butHelp"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, Guard([] { ShowHelp(HelpContext); }));
    layout->addWidget(buttons);
    // Room for the page picture; the dialog fits a screen of 1366 x 768.
    resize(760, 560);

    FSetzer = std::make_unique<TSetzer>(*pai, [this] { Dragged(); });

    // Turns a handler without parameters into a slot; the signal's own arguments are dropped. An
    // error is shown right here and does not pass through Qt's signal code.
    const auto guarded = [this](void (TfrmAnzeigeNorm::*handler)()) {
        return [this, handler] { TryShow([&] { (this->*handler)(); }); };
    };
    for (QCheckBox* c : {chkOrt, chkWE, chkAuto})
        connect(c, &QCheckBox::toggled, this, guarded(&TfrmAnzeigeNorm::FreiChanged));
    for (QComboBox* c : {cmbFarbe, cmbArt, cmbFix, cmbFarbVar})
        connect(c, &QComboBox::currentIndexChanged, this, guarded(&TfrmAnzeigeNorm::FreiChanged));
    // ShowValues leaves an edit alone while it has the focus. When the focus leaves it,
    // editingFinished brings another pass, which then writes the number the part really holds.
    for (TUpDownEdit* e : {ediHoe, ediSp}) {
        connect(e, &TUpDownEdit::TextChanged, this, guarded(&TfrmAnzeigeNorm::FreiChanged));
        connect(e, &TUpDownEdit::editingFinished, this, guarded(&TfrmAnzeigeNorm::FreiChanged));
    }
    // These lists only choose what is shown and must not go through FreiChanged: Teil() already
    // gives the newly chosen part, and ReadValues would write the previous part's height and
    // columns into it.
    for (QComboBox* c : {cmbTyp, cmbGueltig, cmbPlatz})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!Showing)
                TryShow([this] { ShowValues(); });
        });
    connect(cmbSeiten, &QComboBox::currentIndexChanged, this,
            [this](int index) { TryShow([&] { SeitenChosen(index); }); });
    connect(butRef, &QPushButton::clicked, this, guarded(&TfrmAnzeigeNorm::RefClicked));
    connect(pgc, &QTabWidget::currentChanged, this, guarded(&TfrmAnzeigeNorm::SFChanged));
    // A switch within a group is reported by the button going off and by the one going on.
    // SFChanged reads the whole page each time, so the second call finds the same state.
    for (QRadioButton* r : {radSFMoFr, radSFSa, radSFsw, radSF4c})
        connect(r, &QRadioButton::toggled, this, guarded(&TfrmAnzeigeNorm::SFChanged));
    for (QRadioButton* r : radSF)
        connect(r, &QRadioButton::toggled, this, guarded(&TfrmAnzeigeNorm::SFChanged));

    SetVorgabe(*Aus);
}

TfrmAnzeigeNorm::~TfrmAnzeigeNorm() {
    // The picture lets go of the part before the set-up goes.
    FSetzer->SetTeil(nullptr);
}

QWidget* TfrmAnzeigeNorm::CreateFrei() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout;
    // The current line of the grid. The last widget of a line advances it with row++, so a new
    // line needs exactly one such step.
    int row = 0;
    const auto label = [&](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), page);
        // The buddy gets the focus when the letter marked with & is pressed.
        l->setBuddy(buddy);
        return l;
    };

    cmbArt = Combo(page, "cmbArt");
    for (const TArtItem& a : ArtItems)
        ComboAddObject(*cmbArt, QString::fromUtf8(a.Name), int(a.Art));
    grid->addWidget(label("&Art", cmbArt), row, 0);
    grid->addWidget(cmbArt, row++, 1, 1, 3);

    cmbFarbe = Combo(page, "cmbFarbe");
    const char* const farben[] = {"sw", "1Zf", "2Zf", "4c"};
    // The item data is the number of the TFarbe value, counted from 1: "sw" carries 1 and "4c"
    // carries 4. ReadValues casts it back.
    for (int i = 0; i < 4; ++i)
        ComboAddObject(*cmbFarbe, QString::fromLatin1(farben[i]), i + 1);
    cmbFarbVar = Combo(page, "cmbFarbVar");
    for (int v = 0; v < FarbVarCount; ++v)
        ComboAddObject(*cmbFarbVar, FarbVarName(TFarbVar(v)), v);
    grid->addWidget(label("&Farbe", cmbFarbe), row, 0);
    grid->addWidget(cmbFarbe, row, 1);
    grid->addWidget(cmbFarbVar, row++, 2, 1, 2);

    cmbTyp = Combo(page, "cmbTyp");
    grid->addWidget(label("T&yp", cmbTyp), row, 0);
    grid->addWidget(cmbTyp, row++, 1, 1, 3);

    cmbFix = Combo(page, "cmbFix");
    for (int f = 0; f < AusFixCount; ++f)
        ComboAddObject(*cmbFix, AusFixName(TAusFix(f)), f);
    grid->addWidget(label("F&ix", cmbFix), row, 0);
    grid->addWidget(cmbFix, row++, 1, 1, 3);

    butRef = new QPushButton(QStringLiteral("&Referenz"), page);
    butRef->setObjectName(QStringLiteral("butRef"));
    // Push buttons in a dialog are auto-default unless told otherwise; switched off, this one does
    // not take Enter away from OK when it has the focus.
    butRef->setAutoDefault(false);
    chkAuto = new QCheckBox(QStringLiteral("A&utomatik"), page);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    grid->addWidget(butRef, row, 1);
    grid->addWidget(chkAuto, row++, 2, 1, 2);

    chkOrt = new QCheckBox(QStringLiteral("&Ortspreise"), page);
    chkOrt->setObjectName(QStringLiteral("chkOrt"));
    chkWE = new QCheckBox(QStringLiteral("&Wochenende"), page);
    chkWE->setObjectName(QStringLiteral("chkWE"));
    grid->addWidget(chkOrt, row, 1);
    grid->addWidget(chkWE, row++, 2, 1, 2);

    labRef = new QLabel(QStringLiteral("# = Referenz    * = geändert"), page);
    labRef->setObjectName(QStringLiteral("labRef"));
    grid->addWidget(labRef, row++, 1, 1, 3);
    grid->setRowMinimumHeight(row++, 8);

    // The upper limits of ediHoe and ediSp are only a start; ShowValues replaces them with those
    // of the chosen part.
    ediHoe = new TUpDownEdit(0, 999, 3, page);
    ediHoe->setObjectName(QStringLiteral("ediHoe"));
    grid->addWidget(label("&Höhe", ediHoe), row, 0);
    grid->addWidget(ediHoe, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), page), row++, 2);

    ediSp = new TUpDownEdit(0, 99, 2, page);
    ediSp->setObjectName(QStringLiteral("ediSp"));
    grid->addWidget(label("&Spalten", ediSp), row, 0);
    grid->addWidget(ediSp, row++, 1);

    ediBreite = ReadOnlyEdit(page, "ediBreite");
    grid->addWidget(label("Breite", ediBreite), row, 0);
    grid->addWidget(ediBreite, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), page), row++, 2);

    cmbSeiten = Combo(page, "cmbSeiten");
    // Item 0 stands for the share the part has now; ShowValues gives it its text.
    cmbSeiten->addItem(QString());
    for (const char* t : AnteilTexte)
        cmbSeiten->addItem(QString::fromLatin1(t));
    grid->addWidget(label("S&eitenanteil", cmbSeiten), row, 0);
    grid->addWidget(cmbSeiten, row++, 1);

    ediGesmm = ReadOnlyEdit(page, "ediGesmm");
    grid->addWidget(label("Ges.mm", ediGesmm), row, 0);
    grid->addWidget(ediGesmm, row++, 1);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);

    // The picture sits in a panel that takes the focus from the edits when the planner drags.
    auto* panPai = new QWidget(page);
    panPai->setObjectName(QStringLiteral("panPai"));
    panPai->setFocusPolicy(Qt::ClickFocus);
    pai = new QWidget(panPai);
    pai->setObjectName(QStringLiteral("pai"));
    pai->setMinimumSize(280, 300);
    auto* paiLayout = new QVBoxLayout(panPai);
    paiLayout->setContentsMargins(0, 0, 0, 0);
    paiLayout->addWidget(pai);

    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(panPai, 1);

    // Booking only: validity, placement, the preview.
    auto* bottom = new QGridLayout;
    cmbGueltig = Combo(page, "cmbGueltig");
    labGueltig = label("&Gültigkeit", cmbGueltig);
    labGueltig->setObjectName(QStringLiteral("labGueltig"));
    cmbPlatz = Combo(page, "cmbPlatz");
    cmbPlatz->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    labPlatz = label("&Platzierung", cmbPlatz);
    labPlatz->setObjectName(QStringLiteral("labPlatz"));
    ediBrutto = ReadOnlyEdit(page, "ediBrutto");
    ediBrutto->setAlignment(Qt::AlignRight);
    labBrutto = label("Brutto", ediBrutto);
    labBrutto->setObjectName(QStringLiteral("labBrutto"));
    ediHinweis = ReadOnlyEdit(page, "ediHinweis");
    bottom->addWidget(labGueltig, 0, 0);
    bottom->addWidget(cmbGueltig, 0, 1);
    bottom->addWidget(labPlatz, 0, 2);
    bottom->addWidget(cmbPlatz, 0, 3);
    bottom->addWidget(labBrutto, 1, 0);
    bottom->addWidget(ediBrutto, 1, 1);
    bottom->addWidget(ediHinweis, 1, 2, 1, 3);
    bottom->setColumnStretch(4, 1);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(top, 1);
    pageLayout->addLayout(bottom);
    return page;
}

QWidget* TfrmAnzeigeNorm::CreateSF() {
    auto* page = new QWidget(this);
    const auto radio = [page](const QString& text, const QString& name, QButtonGroup& group) {
        auto* r = new QRadioButton(text, page);
        r->setObjectName(name);
        group.addButton(r);
        return r;
    };
    // Each choice has a QButtonGroup of its own, so that picking a day does not clear the colour
    // or the format. The buttons are created on the page and move into their box when the box's
    // layout takes them.
    auto* tag = new QGroupBox(QStringLiteral("Tag"), page);
    auto* tagGroup = new QButtonGroup(page);
    radSFMoFr = radio(QStringLiteral("Montag-Freitag"), QStringLiteral("radSFMoFr"), *tagGroup);
    radSFSa = radio(QStringLiteral("Samstag"), QStringLiteral("radSFSa"), *tagGroup);
    auto* tagLayout = new QVBoxLayout(tag);
    tagLayout->addWidget(radSFMoFr);
    tagLayout->addWidget(radSFSa);

    auto* farbe = new QGroupBox(QStringLiteral("Farbe"), page);
    auto* farbeGroup = new QButtonGroup(page);
    radSFsw = radio(QStringLiteral("sw"), QStringLiteral("radSFsw"), *farbeGroup);
    radSF4c = radio(QStringLiteral("4c"), QStringLiteral("radSF4c"), *farbeGroup);
    auto* farbeLayout = new QVBoxLayout(farbe);
    farbeLayout->addWidget(radSFsw);
    farbeLayout->addWidget(radSF4c);

    auto* format = new QGroupBox(QStringLiteral("Format"), page);
    auto* formatGroup = new QButtonGroup(page);
    auto* formatLayout = new QVBoxLayout(format);
    const char* const names[8] = {"radSF11",  "radSF12b", "radSF12h", "radSF13b",
                                  "radSF13h", "radSF14b", "radSF14e", "radSF1000"};
    for (int i = 0; i < 8; ++i) {
        radSF[std::size_t(i)] = radio(QString::fromUtf8(SFTexte[i]), QString::fromLatin1(names[i]), *formatGroup);
        formatLayout->addWidget(radSF[std::size_t(i)]);
    }

    paiSF = new QWidget(page);
    paiSF->setObjectName(QStringLiteral("paiSF"));
    paiSF->setMinimumSize(140, 200);
    // The sketch is painted from eventFilter, so paiSF can stay a plain QWidget.
    paiSF->installEventFilter(this);

    auto* left = new QVBoxLayout;
    left->addWidget(tag);
    left->addWidget(farbe);
    left->addStretch(1);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addLayout(left);
    pageLayout->addWidget(format);
    pageLayout->addWidget(paiSF, 1);
    return page;
}

bool TfrmAnzeigeNorm::eventFilter(QObject* watched, QEvent* event) {
    // A painter may open on paiSF here because its paint event is just being delivered; returning
    // true keeps the widget from handling the event again.
    if (watched == paiSF && event->type() == QEvent::Paint) {
        QPainter p(paiSF);
        PaintSFSketch(p, Aus->SFAus.Art, paiSF->size());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- callers -----------------------------------------------------------------------------------

void TfrmAnzeigeNorm::SetVorgabe(const TAusstattung& a) {
    QScopedValueRollback<bool> showing(Showing, true);
    // The picture holds a part of Aus and lets go before Assign changes the set-up; ShowValues
    // hands it the current part again. Clearing FBuchung makes the dialog one without a booking,
    // which hides the booking fields.
    FSetzer->SetTeil(nullptr);
    FBuchung.Clear();
    Aus->Assign(a);
    // cmbArt has no entry for taBE, so such a set-up continues as taTS.
    if (Aus->Art == taBE)
        Aus->SetArt(taTS);
    labName->setText(QStringLiteral("Vorgabe"));
    cmbTyp->setCurrentIndex(-1);
    FillTyp();
    // The dialog opens on the reference part. If no part matches, the first is chosen; an empty
    // list gets -1.
    const TAusTeil* ref = Aus->GetTeil(Aus->Referenz);
    int index = 0;
    for (std::size_t i = 0; i < Aus->Teile.size(); ++i)
        if (Aus->Teile[i].get() == ref)
            index = int(i);
    cmbTyp->setCurrentIndex(cmbTyp->count() > 0 ? index : -1);
    ShowValues();
    ShowSF();
}

// Works in two stages: SetVorgabe shows the set-up, then the booking's own fields are filled. The
// order cannot be turned round, because SetVorgabe clears FBuchung and sets the name to "Vorgabe".
void TfrmAnzeigeNorm::SetBuchung(const TTeilBuchung& b) {
    const TBuchung& haupt = *b.Haupt;
    std::unique_ptr<TAusstattung> a = haupt.GetAusstattung();
    // A part of a combination starts from the main booking's set-up, adds itself, and makes the
    // part of its own title's type the reference. SetVorgabe then selects just that part.
    if (!b.IsMain()) {
        b.AddToAusstattung(*a);
        TTraeger t;
        GetTraeger(b.Traeger, t);
        a->SetReferenz(a->GetTeil(t.Typ()));
    }
    SetVorgabe(*a);

    QScopedValueRollback<bool> showing(Showing, true);
    labName->setText(b.GetInternalValue(fbName).toString());
    // A copy of its own: whatever happens to the plan's booking while the dialog is open, the
    // dialog never reaches it.
    FBuchung.SetBuchung(b);
    // Both lists are filled before ShowValues, whose preview reads the day from cmbGueltig and the
    // placement from cmbPlatz.
    FBuchung.FillGueltig(*cmbGueltig);
    FillPlatz(*FBuchung.Teil()->Haupt, FBuchung.Teil()->Platz);
    ShowValues();
    ShowSF();
}

// The day the prices are taken for. On the standard formats page it is the booking's GVon, since
// the validity list belongs to the other page; there the chosen entry counts. Without a booking or
// a choice it is today as a whole day number.
qint32 TfrmAnzeigeNorm::GetStichtag() const {
    if (FBuchung.Teil() && pgc->currentWidget() == tabSF)
        return FBuchung.Teil()->GVon;
    if (FBuchung.Teil() && cmbGueltig->currentIndex() >= 0)
        return cmbGueltig->currentData().toInt();
    return qint32(std::floor(Today()));
}

QString TfrmAnzeigeNorm::GetPlatz() const {
    return FBuchung.Teil() && cmbPlatz->currentIndex() >= 0 ? cmbPlatz->currentText() : QString();
}

// The chosen part, found through the index stored with the list item. It is null when nothing is
// chosen or when the stored index lies beyond the present Teile.
TAusTeil* TfrmAnzeigeNorm::Teil() const {
    const int i = cmbTyp->currentIndex() >= 0 ? cmbTyp->currentData().toInt() : -1;
    return i >= 0 && i < int(Aus->Teile.size()) ? Aus->Teile[std::size_t(i)].get() : nullptr;
}

// ---- lists ---------------------------------------------------------------------------------------

void TfrmAnzeigeNorm::FillTyp() {
    // The list is built anew because the markers are part of the item texts. Clearing and filling
    // it raise currentIndexChanged, which Showing makes the handlers ignore.
    QScopedValueRollback<bool> showing(Showing, true);
    const int index = cmbTyp->currentIndex();
    cmbTyp->clear();
    for (std::size_t i = 0; i < Aus->Teile.size(); ++i) {
        const TAusTeil& t = *Aus->Teile[i];
        ComboAddObject(*cmbTyp, Marker(t.ZtgTyp == Aus->Referenz, t.Changed) + t.GetName(), int(i));
    }
    if (cmbTyp->count() > 0)
        cmbTyp->setCurrentIndex(index >= 0 && index < cmbTyp->count() ? index : 0);
}

void TfrmAnzeigeNorm::FillPlatz(const TBuchung& b, const QString& selected) {
    QScopedValueRollback<bool> showing(Showing, true);
    cmbPlatz->clear();
    for (const auto& [platz, t] : b.GetPlatz())
        cmbPlatz->addItem(platz);
    ComboSelectText(*cmbPlatz, selected);
    ComboDropWidth(*cmbPlatz);
    // A single placement leaves nothing to choose, so label and list appear from two on.
    const bool visible = FBuchung.Teil() && cmbPlatz->count() > 1;
    labPlatz->setVisible(visible);
    cmbPlatz->setVisible(visible);
}

// ---- showing and reading ---------------------------------------------------------------------------

void TfrmAnzeigeNorm::ShowValues() {
    // The setters below raise the same signals as the planner's input, and without the flag
    // FreiChanged would read half-filled widgets. The rollback restores the former value, so a
    // call from within SetVorgabe leaves the flag set for its caller.
    QScopedValueRollback<bool> showing(Showing, true);
    ComboSelectObject(*cmbArt, int(Aus->Art));
    ComboSelectObject(*cmbFix, int(Aus->Fix));
    ComboSelectObject(*cmbFarbe, int(Aus->Farbe));
    ComboSelectObject(*cmbFarbVar, int(Aus->FarbVar));
    chkOrt->setChecked(Aus->Ort);
    chkWE->setChecked(Aus->WE);
    chkAuto->setChecked(Aus->Auto);
    FillTyp();

    // A part of a combination booking keeps the booking's own choice of parts.
    const bool teilBuchung = FBuchung.Teil() && !FBuchung.Teil()->IsMain();
    // Type, fix, automatic and reference concern several parts and are locked when there is only
    // one.
    cmbTyp->setEnabled(Aus->Teile.size() >= 2 && !teilBuchung);
    cmbFix->setEnabled(cmbTyp->isEnabled());
    chkAuto->setEnabled(cmbTyp->isEnabled());
    // With Auto the handlers make the edited part the reference themselves.
    butRef->setEnabled(cmbTyp->isEnabled() && !Aus->Auto);

    TAusTeil* t = Teil();
    for (QWidget* w : std::initializer_list<QWidget*>{ediHoe, ediSp, cmbSeiten})
        w->setEnabled(t != nullptr);
    if (t) {
        // The limits hold for stepping only; a larger number can still be typed and reaches the
        // part through ReadValues.
        ediHoe->SetMax(t->SatzHoehe);
        ediSp->SetMax(t->SpMax());
        // What the planner is typing stays as typed.
        if (!ediHoe->hasFocus())
            ediHoe->SetValue(t->Hoehe);
        if (!ediSp->hasFocus())
            ediSp->SetValue(t->Spalten);
        ediBreite->setText(QString::number(std::nearbyint(t->Breite())));
        cmbSeiten->setItemText(0, t->SeitenStr());
        ediGesmm->setText(QString::number(t->GesMM()));
    } else {
        ediHoe->SetText({});
        ediSp->SetText({});
        ediBreite->clear();
        cmbSeiten->setItemText(0, {});
        ediGesmm->clear();
    }
    // Back to item 0 each time. If a chosen "1/2" stayed selected, choosing it again after
    // changing the height would raise no signal.
    cmbSeiten->setCurrentIndex(0);
    FSetzer->SetTeil(t);

    for (QWidget* w : std::initializer_list<QWidget*>{labGueltig, cmbGueltig, labBrutto, ediBrutto, ediHinweis})
        w->setVisible(FBuchung.Teil() != nullptr);
    if (!FBuchung.Teil()) {
        labPlatz->setVisible(false);
        cmbPlatz->setVisible(false);
        return;
    }
    ShowPreview();
}

// Has FBuchung generate a booking from the set-up, the day and the placement, and shows its gross
// price and remarks. ShowValues calls it last, so each change in the dialog that passes there
// renews the price.
void TfrmAnzeigeNorm::ShowPreview() {
    // The previous preview goes only now: nothing shown refers to it any more.
    const TTeilBuchung* v = FBuchung.Generate(*Aus, GetStichtag(), GetPlatz());
    if (!v) {
        ediBrutto->setText(FormatFloat(PriceFormat, 0));
        ediHinweis->clear();
        return;
    }
    ediBrutto->setText(FormatFloat(PriceFormat, v->GetInternalValue(fbBrutto).toDouble()));
    // The cost text, then the findings; " - " only between the two.
    const QString hinweis =
        JoinHinweise(v->GetInternalValue(fbKosten).toString(), v->GetInternalValue(fbHinweis).toString());
    ediHinweis->setText(hinweis);
    // A text longer than the field shows its beginning; the tooltip holds the whole of it.
    ediHinweis->setCursorPosition(0);
    ediHinweis->setToolTip(hinweis);
    // The placements on offer come from the booking just generated and may differ from those
    // listed before. FillPlatz sets Showing, so selecting one does not start another preview.
    FillPlatz(*FBuchung.VorschauBuchung(), FBuchung.VorschauBuchung()->Platz);
}

// Carries the widgets of the free formats page into Aus and the chosen part. A list without a
// choice leaves its field as it is.
void TfrmAnzeigeNorm::ReadValues() {
    TAusTeil* t = Teil();
    // Value leaves its argument alone when the text is no number, so an emptied edit keeps the
    // part's present columns; the height below works the same way.
    int spalten = t ? t->Spalten : 0;
    ediSp->Value(spalten);
    const auto art = TTarifArt(ComboObject(*cmbArt).toInt());
    if (cmbArt->currentIndex() >= 0 && art != Aus->Art) {
        // An ad across the whole page stays across the whole page of the new kind.
        const bool full = t && t->Spalten == t->SpMax();
        // Whether the ad is full is asked before, the new SpMax after the change: with 7 of 7
        // columns and a new limit of 8, spalten becomes 8 although the edit still says 7. As t is
        // used again afterwards, SetArt has to leave the part objects in place.
        Aus->SetArt(art);
        if (full)
            spalten = t->SpMax();
    }
    Aus->Ort = chkOrt->isChecked();
    Aus->WE = chkWE->isChecked();
    Aus->Auto = chkAuto->isChecked();
    if (cmbFix->currentIndex() >= 0)
        Aus->Fix = TAusFix(ComboObject(*cmbFix).toInt());
    if (cmbFarbe->currentIndex() >= 0)
        Aus->Farbe = TFarbe(ComboObject(*cmbFarbe).toInt());
    if (cmbFarbVar->currentIndex() >= 0)
        Aus->FarbVar = TFarbVar(ComboObject(*cmbFarbVar).toInt());
    if (!t)
        return;
    int hoehe = t->Hoehe;
    ediHoe->Value(hoehe);
    // Comes after SetArt, so that columns and height are set on a part that already belongs to the
    // new kind.
    t->SetAnzeige(spalten, hoehe);
    QScopedValueRollback<bool> showing(Showing, true);
    cmbSeiten->setCurrentIndex(0);
}

// ---- events ----------------------------------------------------------------------------------------

void TfrmAnzeigeNorm::FreiChanged() {
    // True while the program fills the widgets itself; only the planner's own input goes on from
    // here.
    if (Showing)
        return;
    ReadValues();
    // Follows ReadValues, so the part becomes the reference with its new measures, and ShowValues
    // then shows what came of it.
    if (Aus->Auto)
        Aus->SetReferenz(Teil());
    ShowValues();
}

void TfrmAnzeigeNorm::SeitenChosen(int index) {
    if (Showing || index < 0)
        return;
    TAusTeil* t = Teil();
    if (!t)
        return;
    // With Auto a chosen share also switches Fix to afAnt; cmbFix shows this after ShowValues.
    if (index != 0 && Aus->Auto)
        Aus->Fix = afAnt;
    // Item 0 sets the share the part already has. Item 2, "3/4", takes Anteile[1] and so 0.75.
    t->SetSeitenanteil(index == 0 ? t->Seiten() : Anteile[index - 1]);
    if (Aus->Auto)
        Aus->SetReferenz(t);
    ShowValues();
}

// The way to choose the reference by hand; ShowValues enables the button only while Auto is off.
void TfrmAnzeigeNorm::RefClicked() {
    Aus->SetReferenz(Teil());
    ShowValues();
}

void TfrmAnzeigeNorm::Dragged() {
    // No ReadValues here, unlike FreiChanged: the edits still hold the numbers from before the
    // drag and would overwrite the part. ShowValues brings them up to date.
    if (Aus->Auto)
        Aus->SetReferenz(Teil());
    ShowValues();
}

void TfrmAnzeigeNorm::ReadSF() {
    // TSFArt counts from 1, so the first button gives 1 and the last 8. With no button checked the
    // former Art stays.
    for (std::size_t i = 0; i < radSF.size(); ++i)
        if (radSF[i]->isChecked())
            Aus->SFAus.Art = TSFArt(i + 1);
    Aus->SFAus.Tag = radSFSa->isChecked() ? sftSa : sftMoFr;
    Aus->SFAus.Farbe = radSFsw->isChecked() ? faSw : fa4c;
    // The open page decides whether the standard format applies, so merely changing the tab alters
    // the set-up.
    Aus->SFAus.Enabled = pgc->currentWidget() == tabSF;
}

void TfrmAnzeigeNorm::ShowSF() {
    // A flag apart from Showing, for checking the buttons and changing the page raise the signals
    // that lead to SFChanged.
    QScopedValueRollback<bool> showing(SFShowing, true);
    // Keeps the index within the eight buttons: an Art of 0 checks the first, one of 9 the last.
    const int art = std::clamp<int>(Aus->SFAus.Art, 1, 8);
    radSF[std::size_t(art - 1)]->setChecked(true);
    (Aus->SFAus.Tag == sftSa ? radSFSa : radSFMoFr)->setChecked(true);
    (Aus->SFAus.Farbe == faSw ? radSFsw : radSF4c)->setChecked(true);
    pgc->setCurrentWidget(Aus->SFAus.Enabled ? tabSF : tabFrei);
    // Requests a paint event, which eventFilter answers with the sketch of the present Art.
    paiSF->update();
}

void TfrmAnzeigeNorm::SFChanged() {
    if (SFShowing)
        return;
    // Reads first and shows afterwards, so the buttons, the page and the sketch all follow what
    // SFAus now holds.
    ReadSF();
    ShowSF();
}
