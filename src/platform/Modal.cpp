#include "platform/Modal.h"
#include "platform/FormDialog.h"

namespace rv {

namespace {
ModalHandler& handler() {
    static ModalHandler h;
    return h;
}
}  // namespace

void setModalHandler(ModalHandler h) { handler() = std::move(h); }

int ShowModal(QDialog& dialog) {
    if (auto* form = qobject_cast<FormDialog*>(&dialog)) {
        form->Load();
        if (!form->Loaded()) return QDialog::Rejected;  // it closed itself while loading
    }
    if (handler()) return handler()(dialog);
    return dialog.exec();
}

}  // namespace rv
