#pragma once
#include <QDialog>
#include <functional>

namespace rv {

// Every modal window is shown through here, so that a test can answer a window that code opens.
// The handler receives the dialog after it has been loaded (a FormDialog's Form_Load has run) and returns
// the dialog's result.
using ModalHandler = std::function<int(QDialog&)>;
void setModalHandler(ModalHandler handler);  // empty restores exec()
int ShowModal(QDialog& dialog);

}  // namespace rv
