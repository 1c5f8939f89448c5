// tests/app/BuchungTabWindows.h
// Which window a command of a booking tab opens.
#pragma once
#include "dialogs/zeitungen/foKFind.h"
#include "dialogs/zeitungen/foZFind.h"
#include "dialogs/zeitungen/foZInfo.h"
#include "dialogs/booking/unBuchungDialogs.h"
#include "dialogs/zeitungen/unZDialogs.h"
#include "main/foMain.h"
#include "shell/frTab.h"

#include <QDialog>

// Runs the tab's action and answers the class of the window it opened: the dialog it ran (the
// planner cancels it) or the tool window it showed; empty for none. The tool windows are hidden
// first.
inline QString OpenedBy(TfrmMain& main, TTabFrame& frame, const char* action) {
    QString opened;
    const auto cancel = [&opened](QDialog& d) {
        opened = QString::fromLatin1(d.metaObject()->className());
        return int(QDialog::Rejected);
    };
    main.Dialogs().Exec = cancel;
    main.ZDialogs().Exec = cancel;
    const std::initializer_list<QWidget*> tools{&main.ZDialogs().Info(), &main.ZDialogs().KFind(),
                                                &main.ZDialogs().ZFind()};
    for (QWidget* w : tools)
        w->hide();
    frame.Actions().Update();
    QAction* a = frame.Actions().Get(QString::fromLatin1(action));
    if (!a || !a->isEnabled())
        return QStringLiteral("(disabled)");
    a->trigger();
    for (QWidget* w : tools)
        if (w->isVisible())
            opened = QString::fromLatin1(w->metaObject()->className());
    return opened;
}
