#pragma once
#include "platform/FormDialog.h"

namespace Ui {
class frmLogOff;
}
class QLabel;

namespace rv {

// The lock screen: an employee of the pharmacy unlocks with employee number and password, and the
// session goes on in that employee's name; it can also end the program.
class frmLogOff : public FormDialog {
    Q_OBJECT
public:
    explicit frmLogOff(QWidget* parent = nullptr);
    ~frmLogOff() override;

    // Both outlive the window: True once an employee has passed the screen; the rights text of the
    // employee who last unlocked.
    static bool Entered();
    static void setEntered(bool entered);
    static QString Rights();
    static void setRights(const QString& rights);
    // Property names the window registry passes in and hands back.
    struct Property {
        static inline const QString Entered = QStringLiteral("Entered");
        static inline const QString Rights = QStringLiteral("Rights");
        static inline const QString TakenOver = QStringLiteral("TakenOver");
    };

    // Checks the typed employee number and password; on True the session now runs under that employee.
    bool AllowEntry();
    // Whether the employee who unlocked differs from the one who worked before the screen was shown:
    // the caller then reloads the rights of the new employee.
    bool TakenOver() const { return takenOver_; }
    const QString& PreviousEmployeeCode() const { return previousEmployee_; }

    void Form_Load() override;
    void Image1_Click(int index);
    void Animation1_Click();
    void txtEmplNo_KeyPress(int keyAscii);
    void txtPassword_KeyPress(int keyAscii);
    void Image1_MouseMove(int index);
    void Form_MouseMove();

    QLabel* Image1(int index) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void Form_QueryUnload(bool& cancel, UnloadMode mode) override;

private:
    void LogOn();
    void finish();
    void coverScreen();
    void refuse(const QString& text = QStringLiteral("Invalid identification entry!"));

    Ui::frmLogOff* ui;
    QString previousEmployee_;
    bool takenOver_ = false;
};

}  // namespace rv
