#pragma once
#include "platform/report/ReportViewer.h"
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <gtest/gtest.h>
#include <string>

namespace rvtest {

// What a user sees of the page a shown viewer holds: the picture whole inside the widget that shows it,
// that widget within the scroll bars' reach, and, at the scroll bars' start, the page's top edge in view.
inline void expectWholePageInView(rv::ReportViewer& viewer, const std::string& what) {
    auto* area = viewer.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr) << what;
    auto* canvas = qobject_cast<QLabel*>(area->widget());
    ASSERT_NE(canvas, nullptr) << what;
    const QSize page = viewer.pagePicture().size();
    ASSERT_FALSE(page.isEmpty()) << what;
    ASSERT_EQ(canvas->pixmap().deviceIndependentSize().toSize(), page) << what << ": the page on screen";
    const QRect drawn = QStyle::alignedRect(canvas->layoutDirection(), canvas->alignment(), page, canvas->contentsRect());
    EXPECT_TRUE(canvas->rect().contains(drawn))
        << what << ": a page of " << page.width() << " x " << page.height() << " drawn at " << drawn.x() << ", "
        << drawn.y() << " in a label of " << canvas->width() << " x " << canvas->height();
    const QWidget* port = area->viewport();
    EXPECT_GE(area->verticalScrollBar()->maximum(), canvas->height() - port->height()) << what;
    EXPECT_GE(area->horizontalScrollBar()->maximum(), canvas->width() - port->width()) << what;
    EXPECT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->minimum()) << what;
    const QPoint topLeft = canvas->mapTo(port, drawn.topLeft());
    EXPECT_GE(topLeft.y(), 0) << what << ": the page's top edge is above the view";
    EXPECT_LT(topLeft.y(), port->height()) << what;
}

}  // namespace rvtest
