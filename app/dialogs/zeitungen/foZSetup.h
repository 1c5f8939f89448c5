// app/dialogs/zeitungen/foZSetup.h
#pragma once
#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class TDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TReg;
class TZSetup;

// The pages of the newspaper settings, in their order.
enum TZSetupPage { zpAuswahl, zpBuchung, zpKosten, zpVerlag };

// The newspaper settings dialog ("Zeitungs-Einstellungen"): which newspapers the lists offer, the
// area restriction, the targets of the coverage optimiser, the automatic booking, the planning
// period, the cost bases with commission and cash discount, and the Nielsen areas of the
// publisher representation. It works on a copy of its own: SetValues fills it from the plan's
// settings, OK reads every control back into it (an error keeps the dialog open and is shown),
// and the caller hands GetValues() to the newspaper view as one undo step. Cancel changes nothing.
class TfrmZSetup : public QDialog {
    Q_OBJECT
public:
    static const QString Caption;

    // Placements are kept in reg (not at all when it is null).
    explicit TfrmZSetup(TReg* reg, QWidget* parent = nullptr);
    ~TfrmZSetup() override;

    // Copies z into the working copy and fills the controls from it; z stays untouched.
    void SetValues(const TZSetup& z);
    // The working copy, still the dialog's; valid after SetValues.
    const TZSetup& GetValues() const { return *ZSetup; }
    // Reads the controls back into the working copy in their order; the first error stops it
    // (EError, the box in question focused). What OK runs before the dialog closes.
    void ReadValues();
    // OK: ReadValues, then the dialog closes with OK; false, and the dialog stays open, when it
    // raised (the error is shown).
    bool ClickOK();

    void SetPage(TZSetupPage page);
    TZSetupPage Page() const;
    // The help context of the page shown.
    int HelpContext() const;

    QTabWidget* pgc;
    // "Auswahl"
    QCheckBox* chkUe;
    QCheckBox* chkRe;
    QCheckBox* chkKa;
    QCheckBox* chkSo;
    QCheckBox* chkNurBuchbare;
    QCheckBox* chkNurMitPreis;
    QCheckBox* chkNurOrt;
    QCheckBox* chkEinzel;
    QCheckBox* chkKombi;
    QCheckBox* chkGebAll;
    QLineEdit* ediGebAufl;
    // "Buchung"
    QLineEdit* ediHHAbd;
    QLineEdit* ediLWert;
    QLineEdit* ediMiAufl;
    QLineEdit* ediMaAnt;
    QCheckBox* chkBuchAuto;
    QCheckBox* chkBuchWahl;
    QCheckBox* chkBuchErw;
    TDateEdit* dtpVon;
    TDateEdit* dtpBis;
    // "Kosten"
    QComboBox* cmbKPBasis;
    QComboBox* cmbProvBasis;
    QComboBox* cmbGesBasis;
    QComboBox* cmbAutoBasis;
    QLineEdit* ediProv;
    QComboBox* cmbSkonto;
    // "Verlagsvertretung": Nielsen 1, 2, 3a, 3b, 4, 5, 6, 7
    std::array<QCheckBox*, 8> chkNielsen{};

    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateEnabled();
    void VonChanged();

    TReg* Reg;
    std::unique_ptr<TZSetup> ZSetup;
    bool Changing = false;
};
