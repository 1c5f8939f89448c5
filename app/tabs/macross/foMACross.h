// app/tabs/macross/foMACross.h
#pragma once
#include "base/unStepHost.h"
#include "columns/foColDialog.h"
#include "macross/unMACrossFace.h"

#include <memory>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class TfrmMAFind;
class TfrmMAGroup;

// Most row × column item combinations a cross table may have.
constexpr qint64 MACrossMaxCells = 100'000;

// "MA-Kreuztabelle ändern": the definition of the cross table on a working copy. On the left
// the result kinds ("Allgemein") and the row and column items ("Zeilen", "Spalten"), on the right
// the sources the planner adds items from: characteristics, groups, newspapers, plans and areas.
// New items go to the list shown on the left (rows on "Zeilen", else columns). The caller takes
// the copy after OK; OK refuses a table of more than 100,000 combinations and stays open.
class TfrmMACross : public TColDialog {
    Q_OBJECT
public:
    enum TDst { dsAllgemein, dsZeilen, dsSpalten };
    enum TSrc { srMerkmale, srGruppen, srZeitungen, srPlaene, srGebiete };

    TfrmMACross(const TDialogEnv& env, TfrmMAGroup& groupEditor, TfrmMAFind& find, QWidget* parent = nullptr);
    ~TfrmMACross() override;

    // The face's definition into the working copy, the sources filled from its plan.
    void SetValues(TMACrossFace& face);
    // Takes the undo step of a new target group: the main window hands in its shell.
    TStepHost* Steps = nullptr;
    TMACross& Cross() const { return *FCross; }

    // ---- what the controls do, for the tests as for the planner
    // The selected entries of a source as new items of the list shown.
    void AddFromSource(TSrc src);
    void AddBooked();
    void AddBelegte();
    void AddStandorte();
    void NewGroup();
    // Removes the selected items of the list shown.
    void RemoveSelected(TDst dst);
    void MoveResult(int delta);
    void SearchAreas(const QString& text);
    void SearchNewspapers(const QString& text);
    // Items of a list in the planner's order, after a drag.
    void TakeListOrder(TDst dst);
    void SetTitle(TDst dst, const QString& title);
    void SetName(TDst dst, const QString& name);

    QTabWidget* pgcDst;
    QTabWidget* pgcSrc;
    QListWidget* clb;
    QPushButton* butUp;
    QPushButton* butDown;
    QListWidget* lstR;
    QListWidget* lstC;
    QLineEdit* ediRTitel;
    QLineEdit* ediRName;
    QLineEdit* ediCTitel;
    QLineEdit* ediCName;
    QPushButton* butRDel;
    QPushButton* butCDel;
    QTreeWidget* trvM;
    QPushButton* butMAdd;
    QPushButton* butFind;
    QListWidget* lstGrp;
    QPushButton* butGAdd;
    QPushButton* butNewGroup;
    QLineEdit* ediZ;
    QListWidget* lstZ;
    QButtonGroup* rgZ;
    QPushButton* butZAdd;
    QPushButton* butBooked;
    QListWidget* lstP;
    QButtonGroup* rgP;
    QPushButton* butPAdd;
    QLineEdit* ediGeb;
    QButtonGroup* rgGeb;
    QListWidget* lstGeb;
    QPushButton* butGebAdd;
    QPushButton* butBelegte;
    QPushButton* butStandorte;
    QStatusBar* sta;

protected:
    void Confirm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* List(TDst dst) const;
    TMACrossItems& Items(TDst dst) const;
    // The list shows the items anew, keeping its selected row where it can.
    void LoadList(TDst dst);
    void ShowEdits(TDst dst);
    void ShowStatus();
    void FillTree(const TMAData& data);
    void FillResults();
    void FillGroups();
    void Add(std::vector<std::unique_ptr<TMACrossItem>> items);
    // The title a characteristic's answer gets: that of an answer of its question in the list
    // shown, else the characteristic's name.
    QString DefaultTitel(const TMAItem& item) const;
    TDst AddTarget() const;

    TfrmMAGroup& GroupEditor;
    TfrmMAFind& Find;
    TPlan* Plan = nullptr;
    const TMAData* TreeData = nullptr;
    std::unique_ptr<TMACross> FCross;
};
