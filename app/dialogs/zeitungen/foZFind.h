// app/dialogs/zeitungen/foZFind.h
#pragma once
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TReg;
class TZBasis;
class TZView;

// The edition search window ("Ausgabe suchen"): every newspaper whose name matches the text
// (wildcards "*" and "?"), or whose code or ZIS key is the number typed, in name order. Picking
// one (double click or Enter) focuses it on the tab in front; the window stays open and keeps its
// text and results between uses. Results are kept as codes.
class TfrmZFind : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;
    static constexpr int HelpContext = 1290;

    explicit TfrmZFind(TReg* reg, QWidget* parent = nullptr);
    ~TfrmZFind() override;

    // The newspaper view to search; text and results stay.
    void SetValues(TZView& view);
    // Focuses a newspaper on the tab in front; the window installs the request, tests their own.
    std::function<void(TZBasis*)> OnFind;

    // The results anew from the text.
    void Search();
    std::vector<qint32> ResultCodes() const;
    // Picks the selected result; nothing when none is selected.
    void Pick();

    QLabel* lab;
    QLineEdit* edi;
    QListWidget* lst;
    QPushButton* butCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    TReg* Reg;
    TZView* ZView = nullptr; // the plan's view, which lives as long as the program
};
