/*
 * Builds the "Report Range" dialog entirely in code: a group box with Start and End boxes and a
 * Summary check box, plus OK and Close buttons. OK opens the kSummary report when Summary is
 * checked and the kDetailed report otherwise, passing the trimmed box texts as RangeStart and
 * RangeEnd. OK does not unload the window; only Close does.
 */
#include "cash/frmSIRange.h"
#include "platform/AppError.h"
#include "reports/ReportCatalogue.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {
// Report ids given to openReport; the check box alone decides which one is used.
constexpr int kDetailed = 98, kSummary = 99;
}

frmSIRange::frmSIRange(QWidget* parent) : FormDialog(parent) {
    // The object name is also the object name that guardEvent logs for the OK click.
    setObjectName(QStringLiteral("frmSIRange"));
    setWindowTitle(QStringLiteral("Report Range"));
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Sales Invoice"), this);
    frame->setObjectName(QStringLiteral("fraSalesInvoice"));
    auto* g = new QGridLayout(frame);
    txtStart_ = new QLineEdit(frame);
    txtStart_->setObjectName(QStringLiteral("txtStart"));
    txtEnd_ = new QLineEdit(frame);
    txtEnd_->setObjectName(QStringLiteral("txtEnd"));
    chkSummary_ = new QCheckBox(QStringLiteral("Summary"), frame);
    chkSummary_->setObjectName(QStringLiteral("chkSummary"));
    g->addWidget(new QLabel(QStringLiteral("Start"), frame), 0, 0);
    g->addWidget(txtStart_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("End"), frame), 1, 0);
    g->addWidget(txtEnd_, 1, 1);
    g->addWidget(chkSummary_, 2, 1);
    v->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Close is not auto-default, so a focused Close does not take the default role from OK, and
    // Enter goes to OK through setDefaultButton.
    close->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    v->addLayout(buttons);
    setDefaultButton(ok);
    connect(ok, &QPushButton::clicked, this, [this] { guardEvent(objectName(), QStringLiteral("cmdOK_Click"), [&] { cmdOK_Click(); }); });
    connect(close, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

// The range goes to the report as typed, blanks removed.
void frmSIRange::cmdOK_Click() {
    // Neither box is checked before the report opens; an empty box is passed on as an empty value.
    openReport(chkSummary_->isChecked() ? kSummary : kDetailed,
               {{QStringLiteral("RangeStart"), txtStart_->text().trimmed()}, {QStringLiteral("RangeEnd"), txtEnd_->text().trimmed()}});
}

// Close is the only handler here that unloads the window.
void frmSIRange::cmdClose_Click() { Unload(); }

}  // namespace rv
