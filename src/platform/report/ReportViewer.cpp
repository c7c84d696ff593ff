/*
 * Shows a ReportObject's pages one at a time as images in a scrolling label, with a toolbar for
 * paging, zoom and printing and a tree of the report's groups that can be shown or hidden.
 * setReportSource() sets the document, and ViewReport() builds the tree from groupTree() and shows
 * page 0. Each later page change or zoom goes through showPage() or setZoom() to redraw(), which
 * asks pagePicture() to render the current page at 96 dpi times the zoom. Clicking a group jumps
 * to the page stored with its tree item. The toolbar and tree actions run inside a guard that
 * reports a std::exception in a message box.
 */
#include "platform/report/ReportViewer.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/report/ReportObject.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rv {

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    auto* bar = new QHBoxLayout;
    // This spacer is what setToolbarIndent() resizes to push the buttons right without rebuilding
    // the bar.
    indent_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    bar->addSpacerItem(indent_);
    auto button = [&](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    treeButton_ = button(QStringLiteral("viewerGroupTree"), QStringLiteral("Groups"), QStringLiteral("Group tree"));
    treeButton_->setCheckable(true);
    first_ = button(QStringLiteral("viewerFirst"), QStringLiteral("|<"), QStringLiteral("First page"));
    prev_ = button(QStringLiteral("viewerPrevious"), QStringLiteral("<"), QStringLiteral("Previous page"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("viewerPage"));
    bar->addWidget(pageLabel_);
    next_ = button(QStringLiteral("viewerNext"), QStringLiteral(">"), QStringLiteral("Next page"));
    last_ = button(QStringLiteral("viewerLast"), QStringLiteral(">|"), QStringLiteral("Last page"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("viewerZoom"));
    zoomBox_->setFocusPolicy(Qt::NoFocus);
    // Each entry stores its factor as item data; for example, "125%" holds 1.25, which the zoom
    // handler passes to setZoom().
    for (int z : {50, 75, 100, 125, 150, 200}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is 100%, and it is chosen before the signal is connected, so no redraw runs here.
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(zoomBox_);
    print_ = button(QStringLiteral("viewerPrint"), QStringLiteral("Print"), QStringLiteral("Print report"));
    bar->addStretch();

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("viewerTree"));
    tree_->setHeaderHidden(true);
    canvas_ = new QLabel;
    canvas_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(canvas_);
    // The page's own size, set at every drawing (see redraw()): centred in a wider view, scrolled in a
    // narrower one.
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    auto* split = new QSplitter(this);
    split_ = split;
    split->addWidget(tree_);
    split->addWidget(scroll_);
    // Only the page side grows with the splitter, and the tree keeps the width that fitTree()
    // gives it.
    split->setStretchFactor(1, 1);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(bar);
    v->addWidget(split, 1);
    // The tree stays hidden until the Groups button or setDisplayGroupTree() shows it.
    tree_->hide();

    // The viewer's own controls run from the event loop, where an error must not escape: a printer that
    // is missing or a page that cannot be drawn is told, and the viewer stays open.
    auto guarded = [](const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            MsgBox(describe(e), vbExclamation);
        }
    };
    connect(first_, &QToolButton::clicked, this, [this, guarded] { guarded([this] { showPage(0); }); });
    // Previous and Next may ask for a page out of range; showPage() clamps it, so the first and
    // last pages stay put.
    connect(prev_, &QToolButton::clicked, this, [this, guarded] { guarded([this] { showPage(page_ - 1); }); });
    connect(next_, &QToolButton::clicked, this, [this, guarded] { guarded([this] { showPage(page_ + 1); }); });
    connect(last_, &QToolButton::clicked, this, [this, guarded] { guarded([this] { showPage(pageCount() - 1); }); });
    connect(print_, &QToolButton::clicked, this, [this, guarded] { guarded([this] { PrintReport(); }); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this, guarded](int i) { guarded([this, i] { setZoom(zoomBox_->itemData(i).toDouble()); }); });
    connect(treeButton_, &QToolButton::toggled, this, [this](bool on) {
        tree_->setVisible(on);
        if (on) fitTree();
    });
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this, guarded](QTreeWidgetItem* it) { guarded([this, it] { groupClicked(it); }); });
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(std::shared_ptr<ReportObject> report) {
    report_ = std::move(report);
    // A new source restarts at page 0 with an empty tree, and nothing is redrawn until a page is
    // shown.
    page_ = 0;
    tree_->clear();
}

int ReportViewer::pageCount() const { return report_ ? report_->pageCount() : 0; }

void ReportViewer::ViewReport() {
    tree_->clear();
    if (report_) {
        // parents holds the open item at each depth: an entry of level L cuts the list to L items
        // and hangs under the last of them, or at the top when L is 0. For example, levels 0, 1,
        // 1, 0 give one top item with two children, then a second top item.
        std::vector<QTreeWidgetItem*> parents;
        for (const auto& g : report_->groupTree()) {
            parents.resize(static_cast<size_t>(g.level));
            auto* item = parents.empty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parents.back());
            item->setText(0, g.text);
            item->setData(0, Qt::UserRole, g.page);
            parents.push_back(item);
        }
    }
    // Page 0 is shown whatever page_ was before; groupTree() and pageCount() lay the pages out on
    // first use.
    showPage(0);
}

void ReportViewer::PrintReport() {
    if (!report_) return;
    // A print road set for the viewer replaces printing; otherwise one copy goes to the report's
    // printer without a dialog.
    if (printRoad_) printRoad_(*report_);
    else report_->PrintOut(false, 1);
}

void ReportViewer::setDisplayGroupTree(bool show) {
    // The tree shows only when it is both asked for and enabled.
    treeButton_->setChecked(show && groupTreeEnabled_);
    tree_->setVisible(show && groupTreeEnabled_);
    if (tree_->isVisibleTo(this)) fitTree();
}

// The group tree takes the width of its names, at most a fifth of the viewer: the page keeps the rest.
void ReportViewer::fitTree() {
    const int total = qMax(split_->width(), width());
    int names = 0;
    const QFontMetrics fm(tree_->font());
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        int depth = 1;
        // depth counts the item and its ancestors, so a top item is indented once.
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
        names = qMax(names, fm.horizontalAdvance((*it)->text(0)) + depth * tree_->indentation() + 8);
    }
    // The tree's width is the widest name plus its indentation and 8 pixels, kept within
    // 80..total/5. In a 1000-pixel viewer a 300-pixel name gives 200, and when total/5 is under 80
    // the tree takes 80.
    const int w = qBound(80, names, qMax(80, total / 5));
    split_->setSizes({w, qMax(0, total - w)});
}

void ReportViewer::toTop() {
    scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->minimum());
    scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->minimum());
}

// A page opens at its top, where its header is.
void ReportViewer::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The tree's share is measured again against the viewer's width as the viewer is shown.
    if (tree_->isVisibleTo(this)) fitTree();
    toTop();
}

void ReportViewer::setEnableGroupTree(bool enable) {
    groupTreeEnabled_ = enable;
    treeButton_->setEnabled(enable);
    if (!enable) setDisplayGroupTree(false);
}

bool ReportViewer::displayGroupTree() const { return tree_->isVisibleTo(const_cast<ReportViewer*>(this)); }

void ReportViewer::showPage(int page) {
    const int n = pageCount();
    // The page is clamped to 0..n-1, or to 0 when there are no pages; for example, 7 with 5 pages
    // gives 4.
    page_ = qBound(0, page, qMax(0, n - 1));
    // With no pages the label is empty and every paging button is disabled.
    pageLabel_->setText(n ? QStringLiteral("%1 of %2").arg(page_ + 1).arg(n) : QString());
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < n);
    last_->setEnabled(page_ + 1 < n);
    redraw();
    toTop();
}

void ReportViewer::setToolbarIndent(int pixels) {
    indent_->changeSize(pixels, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Invalidating the layout makes the bar take the new indent.
    if (layout()) layout()->invalidate();
}

void ReportViewer::setZoom(double factor) {
    // The factor is kept within 0.25..4, a wider range than the list's 0.5..2.
    zoom_ = qBound(0.25, factor, 4.0);
    redraw();
}

QImage ReportViewer::pagePicture() const {
    // No source or no pages gives a null image, which redraw() turns into an empty label.
    if (!report_ || pageCount() == 0) return {};
    // At zoom 1 an A4 page of 210 x 297 mm becomes 794 x 1123 pixels, and at 1.5 it becomes 1191 x
    // 1684.
    const double dpi = 96.0 * zoom_;
    const QSizeF mm = report_->pageSizeMm();
    QImage img(qMax(1, qRound(mm.width() / 25.4 * dpi)), qMax(1, qRound(mm.height() / 25.4 * dpi)),
               QImage::Format_RGB32);
    // The image carries the same resolution, in dots per metre, that was used to size it.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    report_->renderPage(p, page_);
    return img;
}

// The label takes the size of the page it shows, also while the viewer is hidden: a label left at the
// size of an earlier document would centre the page in it and cut its top and bottom (or its sides) off
// where no scroll bar reaches.
void ReportViewer::redraw() {
    const QPixmap page = QPixmap::fromImage(pagePicture());
    canvas_->setPixmap(page);
    // The label follows the pixmap's device-independent size, and a null page shrinks it to
    // nothing.
    canvas_->resize(page.isNull() ? QSize(0, 0) : page.deviceIndependentSize().toSize());
}

void ReportViewer::groupClicked(QTreeWidgetItem* item) {
    // The page stored when the tree was built is 0-based, and showPage() clamps it if the layout
    // now has fewer pages.
    if (item) showPage(item->data(0, Qt::UserRole).toInt());
}

}  // namespace rv
