#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmStationDate;
}

namespace rv {

// Asks for a day and a nursing station and opens the census-by-station report for them.
class frmStationDate : public QDialog {
    Q_OBJECT
public:
    explicit frmStationDate(QWidget* parent = nullptr);
    ~frmStationDate() override;

    void Form_Load();
    void cmdGenerate_Click();
    void cmdClose_Click();

private:
    std::unique_ptr<Ui::frmStationDate> ui;
};

}  // namespace rv
