// app/dialogs/booking/foWahlKombi.h
#pragma once
#include "booking/unBucher.h"
#include "booking/unBuchungen.h"
#include "refdata/unZData.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TZBasis;
class TZView;

// The booking state of an edition as the member list shows it, in a square of `size` pixels:
// a field inset by 2 pixels at top and left and 4 at right and bottom, empty, half or all black,
// black with a red half (booked as part of a group) or all red (booked itself).
QImage BelegungGlyph(TZBelegung state, int size, const QColor& field);

// The optional combination dialog ("Wahlkombination buchen"): a discount group of the newspaper
// data whose member editions the planner picks within the group's rules, booked as one group
// booking at the group's tariff. The planner filters the groups by name, picks one, ticks its
// editions and sees whether they form a group booking and what it costs the customer net for one
// insertion on the plan's first day. The dialog changes nothing in the plan: on OK the caller
// adds Buchung().
class TfrmWahlKombi : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpContext = 1770;

    explicit TfrmWahlKombi(QWidget* parent = nullptr);
    ~TfrmWahlKombi() override;

    // Collects the groups that concern the plan's newspapers and applies the name filter.
    void SetValues(TZView& view);
    // The group booking of the current choice; null while there is none. The caller copies it.
    const TBuchung* Buchung() const { return FBuchung.get(); }
    // The groups collected, by name.
    const std::vector<std::pair<QString, TNLGruppe>>& Gruppen() const { return FGruppen; }

    QLineEdit* ediName;
    QListWidget* lst;
    QListWidget* clb;
    QLineEdit* ediResult;
    QPushButton* butOK;
    QPushButton* butCancel;
    QPushButton* butHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyFilter();
    void ShowGruppe();
    void Evaluate();
    TNLGruppe Gruppe() const;
    TNLAusgabe Member(const QListWidgetItem& item) const;
    const TZBasis* Basis(const QListWidgetItem& item) const;

    std::vector<std::pair<QString, TNLGruppe>> FGruppen; // sorted by name, duplicates kept
    std::vector<int> Listed;                             // the groups of lst, by index into FGruppen
    std::vector<TNLAusgabe> Members;                     // the members of clb, by the items' tags
    TZView* ZView = nullptr;
    std::unique_ptr<TBucher> Bucher;
    std::unique_ptr<TBuchung> FBuchung;
    bool Showing = false;
};
