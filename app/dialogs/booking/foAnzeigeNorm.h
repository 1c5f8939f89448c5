// app/dialogs/booking/foAnzeigeNorm.h
#pragma once
#include "dialogs/booking/unAusVorschau.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TAusTeil;
class TAusstattung;
class TSetzer;
class TTeilBuchung;
class TUpDownEdit;

// The ad set-up dialog ("Anzeigen-Ausstattung"): kind, colour and fixing mode of an ad, and for
// every page format of the set-up the ad's columns and height, typed or dragged on a picture of
// the page; or one of eight standard formats instead. It edits the plan's default set-up or the
// set-up of one booking or booking part; for a booking it also offers the tariffs' validity
// periods and placements and shows the gross price and hints of the booking generated anew for
// every change. The dialog works on copies of the set-up and of the booking: it never changes
// either, and it never reaches the plan's booking after SetBuchung.
class TfrmAnzeigeNorm : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1280;

    explicit TfrmAnzeigeNorm(QWidget* parent = nullptr);
    ~TfrmAnzeigeNorm() override;

    // A default set-up; an insert set-up opens as "Textseite".
    void SetVorgabe(const TAusstattung& a);
    // One booking, or one part of a combination booking (its own page format the reference).
    void SetBuchung(const TTeilBuchung& b);

    // The working copy; owned by the dialog.
    const TAusstattung& GetAusstattung() const { return *Aus; }
    // The key date to generate the booking anew: the booking's own validity begin while the
    // standard formats are chosen, else the chosen validity period's begin, else today.
    qint32 GetStichtag() const;
    // The chosen placement; empty for none.
    QString GetPlatz() const;

    // The dialog's copy of the booking row being edited; null for a default set-up.
    const TTeilBuchung* Buchung() const { return FBuchung.Teil(); }
    // The row of the last preview; null without a booking or when nothing could be generated.
    const TTeilBuchung* Vorschau() const { return FBuchung.Vorschau(); }
    // The part shown; null for a set-up without parts.
    TAusTeil* Teil() const;
    TSetzer& Setzer() const { return *FSetzer; }

    QLabel* labName;
    QTabWidget* pgc;
    QWidget* tabSF;
    QWidget* tabFrei;
    QComboBox* cmbArt;
    QComboBox* cmbFarbe;
    QComboBox* cmbFarbVar;
    QComboBox* cmbTyp;
    QComboBox* cmbFix;
    QPushButton* butRef;
    QCheckBox* chkAuto;
    QCheckBox* chkOrt;
    QCheckBox* chkWE;
    QLabel* labRef;
    TUpDownEdit* ediHoe;
    TUpDownEdit* ediSp;
    QLineEdit* ediBreite;
    QComboBox* cmbSeiten;
    QLineEdit* ediGesmm;
    QWidget* pai;
    QLabel* labGueltig;
    QComboBox* cmbGueltig;
    QLabel* labPlatz;
    QComboBox* cmbPlatz;
    QLabel* labBrutto;
    QLineEdit* ediBrutto;
    QLineEdit* ediHinweis;
    QRadioButton* radSFMoFr;
    QRadioButton* radSFSa;
    QRadioButton* radSFsw;
    QRadioButton* radSF4c;
    std::array<QRadioButton*, 8> radSF{}; // "1/1 Seite" .. "1.000er Eckfeld"
    QWidget* paiSF;
    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateFrei();
    QWidget* CreateSF();
    void FillTyp();
    void FillPlatz(const TBuchung& b, const QString& selected);
    void ShowValues();
    void ShowPreview();
    void ReadValues();
    // A free-format control changed.
    void FreiChanged();
    void SeitenChosen(int index);
    void RefClicked();
    void Dragged();
    void ReadSF();
    void ShowSF();
    // The standard-format controls changed.
    void SFChanged();

    std::unique_ptr<TAusstattung> Aus;
    TAusVorschau FBuchung; // the booking edited, with its preview
    std::unique_ptr<TSetzer> FSetzer;
    bool Showing = false;
    bool SFShowing = false;
};
