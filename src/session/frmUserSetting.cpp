/*
 * Edits pharmacy rights per employee. The grid lists the employees that Pharma_SearchEmployee
 * returns for the trimmed search text. A click, or a keyboard move to another employee's row,
 * loads that employee's rights into nine common boxes plus two client-specific ones and records
 * the employee in loadedEmployee_. Save writes the boxes to that recorded employee, not to the
 * current row. A reload that drops the employee clears the boxes and disables Save.
 */
#include "session/frmUserSetting.h"
#include "platform/ToldError.h"
#include "common/UserRights.h"
#include "common/mdlMain.h"
#include "platform/AppError.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/db/Connection.h"
#include "ui_frmUserSetting.h"

namespace rv {

namespace {
// Row 0 of the grid holds these headers, so employee rows start at 1; the headers are set again
// after each data reload.
const QStringList kHeaders{QStringLiteral("#"), QStringLiteral("Employee Code"), QStringLiteral("Name")};
bool isKelsy() { return clientIs("KELSY"); }
bool isQura() { return clientIs("QURA"); }
}  // namespace

frmUserSetting::frmUserSetting(QWidget* parent) : QDialog(parent), ui(new Ui::frmUserSetting) {
    ui->setupUi(this);
    ui->grdList->setCols(3);
    ui->grdList->setHeaders(kHeaders);
    ui->grdList->setColWidth(0, 300);
    ui->grdList->setColWidth(1, 1500);
    ui->grdList->setColWidth(2, 3600);
    ui->cmdSave->setEnabled(false);
    connect(ui->txtSearch, &QLineEdit::textChanged, this, &frmUserSetting::txtSearch_Change);
    connect(ui->grdList, &QTableView::clicked, this, &frmUserSetting::grdList_Click);
    // A row reached with the keyboard shows its rights as a click does.
    connect(ui->grdList, &FlexGrid::rowColChanged, this, [this](int row, int) {
        // Moving onto the employee already loaded is skipped, so unsaved ticks are not overwritten
        // by a reload.
        if (row >= 1 && vb::Trim(ui->grdList->TextMatrix(row, 1)) != loadedEmployee_) grdList_Click();
    });
    connect(ui->chkSelectAll, &QCheckBox::clicked, this, &frmUserSetting::chkSelectAll_Click);
    connect(ui->cmdSave, &QPushButton::clicked, this, &frmUserSetting::cmdSave_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmUserSetting::cmdClose_Click);
    Form_Load();
}

frmUserSetting::~frmUserSetting() { delete ui; }

FlexGrid* frmUserSetting::grid() const { return ui->grdList; }

std::array<QCheckBox*, 9> frmUserSetting::commonBoxes() const {
    return {ui->chkManualPosting, ui->chkProcessRequest, ui->chkUnitDose,     ui->chkReturned,  ui->chkCorrection,
            ui->chkViewPostedMeds, ui->chkDrugInquiry,  ui->chkVerification, ui->chkViewReport};
}

int frmUserSetting::value(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

void frmUserSetting::Form_Load() {
    guardEvent(QStringLiteral("frmUserSetting"), QStringLiteral("Form_Load"), [&] {
        LoadEmployee(QString());
        // Income report shows only for KELSY and view-corrected only for QURA; the same checks
        // decide whether LoadUserRights sets these boxes.
        ui->chkIncomeReport->setVisible(isKelsy());
        ui->chkCanViewCorrected->setVisible(isQura());
    });
}

void frmUserSetting::LoadEmployee(const QString& search) {
    db::Recordset rs = SessionConnection().call(QStringLiteral("Pharma_SearchEmployee"), {search});
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        rows.push_back({QString(), rs.text(QStringLiteral("Employee Code")), rs.text(QStringLiteral("Name"))});
    // Rights stay shown only while their employee is still listed; otherwise nothing is shown and Save
    // has no employee to write to.
    int keep = 0;
    // keep is the 1-based grid row of the loaded employee: with "1002" loaded and codes 1001 and
    // 1002 listed, keep is 2. With no employee loaded the scan does not run.
    for (size_t i = 0; i < rows.size() && !loadedEmployee_.isEmpty(); ++i)
        if (vb::Trim(rows[i][1]) == loadedEmployee_) keep = static_cast<int>(i) + 1;
    ui->grdList->matrix()->setDataRows(std::move(rows));
    ui->grdList->setHeaders(kHeaders);
    if (keep > 0) {
        // Signals are blocked so that restoring the selection runs no row handler.
        const QSignalBlocker block(ui->grdList);
        ui->grdList->setRow(keep);
    } else if (!loadedEmployee_.isEmpty()) {
        for (QCheckBox* b : commonBoxes()) b->setChecked(false);
        ui->chkIncomeReport->setChecked(false);
        ui->chkCanViewCorrected->setChecked(false);
        loadedEmployee_.clear();
        ui->cmdSave->setEnabled(false);
    }
}

void frmUserSetting::LoadUserRights(const QString& employeeCode) {
    const UserRights rights = UserRights::load(SessionConnection(), employeeCode);
    const auto boxes = commonBoxes();
    // rights.common follows the order of commonBoxes; each client box is set only for its client
    // and otherwise keeps its state.
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(rights.common[i]);
    if (isKelsy()) ui->chkIncomeReport->setChecked(rights.incomeReport);
    if (isQura()) ui->chkCanViewCorrected->setChecked(rights.viewCorrected);
    loadedEmployee_ = employeeCode;
    // Save is enabled only for a non-empty code.
    ui->cmdSave->setEnabled(!employeeCode.isEmpty());
}

void frmUserSetting::txtSearch_Change() {
    guardEvent(QStringLiteral("frmUserSetting"), QStringLiteral("txtSearch_Change"),
               [&] { LoadEmployee(vb::Trim(ui->txtSearch->text())); });
}

void frmUserSetting::grdList_Click() {
    const int row = ui->grdList->Row();
    // Row 0 is the header row and a negative row means none; both are ignored.
    if (row < 1) return;
    guardEvent(QStringLiteral("frmUserSetting"), QStringLiteral("grdList_Click"),
               [&] { LoadUserRights(vb::Trim(ui->grdList->TextMatrix(row, 1))); });
}

void frmUserSetting::chkSelectAll_Click() {
    // Sets the nine common boxes and view-corrected; the income-report box is left as it is.
    const bool on = ui->chkSelectAll->isChecked();
    for (QCheckBox* b : commonBoxes()) b->setChecked(on);
    ui->chkCanViewCorrected->setChecked(on);
}

bool frmUserSetting::SaveEmployeeSettings(const QString& employeeCode, const std::array<int, 9>& rights) {
    try {
        UserRights r;
        // Any non-zero entry counts as granted; the two client boxes are read from the window
        // whatever the client.
        for (size_t i = 0; i < rights.size(); ++i) r.common[i] = rights[i] != 0;
        r.incomeReport = ui->chkIncomeReport->isChecked();
        r.viewCorrected = ui->chkCanViewCorrected->isChecked();
        UserRights::save(SessionConnection(), employeeCode, r, mdlMain.gClientCode);
        return true;
    } catch (const std::exception& e) {
        // Rolled back whole; a fault already told in words shows as it is, the database's own text goes to the log only.
        qWarning("The rights of employee %s could not be saved: %s", qUtf8Printable(employeeCode), e.what());
        // The box text is chosen in order: a lost server connection is described as such, a
        // ToldError gets a lead sentence plus its own description, and anything else gets the
        // fixed retry text. Nothing is rethrown; the caller sees false.
        const auto* told = dynamic_cast<const ToldError*>(&e);
        QString text;
        if (isServerConnectionLost(e)) text = describe(e);
        else if (told) text = QStringLiteral("The rights of employee %1 could not be saved. ").arg(employeeCode) + told->Description;
        else text = QStringLiteral("The rights of employee %1 could not be saved: the database did not accept it. Nothing was saved; you "
                                   "can save again. If it keeps failing, call IT.").arg(employeeCode);
        MsgBox(text, vbCritical, QStringLiteral("Warning!"));
        return false;
    }
}

void frmUserSetting::cmdSave_Click() {
    guardEvent(QStringLiteral("frmUserSetting"), QStringLiteral("cmdSave_Click"), [&] {
        // The rights shown belong to the employee they were loaded for, whatever row the list now shows.
        if (loadedEmployee_.isEmpty()) return;
        std::array<int, 9> rights{};
        const auto boxes = commonBoxes();
        // value turns each box into 1 or 0 in the order SaveEmployeeSettings expects.
        for (size_t i = 0; i < boxes.size(); ++i) rights[i] = value(boxes[i]);
        if (SaveEmployeeSettings(loadedEmployee_, rights))
            MsgBox(QStringLiteral("Data successfully saved!"), vbOKOnly, QStringLiteral("MESSAGE"));
    });
}

void frmUserSetting::cmdClose_Click() { close(); }

}  // namespace rv
