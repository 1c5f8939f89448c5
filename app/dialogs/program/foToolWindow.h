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

    // Shows the window in front and gives it the focus.
    void ShowWindow();
    // The same; shown for the first time without a kept placement (or with one that gives way), it
    // stands at the top right of over (the part of the main window it works on, such as the map),
    // within the main window, rather than at the screen's corner over the menus, tabs and lists.
    void ShowWindow(const QWidget& over);

protected:
    // "Alles markieren" (Ctrl+A) and "Kopieren" (Ctrl+C), working while the window is active; the
    // caller connects them.
    void AddEditActions(QAction*& selectAll, QAction*& copy);
    void keyPressEvent(QKeyEvent* event) override;

private:
    TReg* Reg;
    int HelpContext;
};
