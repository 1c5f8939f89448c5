// app/dialogs/zeitungen/foZSetup.cpp
#include "dialogs/zeitungen/foZSetup.h"

#include "base/unAppError.h"
#include "base/unDate.h"
#include "base/unError.h"
#include "base/unFormat.h"
#include "base/unHelp.h"
#include "booking/unZSetup.h"
#include "gui/unControls.h"
#include "gui/unDateEdit.h"
#include "gui/unGuiUtils.h"
#include "gui/unRegForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

// Builds the settings dialog with its four tab pages and moves one TZSetup between the caller and
// the controls. SetValues copies the caller's settings into ZSetup and fills the controls from
// that copy; ReadValues goes the other way, and ClickOK accepts the dialog only when ReadValues
// raised no error. SetValues has to run first, because ReadValues and GetValues dereference
// ZSetup. The flag Changing keeps the begin date from moving the end date while the controls are
// being filled. The tab order, TZSetupPage and PageHelp share one numbering and must change
// together.
const QString TfrmZSetup::Caption = QStringLiteral("Zeitungs-Einstellungen");

namespace {

// The help contexts of the pages, in their order.
constexpr std::array<int, 4> PageHelp{1800, 1810, 1820, 1910};

// The end of the period follows a new begin by half a year.
constexpr int PeriodDays = 182;

// The cost kinds of the basis boxes, the last one only in "Gesamt".
constexpr std::array<TKostenart, 5> Kostenarten{kaBrutto, kaKNetto, kaANetto, kaANettoSkt, kaKPreis};

// A kind without a case here gets an empty text and would appear as a blank entry in a basis box.
QString KostenartText(TKostenart k) {
    switch (k) {
    case kaBrutto: return QStringLiteral("Brutto");
    case kaKNetto: return QStringLiteral("Kunden-Netto");
    case kaANetto: return QStringLiteral("Agentur-Netto");
    case kaANettoSkt: return QStringLiteral("Agentur-Netto nach Skonto");
    case kaKPreis: return QStringLiteral("Kunden-Preis");
    default: return QString();
    }
}

// Offers the first count kinds of Kostenarten, so count may be at most 5; a count of 2 gives
// "Brutto" and "Kunden-Netto". Each item carries its kind as data, which is what SetValues selects
// by and ReadValues reads back; the text is for display alone.
QComboBox* BasisBox(int count) {
    auto* box = new QComboBox;
    for (int i = 0; i < count; ++i)
        box->addItem(KostenartText(Kostenarten[std::size_t(i)]), int(Kostenarten[std::size_t(i)]));
    return box;
}

// The box takes any text while the user types; the range is checked when ReadValues calls
// EditToIntRange.
QLineEdit* PercentBox() {
    auto* edi = new QLineEdit;
    edi->setMaximumWidth(60);
    edi->setAlignment(Qt::AlignRight);
    return edi;
}

// setLayout hands the layout and its widgets to the new box. The box itself gets its parent when
// the caller puts it into a page's layout.
QGroupBox* Group(const QString& title, QLayout* layout) {
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

} // namespace

// The controls are created without a parent and get one when their layout is installed on a group
// or page. The signals are connected after all pages are built, so a handler can rely on every
// control it touches.
TfrmZSetup::TfrmZSetup(TReg* reg, QWidget* parent) : QDialog(parent), Reg(reg) {
    setWindowTitle(Caption);
    // Sets the complete list of window flags: a title bar with a close button and nothing to
    // maximise. It goes with the fixed size constraint on the layout below.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    pgc = new QTabWidget(this);

    // ---- "Auswahl"
    chkUe = new QCheckBox(QStringLiteral("Überregionale Zeitungen"));
    chkRe = new QCheckBox(QStringLiteral("Regionale Abo-Zeitungen"));
    chkKa = new QCheckBox(QStringLiteral("Kaufzeitungen"));
    chkSo = new QCheckBox(QStringLiteral("Sonntags-Zeitungen"));
    chkNurBuchbare = new QCheckBox(QStringLiteral("Nur Buchbare"));
    chkNurMitPreis = new QCheckBox(QStringLiteral("Nur mit Preis"));
    chkNurOrt = new QCheckBox(QStringLiteral("Zusätzlich Ortskunden-Ausgaben"));
    auto* kinds = new QVBoxLayout;
    for (QCheckBox* c : {chkUe, chkRe, chkKa, chkSo})
        kinds->addWidget(c);
    kinds->addSpacing(8);
    for (QCheckBox* c : {chkNurBuchbare, chkNurMitPreis, chkNurOrt})
        kinds->addWidget(c);
    kinds->addStretch();

    chkEinzel = new QCheckBox(QStringLiteral("Einzelausgaben"));
    chkKombi = new QCheckBox(QStringLiteral("Kombinationen"));
    auto* hierarchy = new QVBoxLayout;
    hierarchy->addWidget(chkEinzel);
    hierarchy->addWidget(chkKombi);

    chkGebAll = new QCheckBox(QStringLiteral("Keine (Alle Ausgaben)"));
    ediGebAufl = PercentBox();
    auto* area = new QGridLayout;
    area->addWidget(chkGebAll, 0, 0, 1, 2);
    area->addWidget(ediGebAufl, 1, 0);
    area->addWidget(new QLabel(QStringLiteral("[%] Auflage im Gebiet")), 1, 1);
    area->setColumnStretch(1, 1);

    auto* pagAuswahl = new QWidget;
    auto* auswahl = new QGridLayout(pagAuswahl);
    // This group spans both rows on the left, while hierarchy and area restriction stand one above
    // the other on the right.
    auswahl->addWidget(Group(QStringLiteral("Zeitungsarten"), kinds), 0, 0, 2, 1);
    auswahl->addWidget(Group(QStringLiteral("Hierarchie"), hierarchy), 0, 1);
    auswahl->addWidget(Group(QStringLiteral("Gebietsbeschränkung"), area), 1, 1);
    auswahl->setRowStretch(1, 1);

    // ---- "Buchung"
    ediHHAbd = PercentBox();
    ediLWert = PercentBox();
    ediMiAufl = PercentBox();
    ediMaAnt = PercentBox();
    auto* targets = new QFormLayout;
    targets->addRow(QStringLiteral("Haushaltsabdeckung [%]"), ediHHAbd);
    targets->addRow(QStringLiteral("L-Wert [%]"), ediLWert);
    targets->addRow(QStringLiteral("Mindest-Gebietsauflage [%]"), ediMiAufl);
    targets->addRow(QStringLiteral("Marktanteil [%]"), ediMaAnt);

    chkBuchAuto = new QCheckBox(QStringLiteral("Eingeschaltet"));
    chkBuchWahl = new QCheckBox(QStringLiteral("Wahlkombinationen"));
    chkBuchErw = new QCheckBox(QStringLiteral("Belegungserweiterung"));
    auto* automatic = new QVBoxLayout;
    for (QCheckBox* c : {chkBuchAuto, chkBuchWahl, chkBuchErw})
        automatic->addWidget(c);
    automatic->addStretch();

    dtpVon = new TDateEdit;
    dtpBis = new TDateEdit;
    auto* period = new QHBoxLayout;
    period->addWidget(dtpVon);
    period->addWidget(new QLabel(QStringLiteral("...")));
    period->addWidget(dtpBis);
    period->addStretch();

    auto* pagBuchung = new QWidget;
    auto* buchung = new QGridLayout(pagBuchung);
    buchung->addWidget(Group(QStringLiteral("Optimieren für Zielgebiet"), targets), 0, 0);
    buchung->addWidget(Group(QStringLiteral("Automatik"), automatic), 0, 1);
    buchung->addWidget(Group(QStringLiteral("Zeitraum"), period), 1, 0, 1, 2);
    buchung->setRowStretch(2, 1);

    // ---- "Kosten"
    cmbKPBasis = BasisBox(4);
    cmbProvBasis = BasisBox(4);
    cmbGesBasis = BasisBox(5);
    // The automatic booking can choose between the first two kinds alone.
    cmbAutoBasis = BasisBox(2);
    auto* bases = new QFormLayout;
    bases->addRow(QStringLiteral("Kundenpreis"), cmbKPBasis);
    bases->addRow(QStringLiteral("Provision"), cmbProvBasis);
    bases->addRow(QStringLiteral("Gesamt"), cmbGesBasis);
    bases->addRow(QStringLiteral("Buchungs-Automatik"), cmbAutoBasis);

    ediProv = new QLineEdit;
    ediProv->setMaximumWidth(90);
    ediProv->setAlignment(Qt::AlignRight);
    cmbSkonto = new QComboBox;
    const std::array<QString, 4> skonto{QStringLiteral("-"), QStringLiteral("Maximal/Kein Bankeinzug"),
                                        QStringLiteral("Bankeinzug/Maximal"), QStringLiteral("Maximal/Bankeinzug")};
    // The position is stored as item data and cast to TSkontoVorgabe in ReadValues, so the order
    // of the texts must match the values of that enumeration.
    for (int i = 0; i < int(skonto.size()); ++i)
        cmbSkonto->addItem(skonto[std::size_t(i)], i);
    auto* terms = new QFormLayout;
    terms->addRow(QStringLiteral("Provision [%]"), ediProv);
    terms->addRow(QStringLiteral("Skonto"), cmbSkonto);

    auto* pagKosten = new QWidget;
    auto* kosten = new QVBoxLayout(pagKosten);
    kosten->addWidget(Group(QStringLiteral("Basis für "), bases));
    kosten->addWidget(Group(QString(), terms));
    kosten->addStretch();

    // ---- "Verlagsvertretung"
    const std::array<const char*, 8> nielsen{"Nielsen 1", "Nielsen 2", "Nielsen 3a", "Nielsen 3b",
                                             "Nielsen 4", "Nielsen 5", "Nielsen 6",  "Nielsen 7"};
    auto* regions = new QGridLayout;
    // The boxes fill two columns downwards, four in each: index 5, "Nielsen 5", goes to row 1 of
    // column 1. The index is also the TNielsen value that SetValues and ReadValues use, so the
    // captions must keep this order.
    for (int i = 0; i < 8; ++i) {
        chkNielsen[std::size_t(i)] = new QCheckBox(QString::fromLatin1(nielsen[std::size_t(i)]));
        regions->addWidget(chkNielsen[std::size_t(i)], i % 4, i / 4);
    }
    auto* pagVerlag = new QWidget;
    auto* verlag = new QVBoxLayout(pagVerlag);
    verlag->addWidget(Group(QStringLiteral("Zuständigkeits-Bereich"), regions));
    verlag->addStretch();

    // SetPage casts a TZSetupPage straight to a tab index, so the tabs have to be added in the
    // order of that enumeration.
    pgc->addTab(pagAuswahl, QStringLiteral("Auswahl"));
    pgc->addTab(pagBuchung, QStringLiteral("Buchung"));
    pgc->addTab(pagKosten, QStringLiteral("Kosten"));
    pgc->addTab(pagVerlag, QStringLiteral("Verlagsvertretung"));

    butOK = new QPushButton(QStringLiteral("OK"));
    butOK->setDefault(true);
    butCancel = new QPushButton(QStringLiteral("Abbrechen"));
    butHelp = new QPushButton(QStringLiteral("Hilfe"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {butOK, butCancel, butHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgc);
    layout->addLayout(buttons);
    // Keeps the dialog at the size its layout asks for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Goes through ClickOK rather than straight to accept, so that an input error leaves the
    // dialog open.
    connect(butOK, &QPushButton::clicked, this, [this] { ClickOK(); });
    connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(butHelp, &QPushButton::clicked, this, Guard([this] { ShowHelp(HelpContext()); }));
    // toggled comes from setChecked as well as from a click, so the dependent controls also follow
    // while SetValues fills the page.
    connect(chkGebAll, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(chkBuchAuto, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(dtpVon, &TDateEdit::DateChanged, this, [this] { VonChanged(); });

    // The caption is the key the placement is kept under; the destructor saves under the same one.
    if (Reg)
        LoadForm(*Reg, *this, Caption);
}

// An exception leaving a destructor would end the program, so saving runs inside TryShow. The
// child controls still exist at this point, since the base class deletes them later.
TfrmZSetup::~TfrmZSetup() {
    if (Reg)
        TryShow([this] { SaveForm(*Reg, *this, Caption); });
}

void TfrmZSetup::SetPage(TZSetupPage page) { pgc->setCurrentIndex(int(page)); }

TZSetupPage TfrmZSetup::Page() const { return TZSetupPage(pgc->currentIndex()); }

// currentIndex is -1 for a tab widget without a current page; the clamp turns that into the first
// page. Index 2, "Kosten", gives 1820.
int TfrmZSetup::HelpContext() const { return PageHelp.at(std::size_t(std::clamp(pgc->currentIndex(), 0, 3))); }

void TfrmZSetup::keyPressEvent(QKeyEvent* event) {
    // F1 ends here and is not passed on. Other keys go to QDialog, which handles Escape and Enter.
    if (event->key() == Qt::Key_F1) {
        TryShow([this] { ShowHelp(HelpContext()); });
        return;
    }
    QDialog::keyPressEvent(event);
}

// Changes the enabled state and nothing else: a disabled control keeps its value, and ReadValues
// reads it like the others. SetValues calls this once more at its end.
void TfrmZSetup::UpdateEnabled() {
    ediGebAufl->setEnabled(!chkGebAll->isChecked());
    chkBuchWahl->setEnabled(chkBuchAuto->isChecked());
    chkBuchErw->setEnabled(chkBuchAuto->isChecked());
}

// Sets the end 182 days after the new begin, replacing whatever end was there: 1 January of a
// common year gives 2 July. While SetValues runs, Changing is set and the stored end is left
// alone.
void TfrmZSetup::VonChanged() {
    if (!Changing)
        dtpBis->SetDate(dtpVon->Date().addDays(PeriodDays));
}

void TfrmZSetup::SetValues(const TZSetup& z) {
    // Created on the first call and reused afterwards, so a reference from GetValues keeps
    // pointing to the same object, whose content the next call replaces.
    if (!ZSetup)
        ZSetup = std::make_unique<TZSetup>();
    ZSetup->Assign(z);
    const TZSetup& s = *ZSetup;
    Changing = true;
    // Resets the flag on every way out, also when one of the steps below throws; otherwise the end
    // date would stop following the begin.
    const auto done = qScopeGuard([this] { Changing = false; });

    dtpVon->SetDate(DecodeDate(s.Von));
    dtpBis->SetDate(DecodeDate(s.Bis));
    ComboSelectObject(*cmbSkonto, int(s.Skonto));
    ediProv->setText(FormatFloat(QStringLiteral("#,##0.000"), s.Prov));
    // The combined kind zaUeRe has no box of its own; ReadValues derives it again from the two
    // single kinds.
    chkUe->setChecked(s.Art.Contains(zaUe));
    chkRe->setChecked(s.Art.Contains(zaRe));
    chkKa->setChecked(s.Art.Contains(zaKa));
    chkSo->setChecked(s.Art.Contains(zaSo));
    chkEinzel->setChecked(s.Kombis.Contains(koEinzel));
    chkKombi->setChecked(s.Kombis.Contains(koKombi));
    chkNurBuchbare->setChecked(s.NurBuchbare);
    chkNurOrt->setChecked(s.NurOrt);
    chkNurMitPreis->setChecked(s.NurMitPreis);
    chkGebAll->setChecked(s.GebAll);
    ediGebAufl->setText(QString::number(s.GebAufl));
    ediHHAbd->setText(QString::number(s.HHAbd));
    ediMaAnt->setText(QString::number(s.MaAnt));
    ediMiAufl->setText(QString::number(s.MiAufl));
    ediLWert->setText(QString::number(s.LWert));
    ComboSelectObject(*cmbKPBasis, int(s.KPBasis));
    ComboSelectObject(*cmbProvBasis, int(s.ProvBasis));
    ComboSelectObject(*cmbGesBasis, int(s.GesBasis));
    ComboSelectObject(*cmbAutoBasis, int(s.AutoBasis));
    chkBuchAuto->setChecked(s.BuchAuto);
    chkBuchWahl->setChecked(s.BuchWahl);
    chkBuchErw->setChecked(s.BuchErw);
    for (int i = 0; i < 8; ++i)
        chkNielsen[std::size_t(i)]->setChecked(s.Nielsens.Contains(TNielsen(i)));
    // toggled is emitted only when a box really changes. On a first fill with automatic booking
    // off, the box is already unchecked and sends nothing, so the dependent boxes need this
    // explicit call.
    UpdateEnabled();
}

// Writes field by field into the working copy, so an error halfway leaves the earlier fields new
// and the later ones old. The caller receives the copy only after a successful OK, and the next
// SetValues overwrites all of it.
void TfrmZSetup::ReadValues() {
    TZSetup& s = *ZSetup;
    const TDateTime von = EncodeDate(EditToDate(*dtpVon)), bis = EncodeDate(EditToDate(*dtpBis));
    // Equal dates pass, which gives a period of a single day.
    if (von > bis)
        RaiseError(QStringLiteral("Das Ende des Zeitraums liegt vor seinem Anfang"));
    s.SetTime(von, bis);
    s.Skonto = TSkontoVorgabe(ComboObject(*cmbSkonto).toInt());
    s.Prov = EditToFloat(*ediProv);
    s.GebAufl = EditToIntRange(*ediGebAufl, 0, 100);
    s.GebAll = chkGebAll->isChecked();

    // Built from empty, so a kind whose box is now off drops out of the settings.
    TZtgArten art;
    if (chkRe->isChecked())
        art.Include(zaRe);
    if (chkKa->isChecked())
        art.Include(zaKa);
    if (chkUe->isChecked())
        art.Include(zaUe);
    if (chkSo->isChecked())
        art.Include(zaSo);
    // The combined kind goes with either of its parts.
    if (art.Contains(zaUe) || art.Contains(zaRe))
        art.Include(zaUeRe);
    s.Art = art;

    TKombis kombis;
    if (chkEinzel->isChecked())
        kombis.Include(koEinzel);
    if (chkKombi->isChecked())
        kombis.Include(koKombi);
    s.Kombis = kombis;
    s.NurBuchbare = chkNurBuchbare->isChecked();
    s.NurOrt = chkNurOrt->isChecked();
    s.NurMitPreis = chkNurMitPreis->isChecked();
    s.HHAbd = EditToIntRange(*ediHHAbd, 0, 100);
    s.MaAnt = EditToIntRange(*ediMaAnt, 0, 100);
    // The lower limit here is 1, while the other percentages accept 0.
    s.MiAufl = EditToIntRange(*ediMiAufl, 1, 100);
    s.LWert = EditToIntRange(*ediLWert, 0, 100);
    s.KPBasis = TKostenart(ComboObject(*cmbKPBasis).toInt());
    s.ProvBasis = TKostenart(ComboObject(*cmbProvBasis).toInt());
    s.GesBasis = TKostenart(ComboObject(*cmbGesBasis).toInt());
    s.AutoBasis = TKostenart(ComboObject(*cmbAutoBasis).toInt());
    s.BuchAuto = chkBuchAuto->isChecked();
    s.BuchWahl = chkBuchWahl->isChecked();
    s.BuchErw = chkBuchErw->isChecked();
    TNielsens nielsens;
    for (int i = 0; i < 8; ++i)
        if (chkNielsen[std::size_t(i)]->isChecked())
            nielsens.Include(TNielsen(i));
    s.Nielsens = nielsens;
}

// Without an earlier SetValues there is no working copy, and the call returns false before
// anything is read. accept makes exec return Accepted, which EditSetup waits for.
bool TfrmZSetup::ClickOK() {
    if (!ZSetup || !TryShow([this] { ReadValues(); }))
        return false;
    accept();
    return true;
}
