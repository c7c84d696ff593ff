/*
 * Builds the indicator panel from its designer form, which is owned for the widget's lifetime.
 */
#include "console/ctlIndicators.h"
#include "ui_ctlIndicators.h"

namespace rv {

ctlIndicators::ctlIndicators(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::ctlIndicators>()) {
    ui->setupUi(this);
}

ctlIndicators::~ctlIndicators() = default;

}  // namespace rv
