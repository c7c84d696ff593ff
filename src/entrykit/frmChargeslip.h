#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class frmChargeslip;
}

namespace rv {

// Shows the number of a document just saved, large and red, so the user can copy it down.
class frmChargeslip : public QDialog {
    Q_OBJECT
public:
    struct Property {
        static constexpr const char* Chargeslip = "Chargeslip";
    };
    static void ShowNumber(const QString& number, QWidget* parent = nullptr);

    explicit frmChargeslip(QWidget* parent = nullptr);
    ~frmChargeslip() override;

    QString Chargeslip;

    // Lays the window out (larger under pharmacy switch 22) and shows the number as it was given.
    void Form_Load();
    void cmdOk_Click();

private:
    std::unique_ptr<Ui::frmChargeslip> ui;
};

}  // namespace rv
