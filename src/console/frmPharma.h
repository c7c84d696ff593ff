#pragma once
#include <QMainWindow>

class QLabel;

namespace rv {

// The main console. It stays open for the whole session; closing it ends the program.
class frmPharma : public QMainWindow {
    Q_OBJECT
public:
    explicit frmPharma(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void LoadUserSettings();

    // Answers whether the console may close (asks unless an exit was requested) and, when it closes,
    // writes the log-out line and releases the session's objects.
    bool Form_QueryUnload();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* lblSession_ = nullptr;
};

}  // namespace rv
