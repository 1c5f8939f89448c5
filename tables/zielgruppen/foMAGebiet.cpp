// tables/zielgruppen/foMAGebiet.cpp
#include "zielgruppen/foMAGebiet.h"

#include "base/unError.h"
#include "gui/unAppError.h"
#include "survey/unMAView.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int HelpMAGebiet = 1620;
// One bit per product area, all sixteen set.
constexpr TProduktbereiche AllBereiche = 0xFFFF;

// The two tests differ in mgWohnort2, which takes target areas but no product areas.
bool NeedsTargets(TMAGebArt a) { return a == mgEinkaufsort || a == mgKaeuferWohnort || a == mgWohnort2; }
bool NeedsBereiche(TMAGebArt a) { return a == mgEinkaufsort || a == mgKaeuferWohnort; }
} // namespace

TfrmMAGebiet::TfrmMAGebiet(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmMAGebiet"), QStringLiteral("MA-Gebiet bestimmen"), HelpMAGebiet,
                 QSize(520, 420), parent) {
    auto* box = new QGroupBox(QStringLiteral("Gebietsbeschränkung"), this);
    radK = new QRadioButton(QStringLiteral("Keine"), box);
    radW1 = new QRadioButton(QStringLiteral("Markierung ist Wohnort"), box);
    radW2 = new QRadioButton(QStringLiteral("Zielgebiet ist Wohnort"), box);
    radZ = new QRadioButton(QStringLiteral("Zielgebiet ist Einkaufsort"), box);
    radH = new QRadioButton(QStringLiteral("Zielgebiet ist Käuferwohnort"), box);
    Kinds = new QButtonGroup(this);
    auto* boxLayout = new QVBoxLayout(box);
    const std::pair<QRadioButton*, TMAGebArt> buttons[] = {
        {radK, mgKeins}, {radW1, mgWohnort1}, {radW2, mgWohnort2}, {radZ, mgEinkaufsort}, {radH, mgKaeuferWohnort}};
    // Each button's id in the group is its TMAGebArt value.
    for (const auto& [r, art] : buttons) {
        Kinds->addButton(r, art);
        boxLayout->addWidget(r);
    }
    // Never offered: a group of an older plan keeps such a kind without a ticked choice.
    for (QRadioButton* r : {radZ, radH}) {
        r->setVisible(false);
        r->setEnabled(false);
    }
    memGebs = new QPlainTextEdit(this);
    memGebs->setObjectName(QStringLiteral("memGebs"));
    memGebs->setReadOnly(true);
    butSetzen = new QPushButton(QStringLiteral("Zielgebiet setzen"), this);
    butSetzen->setObjectName(QStringLiteral("butSetzen"));
    labBereiche = new QLabel(QStringLiteral("Produktbereiche"), this);
    clb = new QListWidget(this);
    chkAlle = new QCheckBox(QStringLiteral("Alle"), this);
    chkAlle->setTristate(true);
    // The product areas belong to the two kinds hidden above, so their controls are hidden with
    // them. They are still filled and read, which keeps the product areas of a loaded group.
    for (QWidget* w : std::initializer_list<QWidget*>{labBereiche, clb, chkAlle}) {
        w->setVisible(false);
        w->setEnabled(false);
    }

    auto* right = new QVBoxLayout;
    right->addWidget(memGebs, 1);
    right->addWidget(butSetzen);
    right->addWidget(labBereiche);
    right->addWidget(clb);
    right->addWidget(chkAlle);
    auto* top = new QHBoxLayout;
    top->addWidget(box);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(ButtonRow());

    connect(Kinds, &QButtonGroup::idClicked, this, Guard([this] {
                if (Changing)
                    return;
                ReadValues();
                ShowValues();
            }));
    // itemChanged also fires when ShowValues ticks items from code. Without the test of Changing
    // each tick would read back a half-filled list and start ShowValues again.
    connect(clb, &QListWidget::itemChanged, this, Guard([this] {
                if (Changing)
                    return;
                ReadValues();
                ShowValues();
            }));
    connect(chkAlle, &QCheckBox::clicked, this, Guard([this] {
                if (Changing)
                    return;
                // The click has already moved the three-state box on, so the group's value decides
                // and not the box: all set becomes none, and none or a part becomes all.
                // ShowValues then corrects the box.
                FGroup->Bereiche = FGroup->Bereiche == AllBereiche ? 0 : AllBereiche;
                ShowValues();
            }));
    connect(butSetzen, &QPushButton::clicked, this, Guard([this] {
                // Copies the target areas as they are at the time of the click; later changes to
                // the caller's list do not reach the group.
                FGroup->Gebiete = Gebiete ? *Gebiete : std::vector<TGebiet>{};
                ShowValues();
            }));
}

TfrmMAGebiet::~TfrmMAGebiet() = default;

// Must be called before the dialog is used, since the handlers work on FGroup without a test. The
// dialog edits a copy, so the caller's group stays unchanged.
void TfrmMAGebiet::SetValues(const TMAGroup& group, const std::vector<TGebiet>& gebiete) {
    // A new group is made only when the survey data differ, because a TMAGroup is bound to its
    // data when it is created.
    if (!FGroup || &FGroup->Data() != &group.Data())
        FGroup = std::make_unique<TMAGroup>(group.Data());
    FGroup->Assign(group);
    // Only the address is kept, so the caller's list must live as long as the dialog can use it.
    Gebiete = &gebiete;
    const TMAData& data = group.Data();
    Changing = true;
    clb->clear();
    // Areas without a name get no item, so the position in the list is not the bit number. With
    // the names "A", "" and "C" the second item carries 2, and that tag is what ShowValues reads.
    for (int i = 0; i < data.PBereiche().size() && i <= MAPBereichMax; ++i)
        if (!data.PBereiche().at(i).isEmpty())
            AddCheckItem(*clb, data.PBereiche().at(i), i);
    Changing = false;
    ShowValues();
}

// Writes the whole state of FGroup into the controls. Changing stays set meanwhile, so the
// handlers ignore the signals this causes.
void TfrmMAGebiet::ShowValues() {
    Changing = true;
    const TMAGebArt art = FGroup->Art;
    // A kind not offered shows no choice: the group lets every button go first.
    Kinds->setExclusive(false);
    for (QRadioButton* r : {radK, radW1, radW2, radZ, radH})
        r->setChecked(false);
    Kinds->setExclusive(true);
    switch (art) {
    case mgKeins: radK->setChecked(true); break;
    case mgWohnort1: radW1->setChecked(true); break;
    case mgWohnort2: radW2->setChecked(true); break;
    default: break;
    }
    memGebs->setEnabled(NeedsTargets(art));
    butSetzen->setEnabled(NeedsTargets(art));
    clb->setEnabled(NeedsBereiche(art));
    chkAlle->setEnabled(NeedsBereiche(art));
    const TProduktbereiche b = FGroup->Bereiche;
    chkAlle->setCheckState(b == AllBereiche ? Qt::Checked : b == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    for (int i = 0; i < clb->count(); ++i) {
        QListWidgetItem* item = clb->item(i);
        const int bit = item->data(Qt::UserRole).toInt();
        // Bereiche of 5, for example, ticks the items with bits 0 and 2.
        item->setCheckState((b >> bit) & 1 ? Qt::Checked : Qt::Unchecked);
    }
    QStringList lines;
    for (const TGebiet& g : FGroup->Gebiete)
        lines << QStringLiteral("%1 (%2)").arg(GStr(g.Name()), GebietsArtName(g.Art()));
    memGebs->setPlainText(lines.join(u'\n'));
    Changing = false;
}

void TfrmMAGebiet::ReadValues() {
    // With no button ticked Art is left alone, so a group of a kind that is not offered keeps it.
    if (radK->isChecked())
        FGroup->Art = mgKeins;
    else if (radW1->isChecked())
        FGroup->Art = mgWohnort1;
    else if (radW2->isChecked())
        FGroup->Art = mgWohnort2;
    TProduktbereiche b = 0;
    for (const int bit : CheckedTags(*clb))
        b |= TProduktbereiche(1u << bit);
    FGroup->Bereiche = b;
}

// Checks FGroup, which the handlers keep up to date, and refuses by throwing. Kinds without
// product areas pass at once.
void TfrmMAGebiet::Confirm() {
    if (!NeedsBereiche(FGroup->Art))
        return;
    if (FGroup->Bereiche == 0)
        throw EError(QStringLiteral("Keine Produktbereiche markiert"));
    if (FGroup->Gebiete.empty())
        throw EError(QStringLiteral("Kein Zielgebiet gesetzt"));
}
