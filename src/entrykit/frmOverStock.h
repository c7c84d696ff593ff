#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmOverStock;
}
class QLabel;

namespace rv {

// The over-stock question: proceed with the typed quantity, find a substitute, or cancel. Ask() shows it
// and answers this showing's choice; closing it any other way than by an answer counts as Cancel.
class frmOverStock : public QDialog {
    Q_OBJECT
public:
    struct Answer {
        QString Choice;     // "1" proceed, "2" find a substitute, "X" cancel
        QString LogChoice;  // the text for the choice log
    };
    static Answer Ask(QWidget* parent = nullptr);

    explicit frmOverStock(QWidget* parent = nullptr);
    ~frmOverStock() override;

    QString Choice() const { return answer_.Choice; }
    QString LogChoice() const { return answer_.LogChoice; }
    int selection() const { return selection_; }

    void UpDown(bool up);
    void imgProceed_Click() { answerWith("1", "Proceed With Transaction"); }
    void imgFind_Click() { answerWith("2", "Find Substitute Drug"); }
    void imgCancel_Click() { answerWith("X", "Cancel"); }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void answerWith(const char* choice, const char* log);
    void highlight(QLabel* normal, QLabel* lit, bool on);
    std::unique_ptr<Ui::frmOverStock> ui;
    Answer answer_{QStringLiteral("X"), QStringLiteral("Cancel")};
    int selection_ = 0;
};

}  // namespace rv
