#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmListDrugs;
}

namespace rv {

// The stock location the next item search uses: "20" (regular pharmacy) or "109" (special pharmacy).
// OK, or any key typed on an option, answers the selected one; closing the window answers "" and the
// caller keeps its location.
class frmListDrugs : public QDialog {
    Q_OBJECT
public:
    static QString Ask(QWidget* parent = nullptr);

    explicit frmListDrugs(QWidget* parent = nullptr);
    ~frmListDrugs() override;
    QString LocationID() const { return location_; }
    void Command1_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::unique_ptr<Ui::frmListDrugs> ui;
    QString location_;
};

}  // namespace rv
