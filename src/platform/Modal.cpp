#include "platform/Modal.h"
#include "platform/FormDialog.h"
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

namespace rv {

namespace {
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}
// A window opened over the main window keeps its menu and toolbars in sight: it opens below them, centred
// across the main window, inside the screen. A window that placed itself stays where it is.
void placeBelowToolbars(QDialog& dialog) {
    if (dialog.testAttribute(Qt::WA_Moved) || dialog.isVisible()) return;
    QMainWindow* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) main = m;
    if (!main || !main->centralWidget()) return;
    QScreen* screen = main->screen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    const QSize size = dialog.size().expandedTo(dialog.minimumSizeHint());
    const QRect mainRect = main->frameGeometry();
    const int top = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    int x = mainRect.center().x() - size.width() / 2;
    int y = top;
    x = std::max(avail.left(), std::min(x, avail.right() + 1 - size.width()));
    y = std::max(avail.top(), std::min(y, avail.bottom() + 1 - size.height()));
    dialog.move(x, y);
}

}  // namespace

void setModalHandler(ModalHandler h) { handler() = std::move(h); }

int ShowModal(QDialog& dialog) {
    if (auto* form = qobject_cast<FormDialog*>(&dialog)) {
        form->Load();
        if (!form->Loaded()) return QDialog::Rejected;  // it closed itself while loading
    }
    placeBelowToolbars(dialog);
    if (handler()) return handler()(dialog);
    return dialog.exec();
}

}  // namespace rv
