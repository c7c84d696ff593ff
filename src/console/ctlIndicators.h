#pragma once
#include <QWidget>
#include <memory>

namespace Ui {
class ctlIndicators;
}

namespace rv {

// The console's indicator panel: pending requests, cash, package requests, return requests, stock
// alerts. The monitors find its labels by name and show, hide and colour them.
class ctlIndicators : public QWidget {
    Q_OBJECT
public:
    explicit ctlIndicators(QWidget* parent = nullptr);
    ~ctlIndicators() override;

private:
    std::unique_ptr<Ui::ctlIndicators> ui;
};

}  // namespace rv
