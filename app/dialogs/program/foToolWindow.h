// app/dialogs/program/foToolWindow.h
#pragma once
#include <QWidget>

class QAction;
class TReg;

// A window of the program that floats beside the main window without modality (area search and
// information, the summary): made once, shown and hidden on request, living until the program
// ends. It keeps its placement under its caption (taken when it is first shown, stored when it goes,
// once it was shown), Escape hides it and F1 opens its help.
class TToolWindow : public QWidget {
    Q_OBJECT
public:
    // reg: where the placement is kept; none in tests.
    TToolWindow(TReg* reg, const QString& name, const QString& caption, int helpContext, QWidget* parent);
    ~TToolWindow() override;

    // Shows the window in front and gives it the focus. Shown for the first time without a kept
    // placement (or with one that gives way), it stands at the top right of the map of the tab shown
    // or, on a tab without one, of the main window's part below its menus and tabs, rather than at
    // the screen's corner over them (LoadForm).
    void ShowWindow();

protected:
    // "Alles markieren" (Ctrl+A) and "Kopieren" (Ctrl+C), working while the window is active; the
    // caller connects them.
    void AddEditActions(QAction*& selectAll, QAction*& copy);
    void keyPressEvent(QKeyEvent* event) override;

private:
    TReg* Reg;
    int HelpContext;
};
