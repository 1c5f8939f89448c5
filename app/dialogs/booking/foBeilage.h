// app/dialogs/booking/foBeilage.h
#pragma once
#include "dialogs/booking/unAusVorschau.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAusstattung;
class TTeilBuchung;

// The insert set-up dialog ("Beilagen-Ausstattung"): the insert's weight and its cap at the
// tariff's maximum weight, local prices, weekend, and the whole circulation or a quantity in
// thousands. It edits the plan's default set-up or that of one booking; for a booking it also
// offers the validity periods of the newspaper's tariffs and shows the gross price and the error
// texts of the booking generated anew for every change. Works on copies of the set-up and the
// booking, like the ad dialog.
class TfrmBeilage : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1300;

    explicit TfrmBeilage(QWidget* parent = nullptr);
    ~TfrmBeilage() override;

    // A default set-up: the dialog ends above the price row.
    void SetVorgabe(const TAusstattung& a);
    // One booking: the quantity, the price row and the validity periods are offered.
    void SetBuchung(const TTeilBuchung& b);

    const TAusstattung& GetAusstattung() const { return *Aus; }
    // The key date to generate the booking anew: 100 days after the chosen validity begin, so
    // that the booking lies well inside the period; today without a choice.
    qint32 GetStichtag() const;

    const TTeilBuchung* Buchung() const { return FBuchung.Teil(); }
    const TTeilBuchung* Vorschau() const { return FBuchung.Vorschau(); }

    QLineEdit* ediName;
    QLineEdit* ediMasse;
    QCheckBox* chkMaxMasse;
    QCheckBox* chkOrt;
    QCheckBox* chkWE;
    QCheckBox* chkGesamt;
    QLabel* labAnzahl;
    QLineEdit* ediAnzahl;
    QWidget* panPreis; // price, hint and validity: shown for a booking only
    QLabel* labBrutto;
    QLineEdit* ediBrutto;
    QLineEdit* ediHinweis;
    QLabel* labGueltig;
    QComboBox* cmbGueltig;
    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;

private:
    void ShowValues();
    void ReadValues();
    void Changed();

    std::unique_ptr<TAusstattung> Aus;
    TAusVorschau FBuchung; // the booking edited, with its preview
    bool Showing = false;
};
