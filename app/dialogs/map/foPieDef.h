// app/dialogs/map/foPieDef.h
#pragma once
#include "columns/foColDialog.h"
#include "elements/unPie.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class TFields;
class TXListBox;

// "Tortendiagramm-Vorgabe": where new pies take their values and how they sort them, the area
// columns of the source "Gebietsspalten", and which slice properties stay equal across all pies;
// on a working copy of the map's pie defaults, which the caller takes back on OK.
class TfrmPieDef : public TColDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1740;

    explicit TfrmPieDef(const TDialogEnv& env, QWidget* parent = nullptr);
    ~TfrmPieDef() override;

    // fields: the area column catalogue, used while the dialog is open (not owned).
    void SetValues(const TFields& fields, const TPieDefaults& value);
    // The working defaults, owned by the dialog.
    TPieDefaults* GetValues();

    QRadioButton* radpsNone;
    QRadioButton* radpsTitel1;
    QRadioButton* radpsTitel2;
    QRadioButton* radpsAusgabe;
    QRadioButton* radpsCols;
    QCheckBox* chkMark;
    QCheckBox* chkBelegung;
    QRadioButton* radsoNone;
    QRadioButton* radsoName;
    QRadioButton* radsoValue;
    QCheckBox* chkGlobCol;
    QCheckBox* chkGlobCap;
    TXListBox* lstVis;
    TXListBox* lstHid;
    QPushButton* butH;
    QPushButton* butHH;
    QPushButton* butV;
    QPushButton* butVV;

protected:
    void Confirm() override;

private:
    // Shows the working defaults; the column lists only when lists is set.
    void Fill(bool lists);
    void Read();

    std::unique_ptr<TPieDefaults> Defaults;
    const TFields* Fields = nullptr;
    bool Showing = false;
    QButtonGroup* grpSource;
    QButtonGroup* grpSort;
};
