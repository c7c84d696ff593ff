#pragma once
#include <QWidget>

namespace Ui {
class frmSplash;
}
class QProgressBar;

namespace rv {

// The start-up splash: "Loading..." and a bar that counts the connected components (0 to 21).
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;
    QProgressBar* pb() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Ui::frmSplash* ui;
};

}  // namespace rv
