#pragma once
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QSpacerItem;
class QLabel;
class QScrollArea;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rv {

class ReportObject;

// The report preview: one page at a time at the chosen zoom, page navigation, an optional group tree
// that jumps to a group's page, and printing. Only the page on screen is drawn.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReportSource(std::shared_ptr<ReportObject> report);
    std::shared_ptr<ReportObject> reportSource() const { return report_; }
    // Shows the report's first page.
    void ViewReport();
    // Prints the report on its printer without a dialog, or through the print road a window gives it.
    void PrintReport();
    void setPrintRoad(std::function<void(ReportObject&)> road) { printRoad_ = std::move(road); }
    void setDisplayGroupTree(bool show);
    void setEnableGroupTree(bool enable);
    bool displayGroupTree() const;
    bool enableGroupTree() const { return groupTreeEnabled_; }

    int currentPage() const { return page_; }  // 0-based
    int pageCount() const;
    void showPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double factor);
    // Room left free at the toolbar's start for buttons that a window lays over the viewer.
    void setToolbarIndent(int pixels);
    // The picture of the page on screen, as drawn.
    QImage pagePicture() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void redraw();
    void toTop();
    void fitTree();
    void groupClicked(QTreeWidgetItem* item);

    std::shared_ptr<ReportObject> report_;
    std::function<void(ReportObject&)> printRoad_;
    QTreeWidget* tree_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QSplitter* split_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* canvas_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QToolButton *first_ = nullptr, *prev_ = nullptr, *next_ = nullptr, *last_ = nullptr, *print_ = nullptr;
    QToolButton* treeButton_ = nullptr;
    QSpacerItem* indent_ = nullptr;
    int page_ = 0;
    double zoom_ = 1.0;
    bool groupTreeEnabled_ = true;
};

}  // namespace rv
