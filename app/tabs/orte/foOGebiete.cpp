// app/tabs/orte/foOGebiete.cpp
#include "tabs/orte/foOGebiete.h"

#include "base/unError.h"
#include "gui/unGuiUtils.h"
#include "views/unOView.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int HelpOGebiete = 1730;

} // namespace

// The widgets are made without a parent and get one when the group boxes take them in. The clicked
// handlers and the final UpdateControls call keep the controls in step with the check boxes;
// SetValues then only changes the caption, so a dialog shown again still has its last settings.
TfrmOGebiete::TfrmOGebiete(const TDialogEnv& env, QWidget* parent)
    : TColDialog(env, QStringLiteral("frmOGebiete"), QStringLiteral("Standortgebiete setzen"), HelpOGebiete,
                 QSize(330, 300), parent) {
    // Takes over widgets made without a parent: the box becomes the parent that shows and deletes
    // them, in the order given.
    const auto group = [this](const QString& caption, std::initializer_list<QWidget*> widgets) {
        auto* g = new QGroupBox(caption, this);
        auto* l = new QVBoxLayout(g);
        for (QWidget* w : widgets) {
            w->setParent(g);
            l->addWidget(w);
        }
        return g;
    };
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    rbAlle = named(new QRadioButton(QStringLiteral("Alle")), "rbAlle");
    rbMarkierte = named(new QRadioButton(QStringLiteral("Nur markierte")), "rbMarkierte");
    rbErsetzen = named(new QRadioButton(QStringLiteral("Ersetzen")), "rbErsetzen");
    rbHinzufuegen = named(new QRadioButton(QStringLiteral("Hinzufügen")), "rbHinzufuegen");
    chkRadius = named(new QCheckBox(QStringLiteral("Radius [km] <")), "chkRadius");
    ediRadius = named(new QLineEdit(QStringLiteral("20")), "ediRadius");
    chkPLZinGem = named(new QCheckBox(QStringLiteral("PLZ in Gemeinde")), "chkPLZinGem");
    chkBelegte = named(new QCheckBox(QStringLiteral("Nur Belegte")), "chkBelegte");
    // The first showing starts with a complete choice: all locations, replace, radius below 20 km,
    // so OK is enabled at once.
    rbAlle->setChecked(true);
    rbErsetzen->setChecked(true);
    chkRadius->setChecked(true);

    auto* radius = new QWidget(this);
    auto* rl = new QHBoxLayout(radius);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(chkRadius);
    rl->addWidget(ediRadius);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(group(QStringLiteral("Standorte"), {rbAlle, rbMarkierte}));
    top->addWidget(group(QStringLiteral("Standortgebiete"), {rbErsetzen, rbHinzufuegen}));
    layout->addLayout(top);
    layout->addWidget(group(QStringLiteral("Bedingung"), {radius, chkPLZinGem, chkBelegte}));
    layout->addStretch(1);
    layout->addLayout(ButtonRow());

    // The distance and the postcode relation exclude each other.
    connect(chkRadius, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            chkPLZinGem->setChecked(false);
        UpdateControls();
    });
    connect(chkPLZinGem, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            chkRadius->setChecked(false);
        UpdateControls();
    });
    connect(chkBelegte, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    UpdateControls();
}

// Booked areas alone are a sufficient condition, and they can be combined with either of the other
// two.
void TfrmOGebiete::UpdateControls() {
    butOK->setEnabled(chkRadius->isChecked() || chkPLZinGem->isChecked() || chkBelegte->isChecked());
    ediRadius->setEnabled(chkRadius->isChecked());
}

// For a member kind other than these two the caption stays as it was.
void TfrmOGebiete::SetValues(const TOView& oView) {
    if (oView.GArt == gaGem)
        SetCaption(QStringLiteral("Gemeinden zu Standorten hinzufügen"));
    else if (oView.GArt == gaPLZ)
        SetCaption(QStringLiteral("PLZ-Gebiete zu Standorten hinzufügen"));
}

// The members are written after the radius check, so a refused radius does not get into the stored
// choice. With the box unchecked the text is not read at all and Radius becomes -1.
void TfrmOGebiete::Confirm() {
    double radius = -1;
    if (chkRadius->isChecked()) {
        radius = EditToFloat(*ediRadius);
        // A radius of no distance would take no area; a negative one would take every area of the
        // member kind into every location.
        if (!(radius > 0)) {
            ediRadius->setFocus();
            ediRadius->selectAll();
            RaiseError(QStringLiteral("Der Radius muss größer als 0 km sein."));
        }
    }
    Radius = radius;
    DoAll = rbAlle->isChecked();
    DoReplace = rbErsetzen->isChecked();
    DoBelegte = chkBelegte->isChecked();
    DoPLZinGem = chkPLZinGem->isChecked();
}
