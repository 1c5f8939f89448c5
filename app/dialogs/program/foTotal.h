// app/dialogs/program/foTotal.h
#pragma once
#include "base/unEvent.h"
#include "dialogs/program/foToolWindow.h"
#include "fields/unFields.h"

#include <QColor>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QTableWidget;
class TFace;
class TGFace;
class TGView;
class TPlan;
class TZFace;
class TZView;

// One row of the summary: the total of a column at the last refresh and at the one before.
struct TTotal {
    qint32 ID = 0; // the column's field
    QString Name;
    double Value = 0;
    double OldValue = 0;
    bool PosIndex = false; // a rising total is good (fpPos)
    bool Gebiet = false;   // a column of the area table, else of the newspapers or bookings
    QString Format;
};

// "Zusammenfassung": the plan's key totals in a small window beside the main window: the
// insertions, the total and the gross cost, and the total of every shown column with a total of
// the selection tab's newspaper and area tables, each with its change since the refresh before,
// green where the change is good and red where it is bad. It keeps its rows while hidden and is
// refreshed also then. Rows keep column IDs and look their fields up at every refresh.
//
// It follows the plan by itself: after every change of bookings, of booked areas or of the
// settings it refreshes once, when the change is through (the changes of one action, however many
// events they raise, show as one step). A tab rebuilds the rows when the columns change.
class TfrmTotal : public TToolWindow {
    Q_OBJECT
public:
    explicit TfrmTotal(TReg* reg, QWidget* parent = nullptr);
    ~TfrmTotal() override;

    // The plan, the selection tab's newspaper and area tables and the cost plan table, whose
    // columns the rows show; none of them owned. Without a cost plan table the fixed rows
    // (insertions, total and gross cost) take their columns from a catalogue of their own.
    void Init(TPlan& plan, TZFace& zFace, TFace* kFace, TGFace& gFace);
    // The rows anew from the columns, every change reading 0. Nothing while a TSuspend lives.
    void BuildTotals();
    // Holds BuildTotals back while several lists show their columns one after the other; whoever
    // suspends builds the rows once afterwards.
    class TSuspend {
    public:
        explicit TSuspend(TfrmTotal& total) : Total(total) { ++Total.FSuspended; }
        ~TSuspend() { --Total.FSuspended; }
        TSuspend(const TSuspend&) = delete;
        TSuspend& operator=(const TSuspend&) = delete;

    private:
        TfrmTotal& Total;
    };
    // Every row's total anew, the one before becoming the old value; the list refilled.
    void RefreshTotals();
    // A refresh is due once the running action is through.
    bool RefreshPending() const { return FRefresh.isActive(); }

    const std::vector<TTotal>& Totals() const { return FTotals; }
    // What Ctrl+C copies: the header and the selected rows as shown, tab-separated, CR LF between.
    QString CopyText() const;
    // The colour of a row's text, and of its change.
    static QColor RowColor(const TTotal& t);
    static QColor ChangeColor(const TTotal& t);

    QTableWidget* liv;
    QAction* actSelectAll;
    QAction* actCopy;

private:
    void AddTotal(qint32 id, bool gebiet);
    void CalcTotal(TTotal& t);
    void FillList();
    // The columns as wide as their widest texts, never narrower than their usual widths.
    void FitColumns();
    // The window just as large as its rows (no larger than the screen).
    void FitSize();
    // The newspaper or booking column of an ID: of the newspaper table, else of the cost plan.
    const TField* ZField(qint32 id) const;

    TZFace* ZFace = nullptr;
    TFace* KFace = nullptr;
    TGFace* GFace = nullptr;
    TZView* ZView = nullptr;
    TGView* GView = nullptr;
    // The fixed rows' columns while there is no cost plan table.
    std::unique_ptr<TFields> KFields;
    std::vector<TTotal> FTotals;
    int FSuspended = 0;
    QTimer FRefresh;
    std::vector<TSubscription> Following; // of the plan's events
};
